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
    d.color = _color;
    d.position = t.Position().xy();
    if (_outlineWidth > 0 && _outlineColor.a > 0) {
        // Baked into the cached text image: one copy per label. The width is a diagonal offset, so
        // the rim reaches √2 × as far, and it is as dark as two layers of the outline colour so
        // that a one-pixel rim still reads against the bright bricks.
        d.outlineWidth = std::max(_outlineWidth * scale * ppu * 1.41421356f, 1.f);
        d.outlineColor = _outlineColor;
        d.outlineColor.a = 1 - (1 - _outlineColor.a) * (1 - _outlineColor.a);
    }
    context.renderer.Submit(d);
}
