// Input.cpp — the touch state machine.
//
// Sections: view mapping · frame start · SDL events · injected input · the action queue.
//
// Every source (mouse, SDL fingers, scripts, tests) becomes an Action {Down, Move, Up, Cancel} for
// one finger id. An action is applied at once unless applying it would hide a phase the game must
// see (a touch that began this frame cannot move or end in the same frame; a touch that ended this
// frame cannot begin again); then it, and every later action of the same finger, waits in _deferred
// and is applied at the next BeginFrame(), in order.
#include "io/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine::Io {

namespace {
constexpr long long MouseSource = -0x4d4f555345LL;  // a key no SDL touch device uses
}

// ---- view mapping

ViewMapping LetterboxView(int windowW, int windowH) {
    ViewMapping m;
    m.windowW = windowW;
    m.windowH = windowH;
    // Widest 9:16 rectangle that fits; integer pixels, centred.
    if (int64_t(windowW) * 16 <= int64_t(windowH) * 9) {
        m.viewW = windowW;
        m.viewH = int(int64_t(windowW) * 16 / 9);
    } else {
        m.viewH = windowH;
        m.viewW = int(int64_t(windowH) * 9 / 16);
    }
    m.viewX = (windowW - m.viewW) / 2;
    m.viewY = (windowH - m.viewH) / 2;
    return m;
}

namespace {
constexpr std::array<const char*, size_t(Key::Count)> KeyNames = {
    "left", "right", "up", "down", "shift", "enter", "space", "r", "p", "escape", "tab"};
constexpr std::array<const char*, size_t(PadButton::Count)> PadNames = {
    "a", "b", "x", "y", "back", "start", "lb", "rb", "up", "down", "left", "right"};

// The game's pad button of an SDL controller button; Count for buttons the game does not read.
PadButton PadOf(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return PadButton::Count;
    }
}

// An SDL axis value (-32768..32767) as -1..1.
float AxisValue(int v) {
    return std::clamp(float(v) / 32767.f, -1.f, 1.f);
}

// The game key of an SDL key; Key::Count for keys the game does not read.
Key KeyOf(int sym) {
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_r:
            return Key::R;
        case SDLK_p:
            return Key::P;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return Key::Count;
    }
}

// The name of `value` in a table of names by value; null for a value past the table.
template <class E, size_t N>
const char* NameIn(const std::array<const char*, N>& names, E value) {
    return size_t(value) < N ? names[size_t(value)] : nullptr;
}

// The value named `name` in a table of names by value; E::Count for no such name.
template <class E, size_t N>
E ValueNamed(const std::array<const char*, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return E(i);
    return E::Count;
}

}  // namespace

const char* KeyName(Key key) {
    return NameIn(KeyNames, key);
}

Key KeyFromName(std::string_view name) {
    return ValueNamed<Key>(KeyNames, name);
}

const char* PadButtonName(PadButton button) {
    return NameIn(PadNames, button);
}

PadButton PadButtonFromName(std::string_view name) {
    return ValueNamed<PadButton>(PadNames, name);
}

Vec2 WindowToView(const ViewMapping& m, float wx, float wy) {
    float sx = (m.viewPixelW > 0 && m.viewW > 0) ? m.viewPixelW / float(m.viewW) : 1.f;
    float sy = (m.viewPixelH > 0 && m.viewH > 0) ? m.viewPixelH / float(m.viewH) : 1.f;
    return {(wx - float(m.viewX)) * sx, (float(m.viewY + m.viewH) - wy) * sy};
}

// ---- frame start

void InputState::BeginFrame() {
    std::erase_if(_touches, [](const Record& r) {
        return r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled;
    });
    for (Record& r : _touches) {
        r.framePrev = r.touch.position;
        r.touch.phase = TouchPhase::Stationary;
        r.touch.deltaPosition = {};
    }
    _backReleased = false;
    _wheel = 0;
    _pointerMoved = false;
    for (KeyState& k : _keys) NextFrame(k);
    for (KeyState& k : _pad) NextFrame(k);
    if (_pendingBacks > 0) {
        --_pendingBacks;
        _backReleased = true;
    }
    std::deque<Action> carried;
    carried.swap(_deferred);
    for (const Action& a : carried) Apply(a);
}

// ---- SDL events

void InputState::HandleEvent(const SDL_Event& e, const ViewMapping& mapping) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            Vec2 p = WindowToView(mapping, float(e.button.x), float(e.button.y));
            _hover = p;
            _mouseSeen = true;
            auto key = std::make_pair(MouseSource, 0LL);
            auto it = _sources.find(key);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                if (it != _sources.end()) return;  // already down (a lost up): keep the touch
                int f = AllocateFinger();
                _sources[key] = f;
                Submit({Kind::Down, f, p});
            } else if (it != _sources.end()) {
                int f = it->second;
                _sources.erase(it);
                Submit({Kind::Up, f, p});
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Vec2 p = WindowToView(mapping, float(e.motion.x), float(e.motion.y));
            // Only a mouse that really moved counts: the window system reports where a still
            // pointer is when the window opens under it, and that must not hover anything.
            if (e.motion.xrel != 0 || e.motion.yrel != 0) _pointerMoved = _mouseSeen = true;
            _hover = p;
            auto it = _sources.find(std::make_pair(MouseSource, 0LL));
            if (it != _sources.end()) Submit({Kind::Move, it->second, p});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            int ww = mapping.windowW, wh = mapping.windowH;
            if (ww <= 0 || wh <= 0) {
                if (SDL_Window* w = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(w, &ww, &wh);
            }
            if (ww <= 0 || wh <= 0) {  // no window to measure: the view is the window
                ww = mapping.viewX * 2 + mapping.viewW;
                wh = mapping.viewY * 2 + mapping.viewH;
            }
            // SDL gives a finger as float fractions of the window, so a touch on pixel 108 of 390
            // comes back as 107.99999: noise no hand made, which the aim (a degree a pixel) would
            // add up. Back on a 1/64-pixel grid it is the pixel the platform reported.
            const auto onGrid = [](float fraction, int size) {
                return float(std::round(double(fraction) * size * 64) / 64);
            };
            Vec2 p = WindowToView(mapping, onGrid(e.tfinger.x, ww), onGrid(e.tfinger.y, wh));
            auto key = std::make_pair((long long)e.tfinger.touchId, (long long)e.tfinger.fingerId);
            auto it = _sources.find(key);
            if (e.type == SDL_FINGERDOWN) {
                if (it != _sources.end()) {
                    Submit({Kind::Move, it->second, p});
                    return;
                }
                int f = AllocateFinger();
                _sources[key] = f;
                Submit({Kind::Down, f, p});
            } else if (it != _sources.end()) {
                int f = it->second;
                if (e.type == SDL_FINGERUP) {
                    _sources.erase(it);
                    Submit({Kind::Up, f, p});
                } else {
                    Submit({Kind::Move, f, p});
                }
            }
            return;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                InjectWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(e.wheel.y)
                                                                        : float(e.wheel.y));
            return;
        case SDL_KEYDOWN:
            if (!e.key.repeat)
                if (Key k = KeyOf(e.key.keysym.sym); k != Key::Count) InjectKeyDown(k);
            return;
        case SDL_KEYUP:
            if (Key k = KeyOf(e.key.keysym.sym); k != Key::Count) InjectKeyUp(k);
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) InjectBack();
            return;
        case SDL_CONTROLLERDEVICEADDED:
            OpenPad(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
            if (PadButton b = PadOf(e.cbutton.button); b != PadButton::Count) InjectPadDown(b);
            return;
        case SDL_CONTROLLERBUTTONUP:
            if (PadButton b = PadOf(e.cbutton.button); b != PadButton::Count) InjectPadUp(b);
            return;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                _stick.x = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                _stick.y = -AxisValue(e.caxis.value);  // SDL's y is down
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            CancelAll();
            return;
        default:
            return;
    }
}

// ---- injected input

void InputState::InjectTouchDown(Vec2 p, int finger) {
    Submit({Kind::Down, finger, p});
}
void InputState::InjectTouchMove(Vec2 p, int finger) {
    Submit({Kind::Move, finger, p});
}
void InputState::InjectTouchUp(Vec2 p, int finger) {
    Submit({Kind::Up, finger, p});
}
void InputState::InjectCancel(int finger) {
    Submit({Kind::Cancel, finger, {}});
}

void InputState::InjectBack() {
    // One release per frame is visible; a second one in the same frame shows up in the next.
    if (_backReleased)
        ++_pendingBacks;
    else
        _backReleased = true;
}

void InputState::InjectWheel(float notches) {
    _wheel += notches;
}

void InputState::Down(KeyState& k) {
    if (k.held) return;  // also while a same-frame release is pending: that tap runs its course
    k.held = k.pressed = true;
}

void InputState::Up(KeyState& k) {
    if (!k.held || k.releaseNextFrame) return;
    if (k.pressed) {
        k.releaseNextFrame = true;  // down and up in one frame: held this frame, released the next
    } else {
        k.held = false;
        k.released = true;
    }
}

void InputState::NextFrame(KeyState& k) {
    k.pressed = k.released = false;
    if (k.releaseNextFrame) {
        k.releaseNextFrame = false;
        k.held = false;
        k.released = true;
    }
}

void InputState::InjectKeyDown(Key key) {
    if (Valid(key)) Down(_keys[size_t(key)]);
}

void InputState::InjectKeyUp(Key key) {
    if (Valid(key)) Up(_keys[size_t(key)]);
}

void InputState::ConsumeKeyPress(Key key) {
    if (Valid(key)) _keys[size_t(key)].pressed = false;
}

void InputState::InjectPadDown(PadButton b) {
    if (Valid(b)) Down(_pad[size_t(b)]);
}

void InputState::InjectPadUp(PadButton b) {
    if (!Valid(b)) return;
    const bool wasHeld = _pad[size_t(b)].held && !_pad[size_t(b)].releaseNextFrame;
    Up(_pad[size_t(b)]);
    if (b == PadButton::B && wasHeld) InjectBack();  // B is the pad's back key
}

void InputState::ConsumePadPress(PadButton b) {
    if (Valid(b)) _pad[size_t(b)].pressed = false;
}

void InputState::InjectStick(Vec2 stick) {
    _stick = {std::clamp(stick.x, -1.f, 1.f), std::clamp(stick.y, -1.f, 1.f)};
}

void InputState::OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const int id = int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
    if (_pads.count(id)) {
        SDL_GameControllerClose(pad);  // already open (SDL reports pads present at start once more)
        return;
    }
    _pads[id] = pad;
}

void InputState::ClosePad(int instanceId) {
    auto it = _pads.find(instanceId);
    if (it == _pads.end()) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    _pads.erase(it);
    // A pad pulled out mid-press must not leave a button held or the stick aiming.
    for (size_t i = 0; i < _pad.size(); ++i)
        if (PadButton(i) != PadButton::B) Up(_pad[i]);
    Up(_pad[size_t(PadButton::B)]);  // no back key from a pad that went away
    _stick = {};
}

void InputState::CancelAll() {
    std::vector<int> down(_down.begin(), _down.end());
    for (int f : down) Submit({Kind::Cancel, f, {}});
    _sources.clear();
    for (size_t i = 0; i < _keys.size(); ++i) InjectKeyUp(Key(i));
    for (KeyState& k : _pad) Up(k);
    _stick = {};
}

const Touch& InputState::GetTouch(int i) const {
    if (i < 0 || i >= int(_touches.size()))
        throw std::out_of_range("InputState::GetTouch: no touch " + std::to_string(i));
    return _touches[size_t(i)].touch;
}

Vec2 InputState::PointerPosition() const {
    return _touches.empty() ? _hover : _touches.front().touch.position;
}

bool InputState::PointerDown() const {
    if (_touches.empty()) return false;
    TouchPhase ph = _touches.front().touch.phase;
    return ph != TouchPhase::Ended && ph != TouchPhase::Canceled;
}

// ---- the action queue

void InputState::Submit(Action a) {
    // _down is the state after every queued action: it decides what a new action means.
    bool isDown = _down.count(a.finger) != 0;
    if (a.kind == Kind::Down || (a.kind == Kind::Move && isDown)) _pointerMoved = true;
    switch (a.kind) {
        case Kind::Down:
            if (isDown) a.kind = Kind::Move;  // a second down of a held finger only moves it
            _down.insert(a.finger);
            break;
        case Kind::Move:
            if (!isDown) return;
            break;
        case Kind::Up:
        case Kind::Cancel:
            if (!isDown) return;
            _down.erase(a.finger);
            break;
    }
    if (a.kind == Kind::Cancel) a.pos = LastKnownPosition(a.finger);  // a cancel keeps the last position
    Apply(a);
}

void InputState::Apply(const Action& a) {
    if (HasDeferred(a.finger)) {
        _deferred.push_back(a);
        return;
    }
    Record* r = Find(a.finger);
    bool ended = r && (r->touch.phase == TouchPhase::Ended || r->touch.phase == TouchPhase::Canceled);
    bool began = r && r->touch.phase == TouchPhase::Began;
    switch (a.kind) {
        case Kind::Down:
            if (r) {  // the previous touch of this finger ended this frame: begin next frame
                _deferred.push_back(a);
                return;
            }
            _touches.push_back({{a.finger, TouchPhase::Began, a.pos, {}}, a.pos});
            return;
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
            if (!r || ended) return;  // nothing to move or end (stale)
            if (began) {              // the Began frame shows the touch-down point; the rest comes next frame
                _deferred.push_back(a);
                return;
            }
            r->touch.position = a.pos;
            r->touch.deltaPosition = a.pos - r->framePrev;
            if (a.kind == Kind::Up)
                r->touch.phase = TouchPhase::Ended;
            else if (a.kind == Kind::Cancel)
                r->touch.phase = TouchPhase::Canceled;
            else
                r->touch.phase = (a.pos != r->framePrev) ? TouchPhase::Moved : TouchPhase::Stationary;
            return;
    }
}

Vec2 InputState::LastKnownPosition(int finger) {
    for (auto it = _deferred.rbegin(); it != _deferred.rend(); ++it)
        if (it->finger == finger) return it->pos;
    if (Record* r = Find(finger)) return r->touch.position;
    return {};
}

bool InputState::HasDeferred(int finger) const {
    return std::any_of(_deferred.begin(), _deferred.end(),
                       [&](const Action& d) { return d.finger == finger; });
}

InputState::Record* InputState::Find(int finger) {
    for (Record& r : _touches)
        if (r.touch.fingerId == finger) return &r;
    return nullptr;
}

int InputState::AllocateFinger() const {
    // Prefer an id that is free everywhere, so a new touch never waits behind an old one's end.
    for (int f = 0;; ++f) {
        bool used = _down.count(f) != 0 || HasDeferred(f) ||
                    std::any_of(_touches.begin(), _touches.end(),
                                [&](const Record& r) { return r.touch.fingerId == f; });
        if (!used) return f;
    }
}

}  // namespace Engine::Io
