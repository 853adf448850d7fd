// Input.cpp — the key part of the Input facade (the touch part lives with the Runtime).
#include "core/Input.h"

#include "core/Runtime.h"

namespace Engine {

bool Input::GetKey(Key key) {
    return Runtime::Current().Input().KeyHeld(key);
}
bool Input::GetKeyDown(Key key) {
    return Runtime::Current().Input().KeyPressed(key);
}
bool Input::GetKeyUp(Key key) {
    return Runtime::Current().Input().KeyReleased(key);
}

}  // namespace Engine
