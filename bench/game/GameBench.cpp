// bv_game_bench — the cost of one play frame late in a MultiStream turn: the real "GamePlay" scene,
// headless and seeded, a board of full rows whose bricks are too strong to break while we measure,
// and 999 ordinary balls bouncing in the band under them (the floor bounce keeps them in flight).
//
// Each benchmark builds the scene afresh, brings the balls in, lets them spread for a few seconds,
// then times frames one by one and reports the median and the 99th percentile in milliseconds:
//   BM_PlayFrame       Runtime::Frame(1/60 s) with the render pass into the 540 x 960 offscreen surface
//   BM_PlaySimulation  the same frame without the render pass (physics and game components)
//   BM_PlayRender      the render pass alone, after an untimed simulation frame
//   BM_PlayFrameX4     BM_PlayFrame with the turn fast-forwarded to x4 by its speed button's rule
//                      (about 3.3 fixed steps of 0.02 s in each 1/60 s frame instead of 0.83)
// The argument is the number of brick rows on the board, counted down from the top slot:
// 10 leaves the five-cell band of the engine's physics benchmark, 14 fills every slot above the
// end line (the balls fly in one cell). Goal: 999 balls, median at most 4 ms and p99 at most 6 ms
// per frame on one core (run it under `taskset -c 3`); at x4 the frame must still fit a 60 Hz
// frame (median and p99 under 16.7 ms). BV_GAME_BENCH_PNG=prefix saves the last rendered frame of
// each benchmark as prefix<part>_<rows>.png.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "aim/ShooterControl.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "pieces/BrickControl.h"
#include "platform/Paths.h"
#include "scenes/GamePlayScene.h"

namespace {

using namespace Engine;

constexpr float FrameSeconds = 1.f / 60.f;
constexpr int Balls = GameControl::MaxBallLimit;
constexpr int BallsPerFrame = 50;       // clones per frame while the balls come in
constexpr int SpreadFrames = 240;       // frames for the balls to fill the band before we measure
constexpr int MeasuredFrames = 480;     // frames timed per benchmark
constexpr int BounceRenewFrames = 120;  // the floor bounce is renewed this often (it lasts 5 s)
constexpr int BrickHits = 99999;        // no brick breaks during a run
constexpr int StageRows = 15;

// A 12 x 15 stage with a brick in every cell, colours by row.
GameCore::Stage FullStage() {
    GameCore::Stage s(1, 12, StageRows, 0, 0, 0);
    for (int r = 0; r < StageRows; ++r)
        for (int c = 0; c < 12; ++c) {
            s.brick(r, c) = 1 + r % 10;
            s.hit(r, c) = BrickHits;
        }
    return s;
}

// The play scene of one benchmark, from the first frame to the measured ones.
class PlayTurn {
public:
    explicit PlayTurn(int boardRows, int speed = 1) : _speed(speed) {
        // The player database goes to a throw-away folder, never the developer's own; it is
        // removed when the benchmark program ends.
        struct DataDir {
            std::filesystem::path path =
                std::filesystem::temp_directory_path() / ("bv_game_bench_" + std::to_string(::getpid()));
            DataDir() { std::filesystem::create_directories(path); }
            ~DataDir() {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        };
        static const DataDir dataDir;
        ::setenv("BRICKVOLLEY_DATA_DIR", dataDir.path.c_str(), 1);
        RegisterScene("GamePlay", BuildGamePlayScene);

        RuntimeOptions options;
        options.seed = 1;
        _runtime = std::make_unique<Runtime>(options);
        _renderer = Render::Renderer::Offscreen(540, 960);
        _renderer->SetFontFolder(ResourceRoot() / "fonts");

        GameCore::Core& core = GameCore::Core::Instance();
        core.SetGameStages(GameCore::GameModeType::MultiStream);
        core.PlayStage(0);
        _stage = FullStage();
        GameControl::OverrideStage(_stage);
        _runtime->LoadSceneNow("GamePlay");
        Frames(1);
        if (!GameControl::instance) throw std::runtime_error("the play scene has no GameControl");
        FillBoard(boardRows);
        LaunchBalls();
        // Rendered, as the game would: the text and image caches are warm when timing starts.
        for (int i = 0; i < SpreadFrames; ++i) Frame(true);
        // Past three seconds of flight the speed is offered: press it up to the asked speed.
        while (Game().PlaySpeed() < _speed && Game().IsSpeedOffered()) Game().StepPlaySpeed();
        if (Game().PlaySpeed() != _speed)
            throw std::runtime_error("the turn does not run at x" + std::to_string(_speed));
    }

    ~PlayTurn() {
        GameControl::OverrideStage(std::nullopt);
        _runtime.reset();
        GameCore::Core::ResetInstance();
    }

    // One frame with no new input, rendered when `render`; the floor bounce is renewed before it
    // every BounceRenewFrames frames (outside any timing).
    void Frame(bool render) {
        Prepare();
        Step(render);
    }
    // The engine's frame alone (what the benchmarks time).
    void Step(bool render) { _runtime->Frame(FrameSeconds, render ? _renderer.get() : nullptr); }
    // Everything Frame() does before the engine's frame.
    void Prepare() {
        // The bounce lasts 5 s of game time: renewed as often in game time at every speed.
        if (++_frame % (BounceRenewFrames / _speed) == 0) Base().StartBoucingBall();
        _runtime->Input().BeginFrame();
    }
    // The render pass alone.
    void Render() { _runtime->RenderPass(*_renderer); }
    // Writes the last rendered frame as a PNG (a look at what was measured).
    bool SavePng(const std::string& file) { return _renderer->SavePng(file); }
    // Counters of the last rendered frame.
    const Render::FrameStats& RenderStats() const { return _renderer->Stats(); }
    // Runs n frames untimed.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame(false);
    }

    // Ordinary balls alive now.
    static int BallsAlive() { return int(FindGameObjectsWithTag("ball").size()); }
    // Bricks alive now.
    static int BricksAlive() { return int(FindGameObjectsWithTag("brick").size()); }
    // Hits the bricks on the board have taken so far (the same on every run of a build).
    static double HitsTaken() {
        double taken = 0;
        for (GameObject* o : FindGameObjectsWithTag("brick"))
            if (auto* b = o->GetComponent<BrickControl>()) taken += BrickHits - b->HitCounter();
        return taken;
    }
    Runtime& GetRuntime() { return *_runtime; }

private:
    static GameControl& Game() { return *GameControl::instance; }
    static BaseControl& Base() {
        GameObject* floor = Find("Floor");
        BaseControl* b = floor ? floor->GetComponent<BaseControl>() : nullptr;
        if (!b) throw std::runtime_error("the play scene has no BaseControl on \"Floor\"");
        return *b;
    }

    // The stage start draws seven rows from the top slot down; the rows below them are drawn by
    // the same board builder, one cell lower each, until `rows` rows stand on the board.
    void FillBoard(int rows) {
        float lowest = 1e9f, x0 = 1e9f;
        for (const auto& b : Game().ListScrollBrick()) {
            if (!b) continue;
            Vec3 p = b->GetTransform().Position();
            lowest = std::min(lowest, p.y);
            x0 = std::min(x0, p.x);
        }
        const int drawn = GameControl::GridStartRowSize;
        for (int k = drawn; k < rows; ++k)
            Game().DrawRow(_stage, Vec3(x0, lowest - float(k - drawn + 1) * GamePlayLayout::Cell, 0),
                           StageRows - 1 - k % StageRows);
        Frames(1);
        const int expected = 12 * rows;
        if (BricksAlive() != expected)
            throw std::runtime_error("the board holds " + std::to_string(BricksAlive()) + " bricks, not " +
                                     std::to_string(expected));
    }

    // A real shot of 999 balls: the floor turns solid, the finger touches down and lifts (the
    // launcher throws the first ball), then the rest are cloned from the launcher's ball template
    // and shot in a fan of directions, as its stream would, BallsPerFrame per frame.
    void LaunchBalls() {
        GameControl& gc = Game();
        gc.SetMaxBalls(Balls);
        gc.ResetBallStatus();
        Base().StartBoucingBall();

        const Vec3 touch(0, GamePlayLayout::FloorTop + 0.2f, 0);
        Vec2 px = Camera::Main()->WorldToScreenPoint(touch).xy();
        _runtime->Input().BeginFrame();
        _runtime->Input().InjectTouchDown(px);
        _runtime->Frame(FrameSeconds);
        _runtime->Input().BeginFrame();
        _runtime->Input().InjectTouchUp(px);
        _runtime->Frame(FrameSeconds);
        ShooterControl* shooter = Base().CurrentShooter();
        if (!shooter || !shooter->IsThrowingBall()) throw std::runtime_error("the shot did not start");

        const Vec3 launch = shooter->GetTransform().Position();
        const Template ball = shooter->ball;
        int thrown = Balls - gc.BallStored();
        while (gc.BallStored() > 0) {
            for (int i = 0; i < BallsPerFrame && gc.BallStored() > 0; ++i, ++thrown) {
                // Directions fan out between 10 and 170 degrees.
                const float a = 0.1745f + 2.7925f * float((thrown * 37) % Balls) / float(Balls);
                GameObject& b = Instantiate(ball, launch);
                b.SetName(std::to_string(thrown + 1));
                if (auto* bc = b.GetComponent<BallControl>())
                    bc->ShootTo(launch + Vec3(std::cos(a), std::sin(a), 0) * 10.f, &gc, nullptr);
                gc.SetBallStored(gc.BallStored() - 1);
            }
            Frames(1);
        }
        if (BallsAlive() < Balls)
            throw std::runtime_error("only " + std::to_string(BallsAlive()) + " balls are in flight");
    }

    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<Render::Renderer> _renderer;
    GameCore::Stage _stage = GameCore::Stage(1, 12, 1, 0, 0, 0);
    int _frame = 0;
    int _speed = 1;
};

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Renderer counters summed over the measured frames.
struct RenderTotals {
    double spriteDraws = 0, textDraws = 0, variantsBuilt = 0, textsBuilt = 0;
    void Add(const Render::FrameStats& s) {
        spriteDraws += s.spriteDraws, textDraws += s.textDraws;
        variantsBuilt += s.variantsBuilt, textsBuilt += s.textsBuilt;
    }
};

// Median, p99 and the extremes of the samples as counters (milliseconds), the state of the board
// after the last frame, and the renderer's work per frame.
void Report(benchmark::State& state, std::vector<double> samples, int minBalls, PlayTurn& turn,
            const RenderTotals& totals) {
    const double frames = double(samples.size());
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = samples.back();
    state.counters["balls_min"] = minBalls;
    state.counters["bricks"] = PlayTurn::BricksAlive();
    state.counters["hits_taken"] = PlayTurn::HitsTaken();
    state.counters["errors"] = turn.GetRuntime().CallbackErrors();
    if (totals.spriteDraws > 0) {
        state.counters["sprites/f"] = totals.spriteDraws / frames;
        state.counters["texts/f"] = totals.textDraws / frames;
        state.counters["variants_built/f"] = totals.variantsBuilt / frames;
        state.counters["texts_built/f"] = totals.textsBuilt / frames;
    }
}

enum class Part { Frame, Simulation, Render };

void Measure(benchmark::State& state, Part part, int speed = 1) {
    std::unique_ptr<PlayTurn> turn;
    try {
        turn = std::make_unique<PlayTurn>(int(state.range(0)), speed);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    std::vector<double> samples;
    samples.reserve(MeasuredFrames);
    int minBalls = Balls;
    RenderTotals totals;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Clock::time_point t0, t1;
        if (part == Part::Render) {
            turn->Frame(false);
            t0 = Clock::now();
            turn->Render();
            t1 = Clock::now();
        } else {
            turn->Prepare();
            t0 = Clock::now();
            turn->Step(part == Part::Frame);
            t1 = Clock::now();
        }
        samples.push_back(Ms(t1 - t0));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        minBalls = std::min(minBalls, PlayTurn::BallsAlive());
        if (GameControl::instance && GameControl::instance->PlaySpeed() != speed) {
            state.SkipWithError("the play speed changed during the run");
            return;
        }
        if (part != Part::Simulation) totals.Add(turn->RenderStats());
    }
    Report(state, std::move(samples), minBalls, *turn, totals);
    // A look at what was measured (see the top of the file).
    if (const char* prefix = std::getenv("BV_GAME_BENCH_PNG"); prefix && part != Part::Simulation) {
        std::string name =
            std::string(part == Part::Frame ? (speed > 1 ? "frame_x4_" : "frame_") : "render_") +
            std::to_string(state.range(0));
        turn->SavePng(std::string(prefix) + name + ".png");
    }
}

void BM_PlayFrame(benchmark::State& state) {
    Measure(state, Part::Frame);
}
void BM_PlaySimulation(benchmark::State& state) {
    Measure(state, Part::Simulation);
}
void BM_PlayRender(benchmark::State& state) {
    Measure(state, Part::Render);
}
void BM_PlayFrameX4(benchmark::State& state) {
    Measure(state, Part::Frame, 4);
}

#define BV_PLAY_BENCH(fn)            \
    BENCHMARK(fn)                    \
        ->Arg(10)                    \
        ->Arg(14)                    \
        ->Iterations(MeasuredFrames) \
        ->UseManualTime()            \
        ->Unit(benchmark::kMillisecond)
BV_PLAY_BENCH(BM_PlayFrame);
BV_PLAY_BENCH(BM_PlaySimulation);
BV_PLAY_BENCH(BM_PlayRender);
BV_PLAY_BENCH(BM_PlayFrameX4);

}  // namespace

BENCHMARK_MAIN();
