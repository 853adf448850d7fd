// Input.h — the game's view of the frame's input: touches (from the mouse, real touches or a
// scripted timeline) and the back key. A thin facade over the running engine's Io::InputState.
//
// Contract: values are those of the current frame (see io/Input.h for the phase rules); positions
// are view pixels with the origin at the bottom-left of the 9:16 view, y up. Main thread only.
#pragma once

#include "io/Input.h"

namespace Engine {

using Io::Key;
using Io::PadButton;
using Io::Touch;
using Io::TouchPhase;

// Static access to the running engine's input.
class Input {
public:
    // Number of touches this frame.
    static int TouchCount();
    // The i-th touch (0 = oldest); throws std::out_of_range for a bad index.
    static const Touch& GetTouch(int i);
    // True when the back key (Escape) was released this frame.
    static bool BackKeyReleased();
    // Mouse-wheel notches turned this frame (positive: scroll up).
    static float WheelDelta();
    // The pointer for hover looks: the first touch, else the last mouse position (view pixels).
    static Vec2 PointerPosition();
    // True while the first touch is down.
    static bool PointerDown();
    // True while the key is held (see io/Input.h for the key phases).
    static bool GetKey(Key key);
    // True in the frame the key went down.
    static bool GetKeyDown(Key key);
    // True in the frame the key came up.
    static bool GetKeyUp(Key key);
    // Hides this frame's press of the key from later GetKeyDown calls (the one who acted on it).
    static void ConsumeKeyDown(Key key);
    // The gamepad buttons, with the key phases (every pad plugged in feeds them).
    static bool GetPad(PadButton button);
    static bool GetPadDown(PadButton button);
    static bool GetPadUp(PadButton button);
    // Hides this frame's press of the pad button from later GetPadDown calls.
    static void ConsumePadDown(PadButton button);
    // The left stick, -1..1 on each axis, y up.
    static Vec2 PadStick();
    // True in a frame where the mouse moved or a touch began or moved.
    static bool PointerMoved();
    // True once a real mouse has reported its position (hover looks follow it from then on).
    static bool MouseSeen();
};

}  // namespace Engine
