// TextLayout.h — alignment mapping shared by Text and TextMesh (UI module internal).
#pragma once

#include "render/Render.h"
#include "ui/RectMath.h"

namespace Engine::UI::detail {

// The horizontal part of a nine-way alignment.
Render::HAlign HAlignOf(TextAnchor a);
// The vertical part of a nine-way alignment.
Render::VAlign VAlignOf(TextAnchor a);

}  // namespace Engine::UI::detail
