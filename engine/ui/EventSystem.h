// EventSystem.h — routes the frame's touches to the UI: hit-testing in draw order (topmost first),
// button presses and clicks, and the questions game code asks ("is this touch on the UI?").
//
// Contract:
//   - Once per frame (the first canvas update, or the first question asked, whichever comes first)
//     the frame's touches are routed: a touch that begins over a raycast target graphic is taken by
//     the UI (IsTouchConsumed) and presses the first Button at or above that graphic; the button
//     clicks when the same touch ends over that same button while it is still interactable and
//     active. A cancelled touch, or one that ends elsewhere, clicks nothing.
//   - Touches are not removed from Input: game code that must ignore UI touches asks
//     IsTouchConsumed(fingerId) or IsPointerOverUI(fingerId).
//   - Click handlers run inside the routing (in the frame's update phase). A handler that throws is
//     logged with the button's object name; the other buttons still get their clicks.
//   - Screen points are view pixels (origin bottom-left, y up), as Input reports them.
//   - Questions asked between two frames (tests, hosts) see the last routing; they never route a
//     frame's touches twice. A frame must advance the real clock to be routed (every host does).
//   - State is per process and is forgotten when the last canvas goes away (a scene switch).
#pragma once

#include <vector>

#include "platform/Vec.h"

namespace Engine::UI {

class Button;
class Graphic;

// Static access to the UI's touch routing.
class EventSystem {
public:
    // Routes this frame's touches (idempotent within a frame).
    static void Process();

    // True when any touch of this frame is over a raycast target.
    static bool IsPointerOverUI();
    // True when the touch with this finger id is over a raycast target this frame.
    static bool IsPointerOverUI(int fingerId);
    // True when the touch with this finger id began over a raycast target (the UI owns it).
    static bool IsTouchConsumed(int fingerId);
    // The button the touch with this finger id is pressing (nullptr when none).
    static Button* PressedButton(int fingerId);
    // The button any touch is pressing (nullptr when none).
    static Button* PressedButton();
    // The button under the hover pointer when no touch is down, as of the last routing.
    static Button* HoveredButton();
    // True when a touch presses the button and is over it, as of the last routing (its look).
    static bool IsPressedAndOver(const Button& button);

    // The topmost raycast target graphic at a screen point (nullptr when none).
    static Graphic* Raycast(Vec2 screenPoint);
    // Every raycast target graphic at a screen point, topmost first.
    static std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
    // The first enabled Button at or above the graphic's object (nullptr when none).
    static Button* ButtonFor(Graphic* graphic);

    // Lets go of the button the touch presses without a click (a scroll view that starts dragging
    // calls this, so a drag over a cell never clicks it). The touch stays consumed.
    static void CancelPress(int fingerId);

    // Forgets every press (tests; done automatically when the last canvas goes away).
    static void Reset();
};

}  // namespace Engine::UI
