// Input.h — the frame's touches, the keys and the back key, fed by SDL events, scripts and tests
// alike.
//
// Contract:
//   - One InputState per host. Each frame the host calls BeginFrame() first, then HandleEvent() for
//     every SDL event of the frame (and/or the Inject* calls of a script or test); the game then reads
//     TouchCount()/GetTouch()/BackKeyReleased() until the next BeginFrame(). Single thread only.
//   - A touch is seen as Began for exactly one frame, then Moved (its position changed since the
//     previous frame) or Stationary each frame, then Ended or Canceled for exactly one frame, after
//     which it is gone. A quick tap (down and up between two frames) still gives a Began frame and
//     then an Ended frame: whatever would hide a phase is carried over to the next frame, in order.
//   - deltaPosition is the movement since the previous frame (0 in the Began frame).
//   - Touches are listed oldest first; index 0 is the first finger still on the screen.
//   - Positions are view pixels: origin at the bottom-left of the 9:16 view, y up. Points outside
//     the view (the letterbox bars) are NOT clamped: they keep their value, so x < 0, y < 0,
//     x >= width or y >= height mean "outside the view" and callers can refuse them.
//   - Mouse: only while the left button is held is there a touch (finger id from the same pool as
//     real fingers, normally 0). Mouse events that SDL synthesises from touches, and touch events
//     synthesised from the mouse, are ignored so that nothing is counted twice.
//   - Escape or the Android back key released is the back key. Losing window focus cancels every
//     touch (phase Canceled), so no aim survives an alt-tab.
//   - Keys (the few the game plays with, Key below): a key is Held from the frame its press is
//     seen until the frame its release is seen; Pressed / Released are true for that one frame. A
//     press and a release inside one frame give a Pressed (and Held) frame, then a Released frame,
//     so a quick tap is never lost. Key repeat from the system is ignored; losing focus
//     releases every held key.
//   - Gamepads (SDL's game controller API): pads are opened as they are plugged in and closed as
//     they go; every pad feeds one shared state. Pad buttons follow the key rules (Held, Pressed
//     and Released frames; a tap inside one frame is never lost); B released is also the back
//     key. The left stick is a position, -1..1 on each axis with y up, as of the last event.
//     Pulling a pad out releases its buttons and centres the stick.
//   - PointerMoved() is true in a frame where the mouse moved or a touch began or moved: the
//     UI hides its keyboard focus then.
//   - ConsumeKeyPress / ConsumePadPress: whoever acted on a press hides it from later readers
//     of the same frame (a button the focus pressed must not also start an aim).
//   - Do not keep the Touch reference of GetTouch() past the next BeginFrame()/HandleEvent()/Inject*.
//
// A host's frame, in short:
//
//     input.BeginFrame();
//     while (SDL_PollEvent(&e)) input.HandleEvent(e, LetterboxView(windowW, windowH));
//     script.Apply(frame, input);            // optional scripted timeline
//     ... game update reads input.TouchCount(), input.GetTouch(0), input.BackKeyReleased() ...
#pragma once

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Vec.h"

union SDL_Event;  // from <SDL.h>; only the .cpp needs the whole of SDL

namespace Engine::Io {

// The phase of a touch in the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keys the game reads. Escape is also the back key (BackKeyReleased).
enum class Key { Left, Right, Up, Down, Shift, Enter, Space, R, P, Escape, Tab, Count };

// The gamepad buttons the game reads (SDL's game controller layout: A is the bottom face button).
enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right, Count };

// The key's name in input scripts ("left", "enter", ...); nullptr for Key::Count.
const char* KeyName(Key key);
// The key named (as KeyName gives it); Key::Count when the name is unknown.
Key KeyFromName(std::string_view name);

// The pad button's name in input scripts ("a", "start", "lb", "up", ...); nullptr for Count.
const char* PadButtonName(PadButton button);
// The pad button named (as PadButtonName gives it); PadButton::Count when the name is unknown.
PadButton PadButtonFromName(std::string_view name);

// One touch as the game sees it in the current frame.
struct Touch {
    int fingerId = 0;                      // small id, lowest free first; stable for the touch's life
    TouchPhase phase = TouchPhase::Began;  // phase in this frame
    Vec2 position;                         // view px, origin bottom-left, y up
    Vec2 deltaPosition;                    // movement since the previous frame (0 when Began)
};

// Where the 9:16 view lies inside the window. Window coordinates are those of SDL's mouse events
// (top-left origin, y down; "points" on high-DPI screens).
struct ViewMapping {
    int viewX = 0, viewY = 0, viewW = 540, viewH = 960;  // the view's rectangle in window coordinates
    int windowW = 0, windowH = 0;          // window size, for SDL finger events (0: asked from SDL)
    float viewPixelW = 0, viewPixelH = 0;  // size of the view in view pixels (0: same as viewW/viewH)
};

// The largest 9:16 rectangle centred in a window of the given size (letterboxed or pillarboxed).
ViewMapping LetterboxView(int windowW, int windowH);
// Window coordinates → view pixels (bottom-left origin, y up); not clamped to the view.
Vec2 WindowToView(const ViewMapping& mapping, float windowX, float windowY);

// The frame's touches, the pointer and the back key.
class InputState {
public:
    // Starts a new frame: drops touches that ended or were cancelled last frame, turns the others
    // Stationary (until a move arrives), applies what was carried over, clears the back key.
    void BeginFrame();
    // Feeds one SDL event: mouse (left button = a finger), SDL_FINGER*, Escape/AC_BACK key up,
    // window focus loss or the app going to the background (cancels all touches). Others are ignored.
    void HandleEvent(const SDL_Event& event, const ViewMapping& mapping);

    // Number of touches in this frame, including those that Ended/Canceled this frame.
    int TouchCount() const { return int(_touches.size()); }
    // The i-th touch (0 = oldest). Throws std::out_of_range for a bad index.
    const Touch& GetTouch(int i) const;
    // True when the back key was released in this frame.
    bool BackKeyReleased() const { return _backReleased; }
    // Mouse-wheel notches turned this frame (positive: away from the user, i.e. scroll up).
    float WheelDelta() const { return _wheel; }

    // Pointer for UI hover/press looks: the first touch when there is one, else the last mouse position.
    Vec2 PointerPosition() const;
    // True while the first touch is on the screen (Began, Moved or Stationary).
    bool PointerDown() const;

    // Scripted and test input; positions in view pixels. They go through the same rules as SDL events.
    void InjectTouchDown(Vec2 viewPx, int finger = 0);  // a finger touches (a second down = a move)
    void InjectTouchMove(Vec2 viewPx, int finger = 0);  // the finger moves (ignored when it is not down)
    void InjectTouchUp(Vec2 viewPx, int finger = 0);    // the finger lifts (ignored when it is not down)
    void InjectCancel(int finger = 0);                  // the system takes the touch away (Canceled)
    void InjectBack();                                  // the back key is released
    void InjectWheel(float notches);                    // the mouse wheel turns (adds up per frame)
    void InjectKeyDown(Key key);                        // a key goes down (a second down is ignored)
    void InjectKeyUp(Key key);                          // a key comes up (ignored when it is not down)
    void InjectPadDown(PadButton button);               // a pad button goes down
    void InjectPadUp(PadButton button);                 // a pad button comes up (B: also the back key)
    void InjectStick(Vec2 stick);                       // the left stick's position, -1..1, y up
    // Cancels every touch that is down and releases every held key (what focus loss does).
    void CancelAll();

    // True while the key is down (from its Pressed frame to the frame before its Released one).
    bool KeyHeld(Key key) const { return Valid(key) && _keys[size_t(key)].held; }
    // True in the frame the key went down.
    bool KeyPressed(Key key) const { return Valid(key) && _keys[size_t(key)].pressed; }
    // True in the frame the key came up.
    bool KeyReleased(Key key) const { return Valid(key) && _keys[size_t(key)].released; }
    // Hides this frame's press of the key from later KeyPressed calls (it stays held).
    void ConsumeKeyPress(Key key);

    // The pad button's phases, as for keys.
    bool PadHeld(PadButton b) const { return Valid(b) && _pad[size_t(b)].held; }
    bool PadPressed(PadButton b) const { return Valid(b) && _pad[size_t(b)].pressed; }
    bool PadReleased(PadButton b) const { return Valid(b) && _pad[size_t(b)].released; }
    // Hides this frame's press of the pad button from later PadPressed calls.
    void ConsumePadPress(PadButton b);
    // The left stick, -1..1 on each axis, y up (0, 0 when centred or no pad).
    Vec2 PadStick() const { return _stick; }
    // True in a frame where the mouse moved or a touch began or moved.
    bool PointerMoved() const { return _pointerMoved; }
    // True once a real mouse has moved or pressed (PointerPosition is then the mouse's).
    bool MouseSeen() const { return _mouseSeen; }

    // Opens a pad SDL reports plugged in (by device index); closes one pulled out (by instance
    // id), releasing its buttons. HandleEvent calls these; hosts never need to.
    void OpenPad(int deviceIndex);
    void ClosePad(int instanceId);
    // Pads open now.
    int PadCount() const { return int(_pads.size()); }

private:
    struct KeyState {
        bool held = false, pressed = false, released = false;
        bool releaseNextFrame = false;  // pressed and released in one frame: up in the next
    };
    static bool Valid(Key key) { return size_t(key) < size_t(Key::Count); }
    static bool Valid(PadButton b) { return size_t(b) < size_t(PadButton::Count); }
    static void Down(KeyState& k);
    static void Up(KeyState& k);
    static void NextFrame(KeyState& k);
    std::array<KeyState, size_t(Key::Count)> _keys{};
    std::array<KeyState, size_t(PadButton::Count)> _pad{};
    Vec2 _stick;
    std::map<int, void*> _pads;  // SDL instance id → SDL_GameController*
    bool _pointerMoved = false;
    bool _mouseSeen = false;

    enum class Kind { Down, Move, Up, Cancel };
    struct Action {
        Kind kind;
        int finger;
        Vec2 pos;
    };
    struct Record {
        Touch touch;
        Vec2 framePrev;  // position at the end of the previous frame
    };

    void Submit(Action a);        // updates the logical state, then applies or defers
    void Apply(const Action& a);  // applies now, or carries over to the next frame
    bool HasDeferred(int finger) const;
    Vec2 LastKnownPosition(int finger);  // of the finger's latest queued or applied action
    Record* Find(int finger);
    int AllocateFinger() const;  // lowest id not in use anywhere

    std::vector<Record> _touches;  // in the order they began
    std::deque<Action> _deferred;  // carried over to the next frame, in order
    std::set<int> _down;           // fingers down once every queued action has been applied
    std::map<std::pair<long long, long long>, int> _sources;  // SDL touch/finger (or mouse) → finger id
    Vec2 _hover;                                              // last mouse position in view px
    bool _backReleased = false;
    float _wheel = 0;       // wheel notches of this frame
    int _pendingBacks = 0;  // back-key releases beyond one per frame
};

}  // namespace Engine::Io
