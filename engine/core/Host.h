// Host.h — the two hosts that drive a Runtime (a window, or headless), and the command line that
// every program built on the engine shares.
//
// Command line (parsed by ParseCommandLine; the options it does not know are handed back):
//     --headless              no window: fixed 1/60 s frames, silent audio, seed 0 unless
//                             --seed, as fast as possible
//     --seed N                seed of the shared random source (unsigned integer)
//     --frames N              stop after N frames (headless default: 3600)
//     --screenshot PATH       write a PNG of the last frame to PATH
//     --screenshot PATH@F     write a PNG of frame F (0-based) instead
//     --input FILE            replay a scripted input timeline (format: io/ScriptedInput.h, README)
//     --renderer KIND         auto | gpu | software: the window's drawing path (default: the
//                             <PREFIX>RENDERER setting in the environment, else auto; see
//                             Render::ChooseAccelerated)
// Both "--opt value" and "--opt=value" are accepted. Bad values throw CommandLineError; programs
// print its message and exit with status 2.
//
// Contract:
//   - A host owns its Runtime; the first scene is loaded by Run(). Run() returns the exit status:
//     0 normally, 1 when a screenshot could not be written, and for a headless run 3 when any
//     error line was logged during it (a component, routine, scene builder or resource load
//     failed): a replay or an end-to-end test must not pass a run that went wrong.
//   - The headless host renders (software, 540 × 960) only on the frames whose picture is asked
//     for, unless SetRenderEveryFrame(true).
//   - The window host opens a resizable 9:16 window about 90 % of the display's usable height
//     (letterboxed, vsync on the accelerated path), remembers nothing between runs, toggles full
//     screen with F11, feeds SDL events to the input state with the current view mapping, and
//     ends on window close, Io::RequestQuit() or the frame limit.
//   - Idle: a window frame equal to the last drawn one is not drawn; after IdlePacer's run of
//     such frames the host ticks a few times a second, waking at the first event (input, window).
//   - A window replay (--input) runs like a headless one: fixed 1/60 s frames, seed 0 unless
//     --seed, a 540 × 960 window, every frame drawn; it gives the same report.
//   - With <PREFIX>FRAME_TIMES=FILE in the environment either host draws every frame and
//     writes a line per frame to FILE: its duration in microseconds, then the sprite variants and
//     the text images its drawing built (benchmarks read them). A file that cannot be opened or
//     written whole (a full disk, /dev/full) is an error line, and the run exits with
//     HeadlessErrorStatus (in a window too).
//   - While it starts (the audio device, then the first scene) the window shows loading frames:
//     the loading colour with a progress fill that grows with each step, so the window is never
//     an empty black box. With <PREFIX>TRACE_START=1 in the environment it logs one line
//     when the first frame is shown and one when the first scene's frame is (benchmarks read them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Runtime.h"
#include "platform/Vec.h"

namespace Engine {

// A bad command line; what() is the message to print.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options shared by every program.
struct EngineOptions {
    bool headless = false;                               // --headless
    std::optional<uint64_t> seed;                        // --seed
    std::optional<uint64_t> frames;                      // --frames
    std::string screenshotPath;                          // --screenshot PATH (empty: none)
    std::optional<uint64_t> screenshotFrame;             // --screenshot PATH@F (none: the last frame)
    std::string inputPath;                               // --input (empty: none)
    std::optional<Render::RendererPreference> renderer;  // --renderer (none: the setting, else auto)
    // Not from the command line: the program's colours for the window's loading frames.
    Color loadingBackground{0.055f, 0.071f, 0.157f, 1};
    Color loadingFill{0.98f, 0.78f, 0.20f, 1};
    // Not from the command line: the window's icon (a PNG; empty or missing: none) and its class
    // (X11 WM_CLASS, the Wayland app id), which desktops match against the menu entry.
    std::string windowIcon;
    std::string windowClass;
    std::vector<std::string> rest;  // arguments the engine does not know, in order
};

// Parses the shared options; throws CommandLineError for a bad or missing value.
EngineOptions ParseCommandLine(int argc, const char* const* argv);
// The help text of the shared options.
std::string CommandLineUsage();

// The window's drawing path: the option, else <PREFIX>RENDERER (auto | gpu | software; a bad
// value is logged and ignored), else auto.
Render::RendererPreference ResolveRendererPreference(const EngineOptions& options);

// The first window's size for a display whose usable area is displayW × displayH: 9:16 at 90 % of
// the height (narrower if the display is too narrow for it), at least 180 × 320; 540 × 960 when
// the display is unknown (0).
Vec2 FirstWindowSize(int displayW, int displayH);

// When the window host may slow down: after FramesBeforeIdle unchanged frames in a row with no
// event it waits for an event up to IdleWaitMs between frames; any change or event ends that.
class IdlePacer {
public:
    static constexpr int FramesBeforeIdle = 30;  // half a second at 60 frames per second
    static constexpr int IdleWaitMs = 100;       // the idle rate: ten frames a second
    // After each frame: whether its picture was unchanged, and whether any event arrived for it.
    void AfterFrame(bool unchanged, bool hadEvents) {
        _quietFrames = (unchanged && !hadEvents) ? _quietFrames + 1 : 0;
    }
    // True while the host may wait up to IdleWaitMs for an event instead of pacing frames.
    bool Idle() const { return _quietFrames >= FramesBeforeIdle; }

private:
    int _quietFrames = 0;
};

// Exit status of a headless run that logged errors.
inline constexpr int HeadlessErrorStatus = 3;

// Frames a headless run makes when --frames is not given.
inline constexpr uint64_t DefaultHeadlessFrames = 3600;

// Runs a Runtime without a window.
class HeadlessHost {
public:
    // Sets up the runtime (seeded, silent audio) and loads the input script. Throws
    // Io::ScriptError for a bad script and CommandLineError for a screenshot frame past the end.
    explicit HeadlessHost(EngineOptions options);
    ~HeadlessHost();
    // Loads the first scene and runs the frames; returns the exit status.
    int Run(std::string_view firstScene);
    // Renders every frame (benchmarks, visual checks).
    void SetRenderEveryFrame(bool on) { _renderEveryFrame = on; }
    // Called once after the run's last frame, before Run() returns (the program's report).
    void SetRunEnded(std::function<void()> f) { _runEnded = std::move(f); }
    // The runtime.
    Runtime& GetRuntime() { return *_runtime; }
    // The offscreen renderer once one was made (nullptr before the first rendered frame).
    Render::Renderer* GetRenderer() { return _renderer.get(); }

private:
    EngineOptions _options;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<Render::Renderer> _renderer;
    struct Script;
    std::unique_ptr<Script> _script;
    bool _renderEveryFrame = false;
    std::function<void()> _runEnded;
};

// Runs a Runtime in a window.
class WindowHost {
public:
    // Sets up SDL video, the window, the renderer and the runtime. Throws std::runtime_error
    // when no window can be opened.
    explicit WindowHost(EngineOptions options);
    ~WindowHost();
    // Loads the first scene and runs until the window closes or the frame limit; exit status.
    // In a page the browser's main loop runs the frames and Run() never returns (the page lives
    // until it is closed); a run with a frame limit still ends there, calling the run-ended hook.
    int Run(std::string_view firstScene);
    // Called once after the run's last frame (before Run() returns where it does): the report.
    void SetRunEnded(std::function<void()> f) { _runEnded = std::move(f); }
    // The runtime.
    Runtime& GetRuntime() { return *_runtime; }

private:
    // Shows a loading frame with the fill at progress (0..1).
    void ShowLoading(float progress);

    struct Impl;
    struct Loop;
    std::unique_ptr<Impl> _impl;
    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<Loop> _loop;
    std::function<void()> _runEnded;
};

// Log lines of the window host's start when <PREFIX>TRACE_START=1.
inline constexpr std::string_view TraceFirstFrameLine = "start: first frame shown";
inline constexpr std::string_view TraceFirstSceneFrameLine = "start: first scene frame shown";

// Picks the host from the options and runs the first scene; returns the exit status. Errors in
// setting up (bad script, no window) are printed and give status 2.
int RunEngine(const EngineOptions& options, std::string_view firstScene);

}  // namespace Engine
