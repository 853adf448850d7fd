/*
 * Picks one of four looks from the interactable flag and the last touch routing, and writes it as
 * a tint on the target graphic. Awake, the setters here and LateUpdate all go through ApplyLook,
 * which recomputes the state from scratch; OnDisable writes the normal tint itself.
 */
#include "ui/Button.h"

#include "core/GameObject.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace Engine::UI {

void Button::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
    ApplyLook();
}

Graphic* Button::TargetGraphic() const {
    // The lookup repeats while the Ref is empty, so an Image added later is found; after
    // SetTargetGraphic, even with null, it stops.
    if (!_targetSet && !_target) _target = GetComponent<Image>();
    return _target.Get();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // White is the neutral tint: the graphic being let go returns to its own colour.
    if (Graphic* old = _target.Get(); old && old != graphic) old->SetTint({1, 1, 1, 1});
    _target = graphic;
    _targetSet = true;
    ApplyLook();
}

void Button::SetInteractable(bool v) {
    _interactable = v;
    ApplyLook();
}

bool Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return false;
    _onClick.Invoke();
    return true;
}

void Button::LateUpdate() {
    ApplyLook();
}

void Button::OnDisable() {
    // A disabled button leaves its graphic in the plain look.
    _state = State::Normal;
    if (Graphic* g = TargetGraphic()) g->SetTint(_colors.normalColor);
}

void Button::ApplyLook() {
    // Order matters: disabled beats pressed, and pressed beats highlighted.
    if (!_interactable)
        _state = State::Disabled;
    else if (EventSystem::IsPressedAndOver(*this))
        _state = State::Pressed;
    else if (EventSystem::HoveredButton() == this)
        _state = State::Highlighted;
    else
        _state = State::Normal;
    Color c = _colors.normalColor;
    switch (_state) {
        case State::Normal:
            c = _colors.normalColor;
            break;
        case State::Highlighted:
            c = _colors.highlightedColor;
            break;
        case State::Pressed:
            c = _colors.pressedColor;
            break;
        case State::Disabled:
            c = _colors.disabledColor;
            break;
    }
    float m = _colors.colorMultiplier;
    // Alpha is scaled too: multiplier 0.5 turns the default disabled alpha 0.5 into 0.25.
    if (Graphic* g = TargetGraphic()) g->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

}  // namespace Engine::UI
