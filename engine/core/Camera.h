// Camera.h — the orthographic main camera: what part of the world the 9:16 view shows, and the
// conversions between world points and screen (view pixel) points.
//
// Contract:
//   - The camera looks from its object's position (x, y) with half-height OrthographicSize()
//     (5 by default) and the fixed aspect 9:16. Camera::Main() is the first enabled camera of an
//     active object, in creation order (nullptr when the scene has none).
//   - Screen points are view pixels: origin at the bottom-left of the view, y up, PixelWidth() ×
//     PixelHeight() (540 × 960 headless; the letterboxed view inside the window otherwise).
//   - ScreenToWorldPoint keeps z as the camera's z plus the screen point's z; WorldToScreenPoint
//     gives z = world z minus camera z.
#pragma once

#include "core/Component.h"
#include "platform/Vec.h"
#include "render/Render.h"

namespace Engine {

// The orthographic camera component.
class Camera : public Component {
public:
    // The main camera (nullptr when none).
    static Camera* Main();

    // Half the view height in world units.
    float OrthographicSize() const { return _size; }
    // Sets the half-height (must be positive).
    void SetOrthographicSize(float halfHeight);
    // Colour the view is cleared to.
    Color BackgroundColor() const { return _background; }
    // Sets the clear colour.
    void SetBackgroundColor(Color c) { _background = c; }
    // Width / height of the view (9:16).
    float Aspect() const { return 9.f / 16.f; }

    // Screen point (view pixels, bottom-left origin) → world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // World point → screen point (view pixels, bottom-left origin).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // View width in pixels.
    int PixelWidth() const;
    // View height in pixels.
    int PixelHeight() const;
    // Column-major 4×4 orthographic projection of the world view.
    void ProjectionMatrix(float out[16]) const;
    // The camera as the renderer uses it (centre, half-height, view rectangle from origin 0, 0).
    Render::Camera2D ToCamera2D() const;

private:
    float _size = 5;
    Color _background{0, 0, 0, 1};
};

}  // namespace Engine
