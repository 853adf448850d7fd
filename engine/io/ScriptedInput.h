// ScriptedInput.h — a timeline of touches, keys and back-key presses by frame, for tests, bug reports
// and headless runs. It feeds an InputState through the same Inject* calls as any other source.
//
// File format (UTF-8 text, one command per line):
//
//     # comment; blank lines are ignored; a '#' also starts a comment after a command
//     <frame> down <x> <y>                          finger 0 touches the screen
//     <frame> move <x> <y>                          finger 0 moves
//     <frame> up <x> <y>                            finger 0 lifts
//     <frame> cancel                                the system cancels finger 0's touch
//     <frame> back                                  the back key (Escape) is released
//     <frame> key <name> [down|up]                  a key goes down or up; without down/up it
//                                                   is a tap (down on <frame>, up on the next)
//                                                   names: left right up down shift enter space
//                                                   r p escape tab ("escape" is also the back key)
//     <frame> pad <button> [down|up]                a gamepad button, as for keys; names: a b x y
//                                                   back start lb rb (shoulders) up down left
//                                                   right (the D-pad); "b" is also the back key
//     <frame> stick <x> <y>                         the left stick moves to (x, y), each -1..1,
//                                                   y up; "0 0" centres it
//     <frame> drag <x0> <y0> <x1> <y1> <frames>     down at (x0, y0) on <frame>; one even step
//                                                   toward (x1, y1) on each of the next <frames>
//                                                   frames (reaching it on <frame> + <frames>);
//                                                   up at (x1, y1) on the frame after that
//
//   - <frame> is the 0-based frame number of the run (a non-negative integer). Commands must be in
//     frame order (equal frames keep file order); a command whose frame is smaller than the one
//     before it is an error. A drag's later steps mix with the commands that follow it by frame.
//   - Coordinates are view pixels from the bottom-left corner of the 9:16 view, y up (the headless
//     view is 540 x 960). Fractions are allowed ("12.5"), and a '%' suffix means percent of the view
//     width (x) or height (y): "50% 30%" is the point half-way across, 30 % up.
//   - <frames> of a drag is an integer from 1 to 1,000,000; frames go up to MaxFrame.
//   - Load reads regular files of at most MaxScriptBytes only; messages quote what they show,
//     with control bytes escaped and long tokens cut short.
//   - Errors (unknown command, wrong number of values, a bad number, a frame going backwards) throw
//     ScriptError with "source:line: message".
//
// Example — aim from the middle, drag 40 px to the right over 20 frames, release:
//
//     10 drag 50% 30% 310 30% 20
//     60 back
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io/Input.h"
#include "platform/Vec.h"

namespace Engine::Io {

// A malformed input script; what() is "source:line: message".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parsed input timeline. Immutable after parsing; Apply() may be called with any frame, any order.
class ScriptedInput {
public:
    // The view size assumed when none is given (the headless host's view).
    static constexpr Vec2 DefaultViewSize{540.f, 960.f};
    // The largest frame number a command may name (over 40 days at 60 frames a second), so that
    // a drag's steps can never wrap around.
    static constexpr uint64_t MaxFrame = 250'000'000;
    // The largest script file Load reads.
    static constexpr std::uintmax_t MaxScriptBytes = 16u << 20;

    // Parses script text; sourceName is used in error messages. Throws ScriptError.
    static ScriptedInput Parse(std::string_view text, std::string_view sourceName);
    // Reads and parses a file. Throws ScriptError (also when the file cannot be read, naming it).
    static ScriptedInput Load(const std::filesystem::path& path);

    // Injects every event scheduled for this frame into input, in order. Call it after
    // InputState::BeginFrame() (and after the frame's SDL events). viewSize resolves '%' values.
    void Apply(uint64_t frame, InputState& input, Vec2 viewSize = DefaultViewSize) const;
    // The last frame on which the script does something (0 when it is empty).
    uint64_t LastFrame() const;
    // True when the script holds no events.
    bool Empty() const { return _events.empty(); }

private:
    // A coordinate: pixels plus a percentage of the view's side (either part may be 0), so that
    // drag steps can mix both kinds before the view size is known.
    struct Coord {
        float px = 0;
        float percent = 0;
    };
    enum class Kind { Down, Move, Up, Cancel, Back, KeyDown, KeyUp, PadDown, PadUp, Stick };
    struct Event {
        uint64_t frame;
        Kind kind;
        Coord x, y;                        // Stick: the position in x.px, y.px
        Key key = Key::Count;              // KeyDown / KeyUp only
        PadButton pad = PadButton::Count;  // PadDown / PadUp only
    };
    std::vector<Event> _events;  // sorted by frame; equal frames in file order
};

}  // namespace Engine::Io
