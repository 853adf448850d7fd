// PlaySceneFixture.h — the real "GamePlay" scene, headless and seeded, for the game's tests: one
// Runtime per test, the player database in a throw-away folder, a stage of the test's own when it
// needs one, and frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AdManager.h"
#include "GameCore/Core.h"
#include "ScratchDataDir.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "scenes/GamePlayScene.h"

// A 12-column stage of `height` rows with nothing in it.
inline GameCore::Stage EmptyStage(int height) {
    return GameCore::Stage(1, 12, height, 0, 0, 0);
}
// Puts a brick of `value` with `hits` at row, col.
inline void PutBrick(GameCore::Stage& s, int row, int col, int value, int hits) {
    s.brick(row, col) = value;
    s.hit(row, col) = hits;
}

class PlaySceneFixture : public ::testing::Test {
protected:
    using Mode = GameControl::GameModeType;
    static constexpr float FrameSeconds = 1.f / 60.f;

    void SetUp() override {
        ScratchData::UseScratchDataDir("bv_game_tests_");
        Engine::RegisterScene("GamePlay", BuildGamePlayScene);
    }

    void TearDown() override {
        // Nothing a test asked of the play session (a stage, thresholds, a resume, unsaved
        // results) reaches the next test.
        GameControl::ResetSession();
        if (_runtime) {
            EXPECT_EQ(_runtime->CallbackErrors(), 0) << _runtime->LastCallbackError();
        }
        // The adverts on screen go while the engine that shows them is still there.
        Ads::AdManager::ResetInstance();
        _runtime.reset();
        GameCore::Core::ResetInstance();
    }

    // Opens the play scene on a 0-based stage of a mode (or on `stage` instead of the set's) and
    // runs its first frame.
    GameControl& OpenPlay(Mode mode, int stageIndex = 0, std::optional<GameCore::Stage> stage = std::nullopt,
                          uint64_t seed = 1234) {
        Engine::RuntimeOptions options;
        options.seed = seed;
        _runtime = std::make_unique<Engine::Runtime>(options);
        GameCore::Core& core = GameCore::Core::Instance();
        core.SetGameStages(mode);
        core.PlayStage(stageIndex);
        GameControl::OverrideStage(std::move(stage));
        _runtime->LoadSceneNow("GamePlay");
        Frames(1);
        EXPECT_TRUE(GameControl::instance) << "the play scene has no GameControl";
        return *GameControl::instance;
    }

    // Runs n frames with no new input, drawn with `renderer` when one is given.
    void Frames(int n, Engine::Render::Renderer* renderer = nullptr) {
        for (int i = 0; i < n; ++i) {
            _runtime->Input().BeginFrame();
            _runtime->Frame(FrameSeconds, renderer);
        }
    }

    std::unique_ptr<Engine::Runtime> _runtime;
};
