// bv_power_bench — the cost of play frames with the power-up effects at work: the real "GamePlay"
// scene, headless and seeded, ten full rows of bricks too strong to break, 999 ordinary balls in
// the band under them (the floor bounce keeps them in flight), and every turn (60 frames) ten
// multi-balls, a cross laser and an explosion at seeded cells of the board.
//
//   BM_PowerFrame       Runtime::Frame(1/60 s) with the render pass into the 540 x 960 surface
//   BM_PowerSimulation  the same frame without the render pass
// Counters: median_ms and p99_ms of the frames (the effects are fired inside the timed frame);
// allocs_quiet, the median allocations of a frame without a new effect; allocs_create, those of
// cloning the turn's effects; allocs_effect, those of the engine frame in which the beam and the
// blast hit; bricks_hit_effect, the bricks they hit; allocs_per_brick = (allocs_effect -
// allocs_quiet) / bricks hit, to compare with allocs_plain_hit, what one BrickControl::Hit costs by
// itself, whoever deals the hit; allocs_after_effect, the extra allocations of the frame after
// the effect frame (the beam and the blast still cover their bricks; 0 means nothing per brick
// per frame); built_per_frame and
// built_per_effect, the images the renderer had to build (cache misses) per frame and per frame
// in which a beam and a blast appear; balls, those in flight at the end.
// Goal: median at most 4 ms and p99 at most 6 ms on one core (run it under `taskset -c 3`).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "PlayBench.h"
#include "pieces/ItemEffects.h"
#include "pieces/PowerTemplates.h"
#include "platform/Random.h"

// Every allocation of the process is counted (the benchmark reads differences). g++ takes the
// malloc / free pair of these replacements for a mismatch once they are inlined; they are not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace Engine;
using namespace PlayBench;

constexpr int MeasuredFrames = 600;
constexpr int TurnFrames = 60;  // effects fire once per turn
constexpr int BoardRows = 10;   // slots 14 down to 5: the balls fly in the five slots below

class PowerTurn : public PlayRun {
public:
    PowerTurn() : PlayRun("bv_power_bench_") {
        Step(false);
        if (!GameControl::instance) throw std::runtime_error("the play scene has no GameControl");
        _templates = MakePowerTemplates();
        DrawRowsDown(BoardRows);
        Step(false);
        LaunchBalls();
        for (int i = 0; i < SpreadFrames; ++i) Frame(true);
    }

    // True when this frame fires the turn's effects.
    bool EffectFrame() const { return _frame % TurnFrames == 0; }
    // The turn's effects, as the items would fire them: a cross laser and an explosion on board
    // cells, ten multi-balls from a cell of the free band.
    void FireEffects() {
        Random& rnd = Random::Shared();
        auto cell = [](int c, int k) {
            return Vec3(GamePlayLayout::ColumnX(c), GamePlayLayout::SlotY(k), 0);
        };
        ItemEffects::FireLaser(_templates.LaserBeam, cell(rnd.Range(0, 12), rnd.Range(5, 15)), 3, _laser);
        ItemEffects::BlowUp(_templates.Explosion, cell(rnd.Range(0, 12), rnd.Range(5, 15)));
    }
    // True when this frame releases the turn's multi-balls (half a turn after the beam and blast,
    // so that each kind's frame is measured on its own).
    bool MultiBallFrame() const { return _frame % TurnFrames == TurnFrames / 2; }
    // Ten multi-balls from a cell of the free band. The floor stays solid here (it keeps the 999
    // balls up), so no multi-ball ever lands: the last turn's ten go as the new ten come, as they
    // would have landed in a real turn.
    void FireMultiBalls() {
        Random& rnd = Random::Shared();
        for (GameObject* o : FindGameObjectsWithTag("multiball")) Destroy(o);
        ItemEffects::ReleaseMultiBalls(_templates.MultiBall, Vec3(GamePlayLayout::ColumnX(rnd.Range(0, 12)),
                                                                  GamePlayLayout::SlotY(rnd.Range(1, 4)), 0));
    }
    void Frame(bool render) {
        Prepare();
        if (EffectFrame()) FireEffects();
        if (MultiBallFrame()) FireMultiBalls();
        Step(render);
    }
    static long long HitsTaken() { return PlayBench::HitsTaken(); }
    // Images the renderer built in the last frame (cache misses).
    int VariantsBuilt() const { return _renderer->Stats().variantsBuilt; }
    // Allocations of one BrickControl::Hit on its own (its flash routine and its number), measured
    // on 60 bricks: what any hit costs, whoever deals it.
    static double AllocationsPerPlainHit() {
        std::vector<BrickControl*> bricks;
        for (GameObject* o : FindGameObjectsWithTag("brick"))
            if (auto* b = o->GetComponent<BrickControl>(); b && bricks.size() < 60) bricks.push_back(b);
        const long long a0 = g_allocations.load();
        for (BrickControl* b : bricks) b->Hit(1);
        return bricks.empty() ? 0 : double(g_allocations.load() - a0) / double(bricks.size());
    }

private:
    void LaunchBalls() {
        ShooterControl* shooter = TouchAndLift();
        if (!shooter) throw std::runtime_error("the shot did not start");
        ThrowFan(*shooter, false, [this] {
            Prepare();
            Step(false);
        });
    }

    PowerTemplates _templates;
    Ref<GameObject> _laser;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Measure(benchmark::State& state, bool render) {
    std::unique_ptr<PowerTurn> turn;
    try {
        turn = std::make_unique<PowerTurn>();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    using Clock = std::chrono::steady_clock;
    const double plainHit = PowerTurn::AllocationsPerPlainHit();
    std::vector<double> samples, quietAllocs, effectAllocs, effectBricks, createAllocs;
    double builtEffect = 0, builtAll = 0;
    int effectFrames = 0;
    std::vector<double> afterEffectAllocs;
    bool lastWasEffect = false;
    samples.reserve(MeasuredFrames);
    for (auto _ : state) {
        turn->Prepare();
        const bool effect = turn->EffectFrame();
        const long long hits0 = effect ? PowerTurn::HitsTaken() : 0;
        const long long a0 = g_allocations.load();
        const Clock::time_point t0 = Clock::now();
        if (effect) turn->FireEffects();
        if (turn->MultiBallFrame()) turn->FireMultiBalls();
        const long long created = g_allocations.load() - a0;
        turn->Step(render);
        // The beam and the blast hit at the first physics step after they appear: this frame.
        const Clock::time_point t1 = Clock::now();
        const long long allocs = g_allocations.load() - a0 - created;
        samples.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (render) {
            builtAll += turn->VariantsBuilt();
            if (effect) builtEffect += turn->VariantsBuilt();
        }
        if (effect) {
            ++effectFrames;
            createAllocs.push_back(double(created));
            effectAllocs.push_back(double(allocs));
            // Laser hits are 15 each, blast hits 1000: count bricks, not hits.
            const long long taken = PowerTurn::HitsTaken() - hits0;
            effectBricks.push_back(double(taken / 1000 + (taken % 1000) / 15));
        } else if (lastWasEffect) {
            afterEffectAllocs.push_back(double(allocs));
        } else if (!turn->MultiBallFrame()) {
            quietAllocs.push_back(double(allocs));
        }
        lastWasEffect = effect;
    }
    std::vector<double> sorted = samples;
    FrameTimeCounters(state, sorted);
    const double quiet = Median(quietAllocs), eff = Median(effectAllocs), bricks = Median(effectBricks);
    state.counters["allocs_quiet"] = quiet;
    state.counters["allocs_effect"] = eff;
    state.counters["bricks_hit_effect"] = bricks;
    state.counters["allocs_create"] = Median(createAllocs);
    state.counters["allocs_per_brick"] = bricks > 0 ? (eff - quiet) / bricks : 0;
    state.counters["allocs_plain_hit"] = plainHit;
    state.counters["allocs_after_effect"] = Median(afterEffectAllocs) - quiet;
    state.counters["built_per_frame"] = builtAll / double(samples.size());
    state.counters["built_per_effect"] = effectFrames ? builtEffect / effectFrames : 0;
    state.counters["balls"] = double(FindGameObjectsWithTag("ball").size());
    state.counters["errors"] = turn->GetRuntime().CallbackErrors();
}

void BM_PowerFrame(benchmark::State& state) {
    Measure(state, true);
}
void BM_PowerSimulation(benchmark::State& state) {
    Measure(state, false);
}

BENCHMARK(BM_PowerFrame)->Iterations(MeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerSimulation)->Iterations(MeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
