/*
 * Gives a graphic its rectangle, tinted colour, canvas lookup and hit test, with the rectangle
 * created on first need.
 */
#include "ui/Graphic.h"

#include "core/GameObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace Engine::UI {

void Graphic::Awake() {
    GetRectTransform();
}

Color Graphic::DrawnColor() const {
    // Channels multiply: colour 0.5 under tint 0.784 draws 0.392.
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

RectTransform& Graphic::GetRectTransform() const {
    // Looks up or adds the component only while the cached one is empty, so even a const call may
    // add it.
    if (!_rect) {
        RectTransform* rt = GetComponent<RectTransform>();
        if (!rt) rt = &GetGameObject().AddComponent<RectTransform>();
        _rect = rt;
    }
    return *_rect;
}

Canvas* Graphic::GetCanvas() const {
    return GetComponentInParent<Canvas>();
}

bool Graphic::HitTest(Vec2 screenPoint, const Render::Camera2D& camera) const {
    return RectangleContainsScreenPoint(GetRectTransform(), screenPoint, camera);
}

}  // namespace Engine::UI
