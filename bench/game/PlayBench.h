// PlayBench.h — what the play-frame benchmarks share: the real "GamePlay" scene, headless, seeded
// (1) and drawing into a 540 x 960 offscreen surface, on a MultiStream stage of full rows whose
// bricks are too strong to break while we measure; the board filled down to a number of rows; and
// a real shot of MaxBallLimit balls thrown in a fan. Each benchmark's turn derives from PlayRun and
// decides how it steps its frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "GameCore/Core.h"
#include "ScratchDataDir.h"
#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "aim/ShooterControl.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "pieces/BrickControl.h"
#include "platform/Paths.h"
#include "scenes/GamePlayScene.h"

namespace PlayBench {

constexpr float FrameSeconds = 1.f / 60.f;
constexpr int Balls = GameControl::MaxBallLimit;
constexpr int BallsPerFrame = 50;       // clones per frame while the balls come in
constexpr int SpreadFrames = 240;       // frames for the balls to fill the band before we measure
constexpr int BounceRenewFrames = 120;  // the floor bounce is renewed this often (it lasts 5 s)
constexpr int BrickHits = 99999;        // no brick breaks during a run
constexpr int StageRows = 15;

// A 12 x 15 stage with a brick in every cell, colours by row.
inline GameCore::Stage FullStage() {
    GameCore::Stage s(1, 12, StageRows, 0, 0, 0);
    for (int r = 0; r < StageRows; ++r)
        for (int c = 0; c < 12; ++c) {
            s.brick(r, c) = 1 + r % 10;
            s.hit(r, c) = BrickHits;
        }
    return s;
}

// Hits the bricks on the board have taken so far (the same on every run of a build).
inline long long HitsTaken() {
    long long taken = 0;
    for (Engine::GameObject* o : Engine::FindGameObjectsWithTag("brick"))
        if (auto* b = o->GetComponent<BrickControl>()) taken += BrickHits - b->HitCounter();
    return taken;
}

// The play scene of one benchmark, loaded on the full stage (not a frame run yet).
class PlayRun {
public:
    // dataPrefix names the benchmark's throw-away data folder.
    explicit PlayRun(const std::string& dataPrefix) {
        ScratchData::UseScratchDataDir(dataPrefix);
        Engine::RegisterScene("GamePlay", BuildGamePlayScene);
        Engine::RuntimeOptions options;
        options.seed = 1;
        _runtime = std::make_unique<Engine::Runtime>(options);
        _renderer = Engine::Render::Renderer::Offscreen(540, 960);
        _renderer->SetFontFolder(Engine::ResourceRoot() / "fonts");
        GameCore::Core& core = GameCore::Core::Instance();
        core.SetGameStages(GameCore::GameModeType::MultiStream);
        core.PlayStage(0);
        _stage = FullStage();
        GameControl::OverrideStage(_stage);
        _runtime->LoadSceneNow("GamePlay");
    }
    ~PlayRun() {
        GameControl::OverrideStage(std::nullopt);
        _runtime.reset();
        GameCore::Core::ResetInstance();
    }
    PlayRun(const PlayRun&) = delete;
    PlayRun& operator=(const PlayRun&) = delete;

    // The engine's frame alone (what the benchmarks time), rendered when `render`.
    void Step(bool render) { _runtime->Frame(FrameSeconds, render ? _renderer.get() : nullptr); }
    // Before the timed part of a frame: input, and the floor bounce renewed every
    // BounceRenewFrames frames.
    void Prepare() {
        // The bounce lasts 5 s of game time: renewed as often in game time at every speed.
        if (++_frame % (BounceRenewFrames / _speed) == 0) Base().StartBoucingBall();
        _runtime->Input().BeginFrame();
    }
    Engine::Runtime& GetRuntime() { return *_runtime; }

protected:
    static GameControl& Game() { return *GameControl::instance; }
    static BaseControl& Base() {
        Engine::GameObject* floor = Engine::Find("Floor");
        BaseControl* b = floor ? floor->GetComponent<BaseControl>() : nullptr;
        if (!b) throw std::runtime_error("the play scene has no BaseControl on \"Floor\"");
        return *b;
    }

    // The stage start draws seven rows from the top slot down; the rows below them are drawn by
    // the same board builder, one cell lower each, until `rows` rows stand on the board.
    void DrawRowsDown(int rows) {
        float lowest = 1e9f, x0 = 1e9f;
        for (const auto& b : Game().ListScrollBrick()) {
            if (!b) continue;
            Engine::Vec3 p = b->GetTransform().Position();
            lowest = std::min(lowest, p.y);
            x0 = std::min(x0, p.x);
        }
        const int drawn = GameControl::GridStartRowSize;
        for (int k = drawn; k < rows; ++k)
            Game().DrawRow(_stage, Engine::Vec3(x0, lowest - float(k - drawn + 1) * GamePlayLayout::Cell, 0),
                           StageRows - 1 - k % StageRows);
    }

    // The start of a real shot: the floor turns solid, the finger touches down and lifts (the
    // launcher throws the first ball). The launcher, or null when there is none.
    ShooterControl* TouchAndLift() {
        GameControl& gc = Game();
        gc.SetMaxBalls(Balls);
        gc.ResetBallStatus();
        Base().StartBoucingBall();
        const Engine::Vec3 touch(0, GamePlayLayout::FloorTop + 0.2f, 0);
        Engine::Vec2 px = Engine::Camera::Main()->WorldToScreenPoint(touch).xy();
        _runtime->Input().BeginFrame();
        _runtime->Input().InjectTouchDown(px);
        Step(false);
        _runtime->Input().BeginFrame();
        _runtime->Input().InjectTouchUp(px);
        Step(false);
        return Base().CurrentShooter();
    }

    // The rest of the shot: clones of the launcher's ball template shot in a fan of directions, as
    // its stream would, BallsPerFrame per frame; named by their number when `named`; nextFrame()
    // runs a frame after each batch.
    template <class NextFrame>
    void ThrowFan(ShooterControl& shooter, bool named, NextFrame nextFrame) {
        GameControl& gc = Game();
        const Engine::Vec3 launch = shooter.GetTransform().Position();
        const Engine::Template ball = shooter.ball;
        int thrown = Balls - gc.BallStored();
        while (gc.BallStored() > 0) {
            for (int i = 0; i < BallsPerFrame && gc.BallStored() > 0; ++i, ++thrown) {
                // Directions fan out between 10 and 170 degrees.
                const float a = 0.1745f + 2.7925f * float((thrown * 37) % Balls) / float(Balls);
                Engine::GameObject& b = Engine::Instantiate(ball, launch);
                if (named) b.SetName(std::to_string(thrown + 1));
                if (auto* bc = b.GetComponent<BallControl>())
                    bc->ShootTo(launch + Engine::Vec3(std::cos(a), std::sin(a), 0) * 10.f, &gc, nullptr);
                gc.SetBallStored(gc.BallStored() - 1);
            }
            nextFrame();
        }
    }

    std::unique_ptr<Engine::Runtime> _runtime;
    std::unique_ptr<Engine::Render::Renderer> _renderer;
    GameCore::Stage _stage = GameCore::Stage(1, 12, 1, 0, 0, 0);
    int _frame = 0;
    int _speed = 1;  // the turn's play speed (x1, x2, x4): game time runs this much faster
};

}  // namespace PlayBench
