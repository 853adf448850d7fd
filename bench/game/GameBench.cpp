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
// end line (the balls fly in one cell). Goals: 999 balls at 14 rows, median at most 1.6 ms, and
// at x4 at most 2.5 ms, on one core (run it under `taskset -c 3`; cpu_median_ms is the same in the
// thread's CPU time, for a loaded machine); every frame inside a 60 Hz frame (16.7 ms).
// BV_GAME_BENCH_PNG=prefix saves the last rendered frame of each benchmark as prefix<part>_<rows>.png.
#include <benchmark/benchmark.h>

#include <time.h>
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

#include "FrameTimes.h"
#include "PlayBench.h"

namespace {

using namespace Engine;
using namespace PlayBench;

constexpr int MeasuredFrames = 480;  // frames timed per benchmark

// The play scene of one benchmark, from the first frame to the measured ones.
class PlayTurn : public PlayRun {
public:
    explicit PlayTurn(int boardRows, int speed = 1) : PlayRun("bv_game_bench_") {
        _speed = speed;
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

    // One frame with no new input, rendered when `render`; the floor bounce is renewed before it
    // every BounceRenewFrames frames (outside any timing).
    void Frame(bool render) {
        Prepare();
        Step(render);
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
    static double HitsTaken() { return double(PlayBench::HitsTaken()); }

private:
    // The seven rows of the stage start and more below, until `rows` rows stand on the board.
    void FillBoard(int rows) {
        DrawRowsDown(rows);
        Frames(1);
        const int expected = 12 * rows;
        if (BricksAlive() != expected)
            throw std::runtime_error("the board holds " + std::to_string(BricksAlive()) + " bricks, not " +
                                     std::to_string(expected));
    }

    // A real shot of 999 balls: the first from the launcher, the rest cloned and shot in a fan.
    void LaunchBalls() {
        ShooterControl* shooter = TouchAndLift();
        if (!shooter || !shooter->IsThrowingBall()) throw std::runtime_error("the shot did not start");
        ThrowFan(*shooter, true, [this] { Frames(1); });
        if (BallsAlive() < Balls)
            throw std::runtime_error("only " + std::to_string(BallsAlive()) + " balls are in flight");
    }
};

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time this thread has used, in milliseconds.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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
    FrameTimeCounters(state, samples);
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
    std::vector<double> samples, cpuSamples;
    samples.reserve(MeasuredFrames);
    cpuSamples.reserve(MeasuredFrames);
    int minBalls = Balls;
    RenderTotals totals;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Clock::time_point t0, t1;
        double c0 = 0, c1 = 0;
        if (part == Part::Render) {
            turn->Frame(false);
            t0 = Clock::now(), c0 = ThreadCpuMs();
            turn->Render();
            t1 = Clock::now(), c1 = ThreadCpuMs();
        } else {
            turn->Prepare();
            t0 = Clock::now(), c0 = ThreadCpuMs();
            turn->Step(part == Part::Frame);
            t1 = Clock::now(), c1 = ThreadCpuMs();
        }
        samples.push_back(Ms(t1 - t0));
        cpuSamples.push_back(c1 - c0);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        minBalls = std::min(minBalls, PlayTurn::BallsAlive());
        if (GameControl::instance && GameControl::instance->PlaySpeed() != speed) {
            state.SkipWithError("the play speed changed during the run");
            return;
        }
        if (part != Part::Simulation) totals.Add(turn->RenderStats());
    }
    Report(state, std::move(samples), minBalls, *turn, totals);
    // The same frames in this thread's CPU time: on a loaded machine, without the time the frame
    // waited for the core.
    std::sort(cpuSamples.begin(), cpuSamples.end());
    state.counters["cpu_median_ms"] = cpuSamples[cpuSamples.size() / 2];
    state.counters["cpu_p99_ms"] = cpuSamples[std::min(cpuSamples.size() - 1, cpuSamples.size() * 99 / 100)];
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
