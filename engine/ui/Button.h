// Button.h — a clickable UI element: multicast click handlers, an interactable switch and a
// colour-tint look (normal, highlighted, pressed, disabled) on its target graphic.
//
// Contract:
//   - A click is a touch that begins over the button and ends over it (see EventSystem.h). The
//     button is hit through its raycast target graphics: its own Image (the default target
//     graphic) or any graphic below it that has no nearer Button.
//   - OnClick() handlers run in the order they were added; add and remove them with the handle
//     AddListener returns. Click() raises them as a real click would (for tests and key bindings),
//     but only while the button is interactable and active.
//   - The look tints the target graphic through Graphic::SetTint, leaving the graphic's own
//     colour to the game. The look is refreshed in LateUpdate.
//   - The object needs a RectTransform; Awake adds one when it is missing.
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "platform/Vec.h"
#include "ui/ClickEvent.h"

namespace Engine::UI {

class Graphic;

// Tint colours of the four looks.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};                      // idle
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};     // pointer over it
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};      // held down with the touch over it
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};  // not interactable
    float colorMultiplier = 1;                          // scales every tint
};

// The clickable component.
class Button : public Component {
public:
    // The look the button shows this frame.
    enum class State { Normal, Highlighted, Pressed, Disabled };

    // The click handlers.
    ClickEvent& OnClick() { return _onClick; }
    // Whether the button reacts to touches.
    bool Interactable() const { return _interactable; }
    // Turns reactions on or off (off: disabled look, no clicks).
    void SetInteractable(bool v);
    // The graphic the look tints (the Image on the same object unless set).
    Graphic* TargetGraphic() const;
    // Sets the graphic the look tints.
    void SetTargetGraphic(Graphic* graphic);
    // The tint colours.
    const ColorBlock& Colors() const { return _colors; }
    // Sets the tint colours.
    void SetColors(const ColorBlock& colors) { _colors = colors; }
    // The look as of the last refresh.
    State CurrentState() const { return _state; }
    // Raises the click handlers if interactable and active; true when it did.
    bool Click();

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void ApplyLook();

    ClickEvent _onClick;
    bool _interactable = true;
    ColorBlock _colors;
    State _state = State::Normal;
    mutable Ref<Graphic> _target;
    bool _targetSet = false;
};

}  // namespace Engine::UI
