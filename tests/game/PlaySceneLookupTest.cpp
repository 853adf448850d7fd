// PlaySceneLookupTest.cpp — a play scene whose builder lost an object the play cannot do without
// fails its headless run (exit status 3) with an error naming the object, where it used to pass
// with a warning; the intact scene runs clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdManager.h"
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "ScratchDataDir.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "core/Host.h"
#include "platform/Log.h"
#include "scenes/GamePlayScene.h"

namespace {

// The name the broken builder gives the object instead of its own (empty: the scene is intact).
std::string g_lost;

void BuildBrokenPlayScene(Engine::Scene& scene) {
    BuildGamePlayScene(scene);
    if (g_lost.empty()) return;
    Engine::GameObject* o = Engine::Find(g_lost);
    ASSERT_NE(o, nullptr) << g_lost << " is not in the play scene";
    o->SetName(g_lost + "Misspelt");
}

TEST(PlaySceneLookup, AMissingRequiredObjectFailsTheHeadlessRunAndIsNamed) {
    ScratchData::UseScratchDataDir("bv_game_tests_");
    Engine::RegisterScene(SceneNames::GamePlay, BuildBrokenPlayScene);
    std::vector<std::string> errors;
    Engine::SetLogSink([&errors](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Error) errors.emplace_back(line);
    });
    const std::vector<std::string> lost = {"",
                                           ObjectNames::Floor,
                                           ObjectNames::Canvas,
                                           ObjectNames::AudioWin,
                                           ObjectNames::BallCounter,
                                           ObjectNames::PanelPause,
                                           ObjectNames::ImageStarGlow[1]};
    for (const std::string& name : lost) {
        SCOPED_TRACE(name.empty() ? "the intact scene" : name);
        g_lost = name;
        errors.clear();
        GameCore::Core& core = GameCore::Core::Instance();
        core.SetGameStages(GameCore::GameModeType::OneBall);
        core.PlayStage(0);
        int status = -1;
        {
            Engine::EngineOptions o;
            o.headless = true;
            o.frames = 3;
            Engine::HeadlessHost host(o);
            status = host.Run(SceneNames::GamePlay);
            Ads::AdManager::ResetInstance();
        }
        GameControl::ResetSession();
        GameCore::Core::ResetInstance();
        if (name.empty()) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        EXPECT_EQ(status, Engine::HeadlessErrorStatus);
        const std::string expected = "GameControl: scene object \"" + name + "\"";
        bool named = false;
        for (const std::string& e : errors) named = named || e.find(expected) != std::string::npos;
        EXPECT_TRUE(named) << "no error names " << name;
    }
    Engine::SetLogSink(nullptr);
    g_lost.clear();
}

}  // namespace
