// Input.cpp — the key part of the Input facade (the touch part lives with the Runtime).
#include "core/Input.h"

#include "core/Runtime.h"

namespace Engine {

// Answers the game's static key, gamepad and pointer questions by forwarding them to the input
// state of the Runtime that is current at the moment of the call. Nothing is kept here, so answers
// change only as that state does, and a press consumed by one caller is hidden there for whoever
// asks later.
bool Input::GetKey(Key key) {
    return Runtime::Current().Input().KeyHeld(key);
}
bool Input::GetKeyDown(Key key) {
    return Runtime::Current().Input().KeyPressed(key);
}
bool Input::GetKeyUp(Key key) {
    return Runtime::Current().Input().KeyReleased(key);
}

void Input::ConsumeKeyDown(Key key) {
    Runtime::Current().Input().ConsumeKeyPress(key);
}
bool Input::GetPad(PadButton button) {
    return Runtime::Current().Input().PadHeld(button);
}
bool Input::GetPadDown(PadButton button) {
    return Runtime::Current().Input().PadPressed(button);
}
bool Input::GetPadUp(PadButton button) {
    return Runtime::Current().Input().PadReleased(button);
}
void Input::ConsumePadDown(PadButton button) {
    Runtime::Current().Input().ConsumePadPress(button);
}
Vec2 Input::PadStick() {
    return Runtime::Current().Input().PadStick();
}
bool Input::PointerMoved() {
    return Runtime::Current().Input().PointerMoved();
}
bool Input::MouseSeen() {
    return Runtime::Current().Input().MouseSeen();
}

}  // namespace Engine
