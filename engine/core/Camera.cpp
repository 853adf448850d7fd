// Camera.cpp — the main camera and screen ↔ world conversions.
#include "core/Camera.h"

#include "core/GameObject.h"
#include "core/internal/RuntimeImpl.h"
#include "platform/Log.h"

namespace Engine {

// Searches the list on every call instead of caching a result. A camera queued for destruction is
// passed over, so the next usable one takes its place before the object is gone.
Camera* Camera::Main() {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    for (Camera* c : rt->Internal().cameras)
        if (c && c->IsAlive() && c->IsActiveAndEnabled() && !c->GetGameObject().IsDestroyQueued()) return c;
    return nullptr;
}

void Camera::SetOrthographicSize(float halfHeight) {
    // Written as a negation so that NaN is refused too; the old size stays.
    if (!(halfHeight > 0)) {
        LogError("Camera::SetOrthographicSize: the half-height must be positive");
        return;
    }
    _size = halfHeight;
}

Render::Camera2D Camera::ToCamera2D() const {
    Render::Camera2D c;
    c.center = GetTransform().Position().xy();
    c.halfHeight = _size;
    c.aspect = Aspect();
    // Read on every call, so conversions follow the current view size.
    Vec2 view = Runtime::Current().ViewSize();
    c.viewport = {0, 0, int(view.x), int(view.y)};
    return c;
}

// With the camera at z = -10, a screen z of 10 gives world z 0; WorldToScreenPoint() turns that
// back into 10.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec2 w = ToCamera2D().ScreenToWorld(screen.xy());
    return {w.x, w.y, GetTransform().Position().z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec2 s = ToCamera2D().WorldToScreen(world.xy());
    return {s.x, s.y, world.z - GetTransform().Position().z};
}

int Camera::PixelWidth() const {
    // Truncates just as the viewport in ToCamera2D() does, so the two agree.
    return int(Runtime::Current().ViewSize().x);
}
int Camera::PixelHeight() const {
    return int(Runtime::Current().ViewSize().y);
}

void Camera::ProjectionMatrix(float out[16]) const {
    ToCamera2D().Projection(out);
}

}  // namespace Engine
