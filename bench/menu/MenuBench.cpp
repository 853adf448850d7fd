// bv_menu_bench — the menus' scene changes and the stage select's scrolling, on the real scenes and
// the packaged resources, headless and drawn every frame into the 540 x 960 offscreen surface.
//
//   BM_MainMenuToStageSelect  the One Ball button's click on the main menu, to the first drawn frame
//                             of "StageMenu" (100 cells)
//   BM_StageSelectToPlay      stage 1's cell click on the stage select, to the first drawn frame of
//                             "GamePlay"
//     Argument 0: cold, as a new player's first path after launch (resource caches dropped, a fresh
//     renderer, so every atlas, texture and text is made again); 1: warm (the same path a second
//     time in the process). Counters, in milliseconds of work on this core:
//       loading_ms   every frame from the click's to the new scene's first drawn frame
//       switch_ms    the frame that tears the old scene down and builds the new one
//       first_ms     the new scene's first frame (its Start pass and first drawing)
//       paced_ms     the same frames on a 60 Hz display (a frame takes at least 16.7 ms), i.e. what
//                    the player waits for, the background load's frames included
//       next_max_ms  the worst of the new scene's next 60 frames (no hitch after the switch)
//   BM_StageSelectScroll      frames of the 100-stage select while the finger drags it up and down
//                             its whole length and lets it coast (every cell's band check, the scroll
//                             view, the drawing): median, p99 and worst frame, and the cells shown.
// Goal: each scene change under 150 ms of loading on one core, and the scrolling frame well inside a
// 60 Hz frame (16.7 ms). Run it under `taskset -c N` on a release build.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "core/Engine.h"
#include "menu/GridPanelControl.h"
#include "menu/StageMenuManager.h"
#include "platform/Paths.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MenuScenes.h"
#include "ui/UI.h"

namespace {

using namespace Engine;
using Clock = std::chrono::steady_clock;

constexpr float FrameSeconds = 1.f / 60.f;
constexpr double DisplayFrameMs = 1000.0 / 60.0;
constexpr int ViewW = 540, ViewH = 960;
constexpr int SettleFrames = 30;  // frames a scene runs before its button is clicked
constexpr int AfterFrames = 60;   // frames watched after the switch
constexpr int MaxLoadFrames = 30;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A throw-away save folder: each path is a new player's.
class DataDir {
public:
    DataDir() {
        std::filesystem::create_directories(_path);
        ::setenv("BRICKVOLLEY_DATA_DIR", _path.c_str(), 1);
    }
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }

private:
    std::filesystem::path _path =
        std::filesystem::temp_directory_path() / ("bv_menu_bench_" + std::to_string(::getpid()));
};

// The engine, the drawing surface and the menus, as the headless program has them.
class MenuRun {
public:
    explicit MenuRun(bool cold) {
        static const DataDir dataDir;
        RegisterScene(SceneNames::SelectGameMode, BuildSelectGameModeScene);
        RegisterScene(SceneNames::StageMenu, BuildStageMenuScene);
        RegisterScene(SceneNames::GamePlay, BuildGamePlayScene);
        RegisterScene(SceneNames::PrivacyPolicy, BuildPrivacyPolicyScene);
        if (cold) Resources::ClearCache();
        RuntimeOptions options;
        options.seed = 1;
        options.viewSize = {float(ViewW), float(ViewH)};
        options.deviceAudio = false;
        _runtime = std::make_unique<Runtime>(options);
        if (cold || !SharedRenderer()) {
            SharedRenderer() = Render::Renderer::Offscreen(ViewW, ViewH);
            SharedRenderer()->SetFontFolder(ResourceRoot() / "fonts");
        }
    }
    ~MenuRun() { _runtime.reset(); }

    // One drawn frame; its duration.
    double Frame() {
        _runtime->Input().BeginFrame();
        if (_touch) _touch(_runtime->Input());
        _touch = nullptr;
        const Clock::time_point t0 = Clock::now();
        _runtime->Frame(FrameSeconds, SharedRenderer().get());
        return Ms(Clock::now() - t0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Input for the next frame.
    template <typename F>
    void NextInput(F f) {
        _touch = f;
    }
    void Load(const char* scene) { _runtime->LoadSceneNow(scene); }
    std::string Scene() const { return _runtime->ActiveScene().Name(); }
    int Errors() const { return _runtime->CallbackErrors() + int(_runtime->LoggedErrors()); }

private:
    static std::unique_ptr<Render::Renderer>& SharedRenderer() {
        static std::unique_ptr<Render::Renderer> r;
        return r;
    }
    std::unique_ptr<Runtime> _runtime;
    std::function<void(Io::InputState&)> _touch;
};

// A touch down and up on a button, at the centre of its rectangle (canvas units are twice the view's
// pixels): the click comes through the event system, as a player's would.
void TapButton(MenuRun& run, GameObject& button) {
    auto* rt = button.GetComponent<UI::RectTransform>();
    if (!rt) throw std::runtime_error("\"" + button.Name() + "\" has no rectangle");
    const Vec3 c = rt->GetTransform().Position();
    const Vec2 px = Camera::Main()->WorldToScreenPoint(c).xy();
    run.NextInput([px](Io::InputState& in) { in.InjectTouchDown(px); });
    run.Frame();
    run.NextInput([px](Io::InputState& in) { in.InjectTouchUp(px); });
}

struct Change {
    double loading = 0, switching = 0, first = 0, paced = 0, nextMax = 0;
};

// Runs frames from the click (armed by TapButton) until `scene` has drawn its first frame.
Change TimeChange(MenuRun& run, const std::string& scene) {
    Change c;
    for (int i = 0; i < MaxLoadFrames; ++i) {
        const double ms = run.Frame();
        c.loading += ms;
        c.paced += std::max(ms, DisplayFrameMs);
        if (run.Scene() == scene) {
            c.switching = ms;
            c.first = run.Frame();
            c.loading += c.first;
            c.paced += std::max(c.first, DisplayFrameMs);
            for (int k = 0; k < AfterFrames; ++k) c.nextMax = std::max(c.nextMax, run.Frame());
            return c;
        }
    }
    throw std::runtime_error("\"" + scene + "\" did not open within " + std::to_string(MaxLoadFrames) +
                             " frames of the click");
}

GameObject& Require(const char* name) {
    GameObject* o = Find(name);
    if (!o)
        throw std::runtime_error(std::string("no \"") + name + "\" in " + SceneManager::ActiveScene().Name());
    return *o;
}

// The button of the stage select's first cell (stage 1, always playable).
GameObject& FirstCellButton() {
    StageMenuManager* m = StageMenuManager::Instance.Get();
    UI::ScrollView* view = m ? m->VisibleView() : nullptr;
    Transform* content = view ? view->GetTransform().Find(ObjectNames::Content) : nullptr;
    if (!content || content->ChildCount() == 0) throw std::runtime_error("the stage select has no cells");
    return content->GetChild(0).GetChild(0).GetGameObject();
}

void Report(benchmark::State& state, const std::vector<Change>& all, int errors) {
    Change sum;
    double worst = 0;
    for (const Change& c : all) {
        sum.loading += c.loading, sum.switching += c.switching, sum.first += c.first;
        sum.paced += c.paced, sum.nextMax = std::max(sum.nextMax, c.nextMax);
        worst = std::max(worst, c.loading);
    }
    const double n = double(std::max<size_t>(1, all.size()));
    state.counters["loading_ms"] = sum.loading / n;
    state.counters["loading_max_ms"] = worst;
    state.counters["switch_ms"] = sum.switching / n;
    state.counters["first_ms"] = sum.first / n;
    state.counters["paced_ms"] = sum.paced / n;
    state.counters["next_max_ms"] = sum.nextMax;
    state.counters["errors"] = errors;
}

// One timed scene change, cold (fresh caches and renderer every time) or warm (the target scene
// opened once in this process first): `reach` brings a fresh run to the scene the change starts
// from, `button` finds what the player taps there, and `target` is the scene it opens.
template <class Reach, class Button>
void MeasureChange(benchmark::State& state, Reach reach, Button button, const char* from,
                   const char* target) {
    const bool cold = state.range(0) == 0;
    std::vector<Change> changes;
    int errors = 0;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            auto run = std::make_unique<MenuRun>(cold || changes.empty());
            GameCore::Core& core = GameCore::Core::Instance();
            core.SetGameStages(GameCore::GameModeType::OneBall);
            // A new player's path: the stage left by the previous iteration is not offered again.
            core.DropSavedGame(GameCore::GameModeType::OneBall);
            reach(*run);
            if (!cold) {  // warm: the target scene has been opened once in this process
                TapButton(*run, button());
                TimeChange(*run, target);
                core.DropSavedGame(GameCore::GameModeType::OneBall);  // the play scene saved its start
                run->Load(from);
                run->Frames(SettleFrames);
            }
            TapButton(*run, button());
            state.ResumeTiming();
            const Change c = TimeChange(*run, target);
            state.SetIterationTime(c.loading / 1000.0);
            changes.push_back(c);
            errors += run->Errors();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Report(state, changes, errors);
}

// Main menu -> stage select (the second step's way in is the same as a player's: One Ball).
void BM_MainMenuToStageSelect(benchmark::State& state) {
    MeasureChange(
        state,
        [](MenuRun& run) {
            run.Load(SceneNames::SelectGameMode);
            run.Frames(SettleFrames);
        },
        [] { return std::ref(Require(ObjectNames::ButtonOneBall)); }, SceneNames::SelectGameMode,
        SceneNames::StageMenu);
}

// Stage select -> play scene on stage 1.
void BM_StageSelectToPlay(benchmark::State& state) {
    MeasureChange(
        state,
        [](MenuRun& run) {
            run.Load(SceneNames::SelectGameMode);
            run.Frames(SettleFrames);
            TapButton(run, Require(ObjectNames::ButtonOneBall));
            TimeChange(run, SceneNames::StageMenu);
        },
        [] { return std::ref(FirstCellButton()); }, SceneNames::StageMenu, SceneNames::GamePlay);
}

// The finger drags the grid half a view at a time and lets it coast; at either end it turns round,
// so the frames cover the whole grid of 100 cells, the elastic edges included.
void BM_StageSelectScroll(benchmark::State& state) {
    std::unique_ptr<MenuRun> run;
    try {
        run = std::make_unique<MenuRun>(false);
        GameCore::Core::Instance().SetGameStages(GameCore::GameModeType::OneBall);
        run->Load(SceneNames::StageMenu);
        run->Frames(SettleFrames);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    StageMenuManager* menu = StageMenuManager::Instance.Get();
    UI::ScrollView* view = menu ? menu->VisibleView() : nullptr;
    if (!view) {
        state.SkipWithError("the stage select has no visible scroll view");
        return;
    }
    const int stages = int(GameCore::Core::Instance().Stage().size());
    constexpr int DragFrames = 12, CoastFrames = 24;
    constexpr float Low = 250, High = 700;  // view pixels, y up
    std::vector<double> samples;
    double shown = 0, minOffset = 1e9, maxOffset = -1e9;
    bool up = true;  // the finger moves up: the view goes down the grid, towards stage 1's end
    int step = 0;
    for (auto _ : state) {
        const int phase = step % (DragFrames + 2 + CoastFrames);
        const float from = up ? Low : High, to = up ? High : Low;
        if (phase == 0) {
            run->NextInput([=](Io::InputState& in) { in.InjectTouchDown({270, from}); });
        } else if (phase <= DragFrames) {
            const float y = from + (to - from) * float(phase) / float(DragFrames);
            run->NextInput([=](Io::InputState& in) { in.InjectTouchMove({270, y}); });
        } else if (phase == DragFrames + 1) {
            run->NextInput([=](Io::InputState& in) { in.InjectTouchUp({270, to}); });
        } else if (phase == DragFrames + 1 + CoastFrames) {
            const float offset = view->ContentOffset().y;
            if (offset <= 1) up = true;
            if (offset >= view->MaxOffset().y - 1) up = false;
        }
        ++step;
        const double ms = run->Frame();
        state.SetIterationTime(ms / 1000.0);
        samples.push_back(ms);
        int visible = 0;
        for (GridPanelControl* g : FindObjectsOfType<GridPanelControl>())
            if (g->IsShown()) ++visible;
        shown += visible;
        minOffset = std::min(minOffset, double(view->ContentOffset().y));
        maxOffset = std::max(maxOffset, double(view->ContentOffset().y));
    }
    FrameTimeCounters(state, samples);
    state.counters["stages"] = stages;
    state.counters["cells_shown/f"] = shown / double(samples.size());
    state.counters["offset_min"] = minOffset;
    state.counters["offset_max"] = maxOffset;
    state.counters["errors"] = run->Errors();
}

BENCHMARK(BM_MainMenuToStageSelect)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageSelectToPlay)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageSelectScroll)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
