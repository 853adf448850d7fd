// RewardedPauseBench.cpp — the wall time from a tap on the extra-balls offer to play going on,
// with an ad server that accepts every connection and never answers. The play scene is opened
// fresh for each run (so the banner and interstitial loads of its start are in flight), the offer
// is taken `tap` frames in, and frames are paced at real time: the http provider's time-outs and
// the manager's own limit are both real seconds here.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "AdManager.h"
#include "GameCore/Core.h"
#include "HttpProvider.h"
#include "ScratchDataDir.h"
#include "SilentAdServer.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "io/Application.h"
#include "scenes/GamePlayScene.h"
#include "ui/UI.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds play stays held after a tap on the offer `tap` frames into a fresh play scene.
double HeldSeconds(int tap) {
    SilentAdServer server;
    Ads::HttpProvider::Options options;
    options.server = server.Address();  // default time-outs
    Ads::AdManager::UseProvider(std::make_shared<Ads::HttpProvider>(options));
    Engine::Io::SetReachabilityOverride(Engine::Io::Reachability::ReachableViaLocalAreaNetwork);
    auto runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.seed = 1});
    GameCore::Core& core = GameCore::Core::Instance();
    core.SetGameStages(GameCore::GameModeType::OneBall);
    core.PlayStage(0);
    GameCore::Stage stage(1, 12, 7, 0, 0, 0);  // bricks far from the end line
    for (int c = 0; c < 12; c += 3) {
        stage.brick(0, c) = 1;
        stage.hit(0, c) = 50;
    }
    GameControl::OverrideStage(stage);
    runtime->LoadSceneNow("GamePlay");
    Clock::time_point next = Clock::now();
    auto frame = [&] {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        runtime->Input().BeginFrame();
        runtime->Frame(1.f / 60.f);
    };
    for (int i = 0; i < tap; ++i) frame();
    GameControl& gc = *GameControl::instance;
    gc.SetRewardVisible(true);
    const Clock::time_point tapped = Clock::now();
    gc.ButtonReward->OnClick().Invoke();
    for (int i = 0; i < 60 * 60 && gc.ActivePanel() != GameControl::PanelType::None; ++i) frame();
    const double held = std::chrono::duration<double>(Clock::now() - tapped).count();
    GameControl::OverrideStage(std::nullopt);
    Ads::AdManager::ResetInstance();
    runtime.reset();
    GameCore::Core::ResetInstance();
    Engine::Io::SetReachabilityOverride(std::nullopt);
    return held;
}

void BM_OfferHeldBySilentAdServer(benchmark::State& state) {
    ScratchData::UseScratchDataDir("bv_ads_bench_");
    Engine::RegisterScene("GamePlay", BuildGamePlayScene);
    for (auto _ : state) state.SetIterationTime(HeldSeconds(int(state.range(0))));
}

}  // namespace

// The tap frame: at once, half a second in, two and five seconds in.
BENCHMARK(BM_OfferHeldBySilentAdServer)
    ->Arg(2)
    ->Arg(30)
    ->Arg(120)
    ->Arg(300)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
