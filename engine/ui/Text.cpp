#include "ui/Text.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "ui/RectTransform.h"
#include "ui/internal/TextLayout.h"
#include "ui/internal/UiInternal.h"

namespace Engine::UI {

namespace detail {

Render::HAlign HAlignOf(TextAnchor a) {
    switch (int(a) % 3) {
        case 0:
            return Render::HAlign::Left;
        case 2:
            return Render::HAlign::Right;
        default:
            return Render::HAlign::Center;
    }
}

Render::VAlign VAlignOf(TextAnchor a) {
    switch (int(a) / 3) {
        case 0:
            return Render::VAlign::Top;
        case 2:
            return Render::VAlign::Bottom;
        default:
            return Render::VAlign::Middle;
    }
}

}  // namespace detail

float Text::FitSize(Render::Renderer& renderer, float pxPerUnit, Vec2 box) {
    FitKey key{_text, _font, _fontSize, _bestFitMin, box.x, box.y, pxPerUnit, _wrap};
    if (_fitValid && key == _fitKey) return _fitSize;
    // Text grows about linearly with its size, so one measurement gives a first guess; a few
    // re-measurements then shave it down where glyph rounding or wrapping make it too big. Each
    // size is measured once (the renderer keeps what it measured, for the next label too).
    float minSize = std::min(_bestFitMin, _fontSize);
    auto measure = [&](float size) {
        return renderer.MeasureText(_text, _font, size * pxPerUnit) / pxPerUnit;
    };
    auto fits = [&](Vec2 m) {
        if (!_wrap) return m.x <= box.x && m.y <= box.y;
        if (m.x <= box.x) return m.y <= box.y;
        // Wrapped: each line holds at most the box width; word breaks waste some of it.
        float lines = std::ceil(m.x * 1.1f / std::max(box.x, 1e-3f));
        int hardLines = 1 + int(std::count(_text.begin(), _text.end(), '\n'));
        float lineH = m.y / float(hardLines);
        return std::max(lines, float(hardLines)) * lineH <= box.y;
    };
    float size = _fontSize;
    if (!_text.empty()) {
        const Vec2 m = measure(size);
        if (!fits(m)) {
            float k = 1;
            if (!_wrap && m.x > 0 && m.y > 0) k = std::min(box.x / m.x, box.y / m.y);
            size = std::clamp(size * std::min(k, 1.f), minSize, _fontSize);
            for (int i = 0; i < 24 && size > minSize && !fits(measure(size)); ++i)
                size = std::max(minSize, size * 0.93f);
        }
    }
    _fitKey = std::move(key);
    _fitSize = size;
    _fitValid = true;
    return size;
}

void Text::Draw(GraphicDrawContext& ctx) {
    if (_text.empty()) return;
    Color color = DrawnColor();
    if (color.a <= 0) return;
    const RectTransform& rt = GetRectTransform();
    const Transform& t = GetTransform();
    Rect r = rt.GetRect();
    Vec3 lossy = t.LossyScale();
    float ppu = ctx.camera.PixelsPerUnit();
    float pxPerUnit = std::fabs(lossy.y) * ppu;  // view pixels per canvas unit of this object
    // A zero box means "a point" to the renderer: a label squeezed to nothing shows nothing.
    if (pxPerUnit <= 0 || r.width * lossy.x == 0 || r.height * lossy.y == 0) return;

    float size = _fontSize;
    if (_bestFit) size = FitSize(ctx.renderer, pxPerUnit, {std::fabs(r.width), std::fabs(r.height)});
    _drawnSize = size;

    Render::TextDraw d;
    d.utf8 = _text;
    d.font = _font;
    d.pixelSize = size * pxPerUnit;
    d.color = color;
    d.position = ctx.camera.WorldToScreen(t.Position().xy());
    d.boxSize = {std::fabs(r.width * lossy.x * ppu), std::fabs(r.height * lossy.y * ppu)};
    d.pivot = rt.Pivot();
    d.h = detail::HAlignOf(_alignment);
    d.v = detail::VAlignOf(_alignment);
    d.wrap = _wrap;
    d.rotationDeg = t.Rotation();
    detail::SubmitInCanvas(ctx, d);
}

}  // namespace Engine::UI
