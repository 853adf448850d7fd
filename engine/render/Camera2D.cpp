// Camera2D.cpp — world ↔ view ↔ output conversions and the letterbox rectangle.
#include <cmath>

#include "render/Render.h"

namespace Engine::Render {

// Output pixels per world unit: a viewport 1000 high with halfHeight 5 gives 100. Without a
// positive halfHeight it gives 0, which ScreenToWorld tests before dividing.
float Camera2D::PixelsPerUnit() const {
    return halfHeight > 0 ? float(viewport.h) / (2.f * halfHeight) : 0.f;
}

// Measures from the view's lower-left corner, so screen y grows upwards.
Vec2 Camera2D::WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    return {(world.x - (center.x - HalfWidth())) * ppu, (world.y - (center.y - halfHeight)) * ppu};
}

Vec2 Camera2D::ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    if (ppu <= 0) return center;
    return {center.x - HalfWidth() + screen.x / ppu, center.y - halfHeight + screen.y / ppu};
}

// Output y grows downwards, so it is flipped about the viewport's bottom edge: with viewport y 100
// and h 400, output y 500 becomes 0 and 100 becomes 400.
Vec2 Camera2D::OutputToScreen(Vec2 output) const {
    return {output.x - float(viewport.x), float(viewport.y + viewport.h) - output.y};
}

Vec2 Camera2D::ScreenToOutput(Vec2 screen) const {
    return {screen.x + float(viewport.x), float(viewport.y + viewport.h) - screen.y};
}

// Orthographic matrix in column-major order, with the translation in elements 12 to 14. The view
// needs a non-zero width and height, as both are divisors.
void Camera2D::Projection(float out[16]) const {
    float l = center.x - HalfWidth(), r = center.x + HalfWidth();
    float b = center.y - halfHeight, t = center.y + halfHeight;
    for (int i = 0; i < 16; ++i) out[i] = 0;
    out[0] = 2.f / (r - l);
    out[5] = 2.f / (t - b);
    out[10] = -1.f;  // near -1, far 1
    out[12] = -(r + l) / (r - l);
    out[13] = -(t + b) / (t - b);
    out[15] = 1.f;
}

RectI Camera2D::Letterbox(int outputW, int outputH, float aspect) {
    if (outputW <= 0 || outputH <= 0 || aspect <= 0)
        return {0, 0, std::max(outputW, 0), std::max(outputH, 0)};
    RectI r;
    // For 1000x500 and aspect 1.5, the ratio 2 is wider, so the height stays 500, the width
    // becomes 750 and x is 125.
    if (float(outputW) / float(outputH) > aspect) {  // wider than the view: bars left and right
        r.h = outputH;
        r.w = std::min(outputW, int(std::lround(float(outputH) * aspect)));
    } else {  // taller: bars above and below
        r.w = outputW;
        r.h = std::min(outputH, int(std::lround(float(outputW) / aspect)));
    }
    r.x = (outputW - r.w) / 2;
    r.y = (outputH - r.h) / 2;
    return r;
}

}  // namespace Engine::Render
