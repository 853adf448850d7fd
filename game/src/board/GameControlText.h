// GameControlText.h — internal to the board folder: text look-ups and number formatting shared by
// GameControl's .cpp files and PanelControl. Not for other folders.
#pragma once

#include <string>
#include <string_view>

#include "GameCore/Core.h"
#include "platform/Log.h"

// The one text lookup lives in the data core; the board's files call it unqualified.
using GameCore::GameText;
