// Focus.h — keyboard and gamepad focus over the buttons of the front panel: a ring shows which
// button Enter, Space or the pad's A presses; arrows, the D-pad and the left stick move it to the
// nearest button that way, Tab and Shift+Tab step through the buttons in reading order.
//
// Contract:
//   - The game says which panel is in front: SetScope(panel, preferred). Its active, enabled,
//     interactable buttons whose rectangle lies on the view take the focus; so do the buttons of a
//     ScrollView's content under it that are scrolled out of sight (moving there scrolls them into
//     view). Panels parked off the view never take it. No scope (nullptr): the focus is off and
//     every key is the game's (the play scene between panels aims with the arrows).
//   - A new scope focuses the button it had last time (a panel closed and opened again), else the
//     preferred one, else the first in reading order.
//   - The ring is hidden until the first navigation input (arrows, Tab, Enter, Space, the D-pad,
//     the stick, A), and that first input only shows it: it presses and moves nothing. Mouse
//     movement or a touch hides it again. The hidden/shown state outlives scenes (a player on
//     the keys stays on the keys), and the keys the game reads while there is no scope show it
//     too, so a panel that opens after keyboard play shows its ring at once.
//   - Moves are spatial: from the focused button's centre, the candidate that lies that way and
//     is nearest, side offsets weighing more than distance along the way (a grid moves by rows
//     and columns); nothing that way: the focus stays. Tab wraps round.
//   - A press clicks the focused button (Button::Click) and consumes the key or pad press, so
//     nothing else acts on it in that frame. Escape and B stay the back key (Input).
//   - Held arrows, D-pad directions and a stick held over to one side repeat after a pause.
//   - Focus::Process runs once per frame with the touch routing (EventSystem::Process).
//   - The ring draws on the focused button's root canvas above its other graphics; a hovered
//     button under a real mouse pointer gets a fainter ring while the focus ring is hidden.
#pragma once

#include <vector>

#include "core/Object.h"
#include "platform/Vec.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

class Button;

// The ring's look, in canvas units (1/1920 of the view height).
struct FocusRingStyle {
    Color ring{133 / 255.f, 227 / 255.f, 227 / 255.f, 1};  // the game's menu cyan
    Color edge{24 / 255.f, 36 / 255.f, 64 / 255.f, 0.9f};  // dark outline that keeps it seen on light art
    float thickness = 9;                                   // the bright band
    float edgeWidth = 4;                                   // the outline on each side of it
    float gap = 10;                                        // between the button and the band
    float radius = 18;                                     // the buttons' corner radius
    float hoverAlpha = 0.45f;                              // the hover ring's opacity
};

// Static access to the focus (main thread only).
class Focus {
public:
    enum class Direction { Up, Down, Left, Right };

    // The panel in front and the button to focus first there; nullptr turns the focus off.
    // Setting the same scope again keeps the focused button.
    static void SetScope(GameObject* panel, Button* preferred = nullptr);
    // The panel in front (nullptr when none).
    static GameObject* Scope();
    // The focused button (nullptr without a scope or a candidate).
    static Button* Current();
    // True while the ring shows.
    static bool Visible();
    // Shows or hides the ring (tests; players do it with the keys and the mouse).
    static void SetVisible(bool visible);
    // Moves the focus to a button of the scope; false when it is not a candidate.
    static bool SetCurrent(Button* button);

    // The scope's candidates, in reading order (top row first, left to right).
    static std::vector<Button*> Candidates();
    // Moves the focus one step that way; false when nothing lies that way.
    static bool Move(Direction direction);
    // The next (or previous) button in reading order, wrapping round.
    static bool Step(bool backwards);
    // Reads this frame's keys and pad (idempotent within a frame).
    static void Process();

    // The ring's look.
    static const FocusRingStyle& RingStyle();
    static void SetRingStyle(const FocusRingStyle& style);

    // Forgets the scope, the focus and what each panel last focused (tests); the ring hides.
    static void Reset();
};

}  // namespace Engine::UI
