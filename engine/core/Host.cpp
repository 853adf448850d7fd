// Host.cpp — the headless and window hosts.
#include "core/Host.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/Resources.h"
#include "core/Time.h"
#include "core/internal/FullScreen.h"
#include "io/Application.h"
#include "io/ScriptedInput.h"
#include "platform/AppIdentity.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace Engine {

namespace {
constexpr float HeadlessDelta = 1.f / 60.f;
constexpr int ViewW = 540, ViewH = 960;
// Per frame, the time a new scene may spend baking its images while the last frame stays up: with
// the frame's own work (a scene's first frames also lay out and measure all its texts) it keeps
// such frames inside a 60 Hz frame.
constexpr double SceneWarmUpBudget = 0.005;
// Art is loaded before anything asks for it: in a window during the waits between frames (less
// this margin); headless, where frames follow each other at once, in frames that took less than
// the budget (see Runtime::SetArtAheadBudget), a piece at a time, so they stay well under 33 ms.
constexpr double ArtAheadBudget = 0.008;
constexpr std::chrono::duration<double> ArtAheadMargin{0.002};

std::unique_ptr<Io::ScriptedInput> LoadScript(const std::string& path) {
    if (path.empty()) return nullptr;
    return std::make_unique<Io::ScriptedInput>(Io::ScriptedInput::Load(path));
}

void PrepareFonts(Render::Renderer& r) {
    r.SetFontFolder(ResourceRoot() / "fonts");
}

bool TraceStart() {
    const char* v = AppEnv("TRACE_START");
    return v && std::string_view(v) == "1";
}

using Clock = std::chrono::steady_clock;

// Each frame's duration, one line of microseconds, into $<PREFIX>FRAME_TIMES (benchmarks).
// A benchmark that reads a cut file would measure the wrong run: every write and the close are
// checked, and the first failure is an error line (the run then fails, see Close).
class FrameTimes {
public:
    FrameTimes() {
        const char* path = AppEnv("FRAME_TIMES");
        if (!path || !*path) return;
        _path = path;
        _file = std::fopen(path, "w");
        if (!_file) Failed();
    }
    ~FrameTimes() { Close(); }
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;
    bool On() const { return _file != nullptr; }
    // The frame's duration, then the images its drawing built (sprite variants, texts).
    void Add(Clock::duration d, const Render::Renderer* r) {
        if (!_file) return;
        const Render::FrameStats none;
        const Render::FrameStats& st = r ? r->Stats() : none;
        if (std::fprintf(
                _file, "%lld %d %d\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count()),
                st.variantsBuilt, st.textsBuilt) < 0)
            Failed();
    }
    // Writes out what is buffered and closes the file; false (with an error line logged) when any
    // line since the start could not be written. Safe to call more than once.
    bool Close() {
        if (_file) {
            errno = 0;
            const bool bad = std::fflush(_file) != 0 || std::ferror(_file) != 0;
            const int err = errno;
            const bool closeFailed = std::fclose(_file) != 0;
            _file = nullptr;
            if (bad || closeFailed) {
                if (bad) errno = err;
                Failed();
            }
        }
        return !_failed;
    }

private:
    void Failed() {
        if (!_failed)
            LogError("cannot write the frame times to " + _path + ": " +
                     (errno ? std::strerror(errno) : "write error"));
        _failed = true;
        if (_file) std::fclose(_file);
        _file = nullptr;
    }

    std::string _path;
    std::FILE* _file = nullptr;
    bool _failed = false;
};
}  // namespace

Render::RendererPreference ResolveRendererPreference(const EngineOptions& options) {
    if (options.renderer) return *options.renderer;
    if (const char* v = AppEnv("RENDERER"); v && *v) {
        if (auto p = Render::ParseRendererPreference(v)) return *p;
        LogError(AppEnvName("RENDERER") + ": '" + v + "' is not auto, gpu or software; using auto");
    }
    return Render::RendererPreference::Auto;
}

Vec2 FirstWindowSize(int displayW, int displayH) {
    if (displayW <= 0 || displayH <= 0) return {float(ViewW), float(ViewH)};
    float h = std::floor(float(displayH) * 0.9f);
    float w = std::floor(h * 9.f / 16.f);
    if (w > float(displayW) * 0.9f) {  // a very narrow (or rotated) display
        w = std::floor(float(displayW) * 0.9f);
        h = std::floor(w * 16.f / 9.f);
    }
    return {std::max(w, 180.f), std::max(h, 320.f)};
}

// Images, variants and sounds are large blocks that come and go with the scenes. Given their own
// mappings they go back to the system when freed; by default the allocator raises this threshold
// after the first such free, and later ones then stay in the heap, which only ever grows.
namespace {
void ReturnLargeBlocks() {
#ifdef __GLIBC__
    constexpr int LargeBlockBytes = 128 * 1024;  // blocks this large or larger are mapped on their own
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}
}  // namespace

// ==== headless ==============================================================================

struct HeadlessHost::Script {
    std::unique_ptr<Io::ScriptedInput> input;
};

HeadlessHost::HeadlessHost(EngineOptions options)
    : _options(std::move(options)), _script(std::make_unique<Script>()) {
    ReturnLargeBlocks();
    Resources::PreloadArt();
    uint64_t frames = _options.frames.value_or(DefaultHeadlessFrames);
    if (_options.screenshotFrame && *_options.screenshotFrame >= frames)
        throw CommandLineError("--screenshot: frame " + std::to_string(*_options.screenshotFrame) +
                               " is past the last frame of the run (" + std::to_string(frames - 1) + ")");
    _script->input = LoadScript(_options.inputPath);
    RuntimeOptions ro;
    ro.viewSize = {float(ViewW), float(ViewH)};
    ro.deviceAudio = false;
    ro.seed = _options.seed.value_or(0);  // headless runs are reproducible by default
    Io::ResetQuitRequest();
    Io::SetUrlOpener([](const std::string& url) {
        Log("headless: would open " + url);
        return true;
    });
    _runtime = std::make_unique<Runtime>(ro);
}

HeadlessHost::~HeadlessHost() {
    _runtime.reset();
    Io::SetUrlOpener(nullptr);
}

int HeadlessHost::Run(std::string_view firstScene) {
    Runtime& rt = *_runtime;
    rt.LoadSceneNow(firstScene);
    const uint64_t frames = _options.frames.value_or(DefaultHeadlessFrames);
    const bool wantShot = !_options.screenshotPath.empty();
    const uint64_t shotFrame = _options.screenshotFrame.value_or(frames - 1);
    bool shotTaken = false;
    int status = 0;
    FrameTimes times;
    if (times.On()) _renderEveryFrame = true;
    if (_renderEveryFrame) rt.SetArtAheadBudget(ArtAheadBudget);  // plays like a window (below)
    auto ensureRenderer = [&]() -> Render::Renderer& {
        if (!_renderer) {
            _renderer = Render::Renderer::Offscreen(ViewW, ViewH);
            PrepareFonts(*_renderer);
        }
        return *_renderer;
    };
    auto save = [&](uint64_t frame) {
        shotTaken = true;
        if (_renderer->SavePng(_options.screenshotPath)) {
            Log("screenshot of frame " + std::to_string(frame) + " written to " + _options.screenshotPath);
        } else {
            LogError("could not write the screenshot " + _options.screenshotPath + ": " + SDL_GetError());
            status = 1;
        }
    };
    uint64_t f = 0;
    for (; f < frames; ++f) {
        Io::InputState& input = rt.Input();
        input.BeginFrame();
        if (_script->input) _script->input->Apply(f, input, {float(ViewW), float(ViewH)});
        bool shootNow = wantShot && !shotTaken && f == shotFrame;
        Render::Renderer* r = (_renderEveryFrame || shootNow) ? &ensureRenderer() : nullptr;
        // A run drawn frame after frame plays like a window: a new scene is held until its images
        // are baked. A screenshot shows the whole frame.
        if (r) r->SetWarmUpBudget(_renderEveryFrame && !shootNow ? SceneWarmUpBudget : 0);
        const Clock::time_point started = Clock::now();
        rt.Frame(HeadlessDelta, r);
        times.Add(Clock::now() - started, r);
        if (shootNow) save(f);
        if (Io::QuitRequested()) {
            ++f;
            break;
        }
    }
    if (wantShot && !shotTaken) {
        if (_options.screenshotFrame) {
            LogError("the run ended at frame " + std::to_string(f == 0 ? 0 : f - 1) +
                     " before screenshot frame " + std::to_string(*_options.screenshotFrame));
            status = 1;
        } else {
            rt.RenderPass(ensureRenderer());
            save(f == 0 ? 0 : f - 1);
        }
    }
    times.Close();  // a failure is an error line, counted here
    if (const uint64_t errors = rt.LoggedErrors(); errors > 0 && status == 0) {
        Log("headless run: " + std::to_string(errors) + " error line(s) logged; exit status " +
            std::to_string(HeadlessErrorStatus));
        status = HeadlessErrorStatus;
    }
    if (_runEnded) _runEnded();
    return status;
}

// ==== window ================================================================================

struct WindowHost::Impl {
    EngineOptions options;
    SDL_Window* window = nullptr;
    std::unique_ptr<Render::Renderer> renderer;
    std::unique_ptr<Io::ScriptedInput> script;
    bool sdlStarted = false;
    bool padsStarted = false;
    int displayRate = 60;                   // the display's refresh rate, the pace when the game sets none
    std::shared_ptr<Render::Sprite> solid;  // one white pixel: the loading frame's shapes
    bool traceStart = false;
    bool shownFirst = false;
    bool replay = false;  // --input: fixed frame times and size, every frame drawn
};

void WindowHost::ShowLoading(float progress) {
    Impl& w = *_impl;
    Render::Renderer& r = *w.renderer;
    if (!w.solid) w.solid = Render::MakeSolidSprite(r, Color(1, 1, 1, 1), 1, 1, 1);
    // A track across the lower third of the view, and its fill from the left.
    Render::RectI out = r.OutputRect();
    Render::RectI view = Render::Camera2D::Letterbox(out.w, out.h, 9.f / 16.f);
    const float vw = float(view.w), vh = float(view.h);
    const float trackW = vw * 0.6f, trackH = std::max(4.f, vh * 0.008f);
    const Vec2 at{(vw - trackW) / 2, vh * 0.3f};
    r.BeginFrame(_impl->options.loadingBackground);
    Render::SpriteDraw track;
    track.sprite = w.solid.get();
    track.screenSpace = true;
    track.pivot = Vec2{0, 0.5f};
    track.position = at;
    track.size = {trackW, trackH};
    Color dim = _impl->options.loadingFill;
    dim.a *= 0.25f;
    track.color = dim;
    r.Submit(track);
    Render::SpriteDraw fill = track;
    fill.size = {trackW * std::clamp(progress, 0.f, 1.f), trackH};
    fill.color = _impl->options.loadingFill;
    fill.sortingOrder = 1;
    if (fill.size.x > 0) r.Submit(fill);
    r.EndFrame();
    SDL_PumpEvents();  // lets the window system map and draw the window meanwhile
    if (w.traceStart && !w.shownFirst) Log(std::string(TraceFirstFrameLine));
    w.shownFirst = true;
}

namespace {

// The window's icon from a PNG; a missing or unreadable file leaves the window without one (a
// warning), never stops the game.
void SetWindowIcon(SDL_Window* window, const std::string& file) {
    if (file.empty()) return;
    try {
        const std::shared_ptr<Render::Texture> t = Render::LoadTexture(file);
        std::vector<uint32_t> argb(size_t(t->Width()) * size_t(t->Height()));
        for (int y = 0; y < t->Height(); ++y) {
            for (int x = 0; x < t->Width(); ++x) {
                const Color c = t->PixelAt(x, y);
                auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
                argb[size_t(y) * size_t(t->Width()) + size_t(x)] =
                    byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
            }
        }
        const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(
            SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), t->Width(), t->Height(), 32, t->Width() * 4,
                                               SDL_PIXELFORMAT_ARGB8888),
            &SDL_FreeSurface);
        if (!s) throw std::runtime_error(SDL_GetError());
        SDL_SetWindowIcon(window, s.get());
    } catch (const std::exception& e) {
        LogWarning("the window has no icon: " + std::string(e.what()));
    }
}

}  // namespace

WindowHost::WindowHost(EngineOptions options) : _impl(std::make_unique<Impl>()) {
    ReturnLargeBlocks();
    _impl->options = std::move(options);
    _impl->script = LoadScript(_impl->options.inputPath);
    _impl->replay = _impl->script != nullptr;
    // The class is read when the video subsystem opens its windows; an environment that set its
    // own keeps it.
    if (!_impl->options.windowClass.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", _impl->options.windowClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", _impl->options.windowClass.c_str(), 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    _impl->sdlStarted = true;
    // Gamepads are a bonus: without the subsystem the game still plays by mouse and keys. Pads
    // plugged in now and later arrive as device-added events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        _impl->padsStarted = true;
    else
        LogWarning(std::string("no gamepads: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A fresh window each run, sized to the display; a replay keeps the headless view so that its
    // touches land where they did there.
    Vec2 size{float(ViewW), float(ViewH)};
    SDL_Rect usable;
    if (!_impl->replay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = FirstWindowSize(usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // In a page SDL's software frame is the canvas's size in CSS pixels, while a high-density
    // canvas holds pixel-ratio times as many: the picture would fill only its top left corner. The
    // software path keeps one canvas pixel per CSS pixel, and the browser scales it to the screen.
    if (ResolveRendererPreference(_impl->options) != Render::RendererPreference::Gpu)
        flags &= ~Uint32(SDL_WINDOW_ALLOW_HIGHDPI);
#endif
    _impl->window = SDL_CreateWindow(std::string(App().title).c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, int(size.x), int(size.y), flags);
    if (!_impl->window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SetWindowIcon(_impl->window, _impl->options.windowIcon);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(_impl->window), &mode) == 0 &&
        mode.refresh_rate > 0)
        _impl->displayRate = mode.refresh_rate;
    _impl->renderer =
        Render::Renderer::ForWindow(_impl->window, true, ResolveRendererPreference(_impl->options));
    // A window that is not 9:16 shows bars: in the game's loading colour, as the page around it.
    _impl->renderer->SetLetterboxColor(_impl->options.loadingBackground);
    {
        const Render::Renderer& r = *_impl->renderer;
        Log("window: drawing with " + r.DriverName() +
            (r.GlRendererName().empty() ? std::string() : " (" + r.GlRendererName() + ")"));
    }
    _impl->traceStart = TraceStart();
    ShowLoading(0.1f);
    Resources::PreloadArt();  // decodes while the fonts, the audio device and the first scene start
    PrepareFonts(*_impl->renderer);
    RuntimeOptions ro;
    ro.viewSize = {float(ViewW), float(ViewH)};
    ro.deviceAudio = true;
    ro.seed = _impl->options.seed;
    if (_impl->replay && !ro.seed) ro.seed = 0;  // reproducible like a headless replay
    Io::ResetQuitRequest();
    _runtime = std::make_unique<Runtime>(ro);  // opens the audio device: a slow step on some machines
    ShowLoading(0.35f);
}

WindowHost::~WindowHost() {
    _loop.reset();
    _runtime.reset();
    _impl->renderer.reset();
    if (_impl->window) SDL_DestroyWindow(_impl->window);
    if (_impl->padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (_impl->sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The state of the frame loop, kept off the stack: in a page the browser calls each frame after
// Run's own stack is gone.
struct WindowHost::Loop {
    Impl& w;
    Runtime& rt;
    std::optional<uint64_t> frames;
    bool wantShot = false;
    bool shotTaken = false;
    int status = 0;
    Clock::time_point last;
    Clock::time_point frameStart;
    bool first = true;
    bool quit = false;
    FrameTimes times;
    IdlePacer pacer;
    bool artAhead = true;  // art left to load in the waits between frames
    uint64_t f = 0;
    std::function<void()> runEnded;
    Internal::FullScreenSwitch fullScreen;
    Render::RectI view{}, fittedOutput{};
    Io::ViewMapping mapping;

    Loop(Impl& impl, Runtime& runtime) : w(impl), rt(runtime) {}

    bool Running() const { return !quit && (!frames || f < *frames); }

    // One frame: events, the runtime's frame, the screenshot.
    // Where the 9:16 view lies in the window as it is now: window coordinates for events, output
    // pixels for drawing. Logged when it changes (the full-screen test reads it).
    void FitView() {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w.window, &ww, &wh);
        const Render::RectI out = w.renderer->OutputRect();
        view = Render::Camera2D::Letterbox(out.w, out.h, 9.f / 16.f);
        mapping = Io::LetterboxView(ww, wh);
        mapping.viewPixelW = float(view.w);
        mapping.viewPixelH = float(view.h);
        rt.SetViewSize({float(view.w), float(view.h)});
        if (!(out == fittedOutput)) {
            fittedOutput = out;
            Log("window: " + std::to_string(ww) + " x " + std::to_string(wh) + ", drawn at " +
                std::to_string(out.w) + " x " + std::to_string(out.h) + ", view " + std::to_string(view.w) +
                " x " + std::to_string(view.h) + " at " + std::to_string(view.x) + "," +
                std::to_string(view.y));
        }
    }

    void Frame() {
        FitView();
        Io::InputState& input = rt.Input();
        input.BeginFrame();
        SDL_Event e;
        bool hadEvents = false;
        while (SDL_PollEvent(&e)) {
            hadEvents = true;
            if (e.type == SDL_QUIT) quit = true;
            if (e.type == SDL_WINDOWEVENT) w.renderer->Invalidate();  // exposed, resized, restored...
            if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F11) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                    fullScreen.Toggle(w.window);
                    w.renderer->Invalidate();
                    FitView();  // the events after it, and this frame, see the window as it is now
                }
                continue;  // the window's key, not the game's
            }
            input.HandleEvent(e, mapping);
        }
        if (w.script) w.script->Apply(f, input, {float(view.w), float(view.h)});

        Clock::time_point now = Clock::now();
        frameStart = now;
        float dt = (first || w.replay) ? HeadlessDelta : std::chrono::duration<float>(now - last).count();
        first = false;
        last = now;

        bool lastFrame = frames && f + 1 == *frames;
        bool shootNow = wantShot && !shotTaken &&
                        (w.options.screenshotFrame ? f == *w.options.screenshotFrame : lastFrame);
        w.renderer->SetCaptureFrames(shootNow);
        w.renderer->SetWarmUpBudget(shootNow ? 0 : SceneWarmUpBudget);  // a screenshot shows the whole frame
        rt.Frame(dt, w.renderer.get());
        times.Add(Clock::now() - now, w.renderer.get());
        if (f == 0 && w.traceStart) Log(std::string(TraceFirstSceneFrameLine));
        if (shootNow) {
            shotTaken = true;
            if (!w.renderer->SavePng(w.options.screenshotPath)) {
                LogError("could not write the screenshot " + w.options.screenshotPath + ": " +
                         SDL_GetError());
                status = 1;
            } else {
                Log("screenshot of frame " + std::to_string(f) + " written to " + w.options.screenshotPath);
            }
        }
        if (Io::QuitRequested()) quit = true;
        ++f;
        pacer.AfterFrame(w.renderer->Stats().unchanged, hadEvents);
    }

    // The frame's budget at the game's rate ("let the platform choose", 0 or less, means the
    // display's), or none.
    std::optional<std::chrono::duration<double>> Budget() const {
        int fps = Time::TargetFrameRate();
        if (fps <= 0) fps = w.displayRate;
        if (fps <= 0) return std::nullopt;
        return std::chrono::duration<double>(1.0 / fps);
    }

    // The wait for the next frame loads the art nothing has asked for yet, so that the first
    // advert or scene that needs it finds it loaded (a margin is left for the wake).
    void LoadArtAhead(std::chrono::duration<double> budget) {
        auto spent = std::chrono::duration<double>(Clock::now() - frameStart);
        if (artAhead && budget - spent > ArtAheadMargin)
            artAhead = Resources::LoadArtAhead((budget - spent - ArtAheadMargin).count());
    }

    // After a frame on the desktop: waits for the next one.
    void Pace() {
        // Nothing moved for a while: tick a few times a second, and at once when an event comes.
        if (pacer.Idle() && !w.replay) {
            SDL_WaitEventTimeout(nullptr, IdlePacer::IdleWaitMs);
            return;
        }
        // Vsync normally paces the loop, but where it does not (a virtual display, a driver
        // without it, the software path) the game would otherwise spin at thousands of frames a
        // second.
        const auto budget = Budget();
        if (!budget) return;
        LoadArtAhead(*budget);
        auto spent = std::chrono::duration<double>(Clock::now() - frameStart);
        if (spent < *budget) std::this_thread::sleep_for(*budget - spent);
    }

    // The run's end: the screenshot asked for but not taken yet; the exit status.
    int Finish() {
        if (wantShot && !shotTaken) {
            w.renderer->SetCaptureFrames(true);
            rt.RenderPass(*w.renderer);
            if (!w.renderer->SavePng(w.options.screenshotPath)) status = 1;
        }
        // Frame times asked for and not written whole: the run fails as a headless one that logged
        // an error does.
        if (!times.Close() && status == 0) status = HeadlessErrorStatus;
        return status;
    }
};

int WindowHost::Run(std::string_view firstScene) {
    Runtime& rt = *_runtime;
    Impl& w = *_impl;
    rt.LoadSceneNow(firstScene);  // the last loading frame stays up meanwhile
    _loop = std::make_unique<Loop>(w, rt);
    Loop& loop = *_loop;
    loop.frames = w.options.frames;
    loop.wantShot = !w.options.screenshotPath.empty();
    loop.runEnded = std::move(_runEnded);
    loop.last = Clock::now();
    // Unchanged frames are skipped; a benchmark of frame times wants every frame drawn.
    w.renderer->SetSkipUnchangedFrames(!loop.times.On());
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at the display's rate; the time left in each loads art ahead.
    // This never returns: the page runs until it is closed (simulate_infinite_loop).
    emscripten_set_main_loop_arg(
        [](void* arg) {
            Loop& l = *static_cast<Loop*>(arg);
            if (!l.Running()) {
                emscripten_cancel_main_loop();
                l.Finish();
                if (l.runEnded) l.runEnded();
                return;
            }
            l.Frame();
            // What the page's own checks follow the game by: the frames run and the scene shown.
            const std::string& scene = l.rt.ActiveScene().Name();
            EM_ASM(
                {
                    Module.bvFrame = $0;
                    Module.bvScene = UTF8ToString($1);
                },
                double(l.f), scene.c_str());
            if (const auto budget = l.Budget()) l.LoadArtAhead(*budget);
        },
        &loop, 0, 1);
#endif
    while (loop.Running()) {
        loop.Frame();
        loop.Pace();
    }
    const int status = loop.Finish();
    if (loop.runEnded) loop.runEnded();
    return status;
}

int RunEngine(const EngineOptions& options, std::string_view firstScene) {
    try {
        if (options.headless) {
            HeadlessHost host(options);
            return host.Run(firstScene);
        }
        WindowHost host(options);
        return host.Run(firstScene);
    } catch (const std::exception& e) {
        LogError(e.what());
        return 2;
    }
}

}  // namespace Engine
