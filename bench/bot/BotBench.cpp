// The bot's costs.
//   BM_ChooseAim   one AimPolicy::ChooseAim on the last MultiStream stage's opening board, by the
//                  default policy (0) and the human one (1)
//                  (the densest board of the sets). Goal: under 1 ms.
//   BM_BotGame     a whole headless bot game, no render pass: MultiStream stage 1 (arguments 1, 1)
//                  and an ordinary mid-set stage, OneBall stage 50 (0, 50); the counter
//                  "frames/s" against 60 real frames a second. Goal: over 20 × real time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameCore/Core.h"
#include "board/GameControl.h"
#include "bot/AimPolicy.h"
#include "bot/BotBoard.h"
#include "bot/BotPlayer.h"
#include "core/Engine.h"
#include "io/Application.h"
#include "platform/Random.h"
#include "scenes/GamePlayScene.h"

using namespace Engine;

namespace {

constexpr float FrameSeconds = 1.f / 60.f;

// Call before OpenStage in each benchmark. The static initialiser makes the directory once per
// process, and the process id in its name keeps simultaneous runs apart.
void Prepare() {
    static const std::filesystem::path dataDir = [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("bv_bot_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    ::setenv("BRICKVOLLEY_DATA_DIR", dataDir.c_str(), 1);
    RegisterScene("GamePlay", BuildGamePlayScene);
}

// Index counts from 0. The stage is chosen on the Core here, but the caller still has to load the
// scene, and must keep the returned Runtime while it runs frames.
std::unique_ptr<Runtime> OpenStage(GameCore::GameModeType mode, int index, uint64_t seed) {
    RuntimeOptions options;
    options.seed = seed;
    auto rt = std::make_unique<Runtime>(options);
    GameCore::Core& core = GameCore::Core::Instance();
    core.SetGameStages(mode);
    core.PlayStage(index);
    return rt;
}

void BM_ChooseAim(benchmark::State& state) {
    Prepare();
    {
        auto rt = OpenStage(
            GameCore::GameModeType::MultiStream,
            int(GameCore::Core::Instance().StagesOf(GameCore::GameModeType::MultiStream).size()) - 1, 1);
        rt->LoadSceneNow("GamePlay");
        // Five untimed frames run before the board is read.
        for (int i = 0; i < 5; ++i) {
            rt->Input().BeginFrame();
            rt->Frame(FrameSeconds);
        }
        BotBoard board;
        if (!ReadBotBoard(board)) {
            state.SkipWithError("no play scene");
            return;
        }
        AimPolicy policy(state.range(0) == 1 ? BotPolicy::Human : BotPolicy::Default);
        Random random(1);
        // Each iteration gets the same board, while the generator carries on from seed 1, so its
        // state can differ from call to call.
        for (auto _ : state) benchmark::DoNotOptimize(policy.ChooseAim(board, random));
        state.counters["bricks"] = double(board.bricks.size());
    }
    // The block above has already destroyed the Runtime, so the Core is reset after it, as in
    // BM_BotGame.
    GameCore::Core::ResetInstance();
}
BENCHMARK(BM_ChooseAim)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BotGame(benchmark::State& state) {
    Prepare();
    double frames = 0;
    int won = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        // Arguments (0, 50) give OneBall index 49. Each further game takes the next seed, starting
        // from 1.
        auto rt =
            OpenStage(state.range(0) ? GameCore::GameModeType::MultiStream : GameCore::GameModeType::OneBall,
                      int(state.range(1)) - 1, seed++);
        BotOptions options;
        BotPlayer& bot = StartBot(options);
        Ref<BotPlayer> ref(&bot);
        rt->LoadSceneNow("GamePlay");
        // A request left from the previous game would end this one at frame 0.
        Io::ResetQuitRequest();
        uint64_t f = 0;
        // The cap ends a game that never asks to quit; its frames still count.
        for (; f < BotMaxFrames && !Io::QuitRequested(); ++f) {
            rt->Input().BeginFrame();
            rt->Frame(FrameSeconds);
        }
        frames += double(f);
        won += ref && ref->Result().won ? 1 : 0;
        // Without this explicit reset the Runtime would outlive the Core's reset, being destroyed
        // only at the end of the iteration.
        rt.reset();
        GameCore::Core::ResetInstance();
    }
    // A rate over the timed loop, setup and teardown included: the goal of 20 × 60 means above
    // 1200.
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["won"] = double(won);
}
BENCHMARK(BM_BotGame)->Args({1, 1})->Args({0, 50})->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
