/*
 * Turns an image's settings into one sprite draw per call. Draw takes the layout rectangle,
 * optionally narrows it to the sprite's aspect, converts it through the object's transform and the
 * camera into view pixels, then picks the draw mode and hands the result to the canvas. Nothing is
 * cached between calls, so a changed setting shows at the next draw.
 */
#include "ui/Image.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "ui/RectTransform.h"
#include "ui/internal/UiInternal.h"

namespace Engine::UI {

namespace {

// The sprite of an image without one: a small white square, tinted by the colour.
const Render::Sprite& WhiteSprite() {
    // Built on the first call and then shared, so the pointer a draw keeps to it outlives the
    // call.
    static const Render::Sprite sprite = [] {
        Render::Sprite s;
        s.name = "UI/White";
        s.texture = Render::Texture::FromPixels(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
        s.region = {0, 0, 4, 4};
        s.pivot = {0.5f, 0.5f};
        s.pixelsPerUnit = 100;
        return s;
    }();
    return sprite;
}

// The sprite's aspect kept inside r, moving the rectangle's edges towards the pivot.
Rect FitAspect(Rect r, Vec2 pivot, float spriteAspect) {
    if (r.width <= 0 || r.height <= 0 || spriteAspect <= 0) return r;
    float rectAspect = r.width / r.height;
    // The pivot point stays put because the spare length is split by the pivot: a 200x100
    // rectangle with a square sprite and pivot x 0.5 becomes 100 wide, its left edge moved by 50.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

Render::FillMethod ToRender(Image::FillMethod m) {
    switch (m) {
        case Image::FillMethod::Horizontal:
            return Render::FillMethod::Horizontal;
        case Image::FillMethod::Vertical:
            return Render::FillMethod::Vertical;
        case Image::FillMethod::Radial360:
            return Render::FillMethod::Radial360;
    }
    return Render::FillMethod::None;
}

}  // namespace

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.f, 1.f);
}

void Image::SetNativeSize() {
    if (!_sprite || _sprite->pixelsPerUnit <= 0) return;
    // A region 64 pixels wide at 50 pixels per unit gives 128 canvas units.
    float k = 100.f / _sprite->pixelsPerUnit;
    GetRectTransform().SetSizeDelta({float(_sprite->region.w) * k, float(_sprite->region.h) * k});
}

void Image::Draw(GraphicDrawContext& ctx) {
    Color color = DrawnColor();
    // Colour and tint are multiplied, so a zero alpha in either one ends the draw here.
    if (color.a <= 0) return;
    if (_type == Type::Filled && _fillAmount <= 0) return;
    const Render::Sprite& sprite = _sprite ? *_sprite : WhiteSprite();
    const RectTransform& rt = GetRectTransform();
    const Transform& t = GetTransform();

    Rect r = rt.GetRect();
    // Testing _sprite keeps a plain colour rectangle from being squeezed to the white sprite's
    // square shape; the height test prevents a division by zero.
    if (_preserveAspect && _sprite && (_type == Type::Simple || _type == Type::Filled) && sprite.region.h > 0)
        r = FitAspect(r, rt.Pivot(), float(sprite.region.w) / float(sprite.region.h));
    if (r.width == 0 || r.height == 0) return;

    // The renderer places the sprite's pivot; find where that point of the rectangle lands.
    Vec3 anchorWorld = t.TransformPoint({r.x + r.width * sprite.pivot.x, r.y + r.height * sprite.pivot.y, 0});
    Vec3 lossy = t.LossyScale();
    float ppu = ctx.camera.PixelsPerUnit();

    Render::SpriteDraw d;
    d.sprite = &sprite;
    d.position = ctx.camera.WorldToScreen(anchorWorld.xy());
    d.rotationDeg = t.Rotation();
    d.color = color;
    d.size = {r.width * lossy.x * ppu, r.height * lossy.y * ppu};
    // A zero size means "natural size" to the renderer; a rectangle scaled to nothing shows nothing.
    if (d.size.x == 0 || d.size.y == 0) return;
    // The absolute value keeps the border and tile scale positive when the object is flipped by a
    // negative scale, while d.size keeps its sign.
    if (sprite.pixelsPerUnit > 0)
        d.unitsPerSourcePixel = 100.f / sprite.pixelsPerUnit * std::fabs(lossy.y) * ppu;
    bool hasBorder = sprite.border.left > 0 || sprite.border.right > 0 || sprite.border.top > 0 ||
                     sprite.border.bottom > 0;
    switch (_type) {
        case Type::Simple:
            d.mode = Render::DrawMode::Simple;
            break;
        case Type::Sliced:
            d.mode = hasBorder ? Render::DrawMode::Sliced : Render::DrawMode::Simple;
            break;
        case Type::Tiled:
            d.mode = Render::DrawMode::Tiled;
            break;
        case Type::Filled:
            d.mode = Render::DrawMode::Simple;
            // A full image leaves the fill fields at their defaults and draws as a simple sprite.
            if (_fillAmount < 1) {
                d.fill = ToRender(_fillMethod);
                d.fillAmount = _fillAmount;
                d.fillOrigin = _fillOrigin;
                d.fillClockwise = _fillClockwise;
            }
            break;
    }
    d.material = _material.Params();
    detail::SubmitInCanvas(ctx, d);
}

}  // namespace Engine::UI
