// ResumeTestSupport.h — shared pieces of the resume tests: a throw-away save folder, a headless
// play scene on it, and the child-process entry of the kill test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AdManager.h"
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MenuScenes.h"

namespace ResumeTest {

// A save folder of its own for one test (removed at the end), set as BRICKVOLLEY_DATA_DIR.
class DataDir {
public:
    explicit DataDir(const std::string& tag) {
        _path =
            std::filesystem::temp_directory_path() / ("bv_resume_" + std::to_string(::getpid()) + "_" + tag);
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
        ::setenv("BRICKVOLLEY_DATA_DIR", _path.c_str(), 1);
    }
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A headless runtime with the game's scenes registered.
class Play {
public:
    explicit Play(uint64_t seed = 77) {
        Engine::RegisterScene(SceneNames::GamePlay, BuildGamePlayScene);
        Engine::RegisterScene(SceneNames::SelectGameMode, BuildSelectGameModeScene);
        Engine::RegisterScene(SceneNames::StageMenu, BuildStageMenuScene);
        Engine::RuntimeOptions options;
        options.seed = seed;
        runtime = std::make_unique<Engine::Runtime>(options);
    }
    ~Play() {
        Ads::AdManager::ResetInstance();
        runtime.reset();
        GameControl::ResetSession();
        GameCore::Core::ResetInstance();
    }
    // Opens the play scene on a 0-based stage of a mode and runs its first frame.
    GameControl& Open(GameCore::GameModeType mode, int stage) {
        GameCore::Core& core = GameCore::Core::Instance();
        core.SetGameStages(mode);
        core.PlayStage(stage);
        runtime->LoadSceneNow(SceneNames::GamePlay);
        Frames(1);
        return *GameControl::instance;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Input().BeginFrame();
            runtime->Frame(1.f / 60.f);
        }
    }
    // Ends the turn as if every ball had come back.
    static void EndTurn(GameControl& gc) {
        gc.SetBallStored(0);
        gc.SetBallReturned(gc.MaxBalls());
    }

    std::unique_ptr<Engine::Runtime> runtime;
};

// Frames the first star's opening fill takes (a stage counts that star when it ends, resumed or
// not): the star count compares after it.
inline constexpr int OpeningStarFrames = 90;

// The board without the random source: the first frame after a resume may draw from it (the
// reward roll), so tests compare the source separately where it matters.
inline GameCore::SavedGameState Board(GameCore::SavedGameState s) {
    s.random = {1, 0, 0, 0};
    return s;
}

// The kill test's child: plays the mode named in the environment until it is killed.
int RunKilledGame();

}  // namespace ResumeTest
