#include "ui/TextMesh.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "ui/internal/TextLayout.h"

namespace Engine::UI {

void TextMesh::Submit(RenderContext& context) {
    if (_text.empty() || _color.a <= 0) return;
    const Transform& t = GetTransform();
    float scale = std::fabs(t.LossyScale().y);
    float ppu = context.camera.PixelsPerUnit();
    float px = _characterSize * scale * ppu;
    if (px < 1) return;  // below a pixel nothing readable is left

    Render::TextDraw d;
    d.utf8 = _text;
    d.font = _font;
    d.pixelSize = px;
    d.color = _color;
    d.position = t.Position().xy();
    d.rotationDeg = t.Rotation();
    d.screenSpace = false;
    d.sortingLayer = _sortingLayer;
    d.sortingOrder = _sortingOrder;
    d.sequence = Sequence();
    if (_text.find('\n') == std::string::npos) {
        // One line: a point box, the anchor alone places the text (no measuring per frame).
        d.boxSize = {0, 0};
        d.h = detail::HAlignOf(_anchor);
        d.v = detail::VAlignOf(_anchor);
    } else {
        // Several lines: a box the size of the text, so that the anchor places the block and the
        // alignment arranges the lines inside it.
        Vec2 m = context.renderer.MeasureText(_text, _font, px);
        d.boxSize = ppu > 0 ? m / ppu : Vec2{};
        d.pivot = AnchorFraction(_anchor);
        d.h = _alignment == LineAlignment::Left    ? Render::HAlign::Left
              : _alignment == LineAlignment::Right ? Render::HAlign::Right
                                                   : Render::HAlign::Center;
        d.v = Render::VAlign::Middle;
    }
    context.renderer.Submit(d);
}

}  // namespace Engine::UI
