// GameControlText.h — internal to the board folder: text look-ups and number formatting shared by
// GameControl's .cpp files and PanelControl. Not for other folders.
#pragma once

#include <string>
#include <string_view>

#include "GameCore/Core.h"
#include "platform/Log.h"

// The current language's text for a key (the key itself, logged, when the table lacks it, so that
// a missing text never stops the play scene from setting up).
inline std::string GameText(std::string_view key) {
    const GameCore::Content& table = GameCore::Core::Instance().Language();
    if (table.Contains(key)) return table[key];
    Engine::LogError("missing text \"" + std::string(key) + "\" in language \"" + table.Name() + "\"");
    return std::string(key);
}
