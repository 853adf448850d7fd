#include "pieces/PieceText.h"

#include <algorithm>
#include <cmath>
#include <exception>

using namespace Engine;

void PieceText::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _widthPerEm = -1;
}

void PieceText::SetFont(std::string font) {
    _font = std::move(font);
    _widthPerEm = -1;
}

void PieceText::Submit(RenderContext& context) {
    if (_text.empty() || _color.a <= 0) return;
    const Transform& t = GetTransform();
    float scale = std::fabs(t.LossyScale().y);
    float ppu = context.camera.PixelsPerUnit();
    float px = _characterSize * scale * ppu;
    if (_maxWidth > 0) {
        if (_widthPerEm < 0) {
            // Measured once per text at a large size; widths scale with the em.
            try {
                _widthPerEm = context.renderer.MeasureText(_text, _font, 100).x / 100.f;
            } catch (const std::exception&) {
                _widthPerEm = 0;  // the renderer reports the missing font itself
            }
        }
        float maxPx = _maxWidth * scale * ppu;
        if (_widthPerEm > 0 && px * _widthPerEm > maxPx) px = maxPx / _widthPerEm;
    }
    if (px < 1) return;

    Render::TextDraw d;
    d.utf8 = _text;
    d.font = _font;
    d.pixelSize = px;
    d.rotationDeg = t.Rotation();
    d.sortingLayer = SortingLayers::World;
    d.sortingOrder = _sortingOrder;
    d.sequence = Sequence();
    Vec2 centre = t.Position().xy();

    if (_outlineWidth > 0 && _outlineColor.a > 0) {
        // Four diagonal copies read as an outline at brick sizes and cost half of eight.
        float o = std::max(_outlineWidth * scale, 1.f / ppu);
        d.color = _outlineColor;
        d.color.a *= _color.a;
        const Vec2 offsets[4] = {{-o, -o}, {o, -o}, {-o, o}, {o, o}};
        for (Vec2 off : offsets) {
            d.position = centre + off;
            context.renderer.Submit(d);
        }
    }
    d.color = _color;
    d.position = centre;
    context.renderer.Submit(d);
}
