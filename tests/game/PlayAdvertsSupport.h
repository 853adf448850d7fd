// PlayAdvertsSupport.h — the play scene with the AdManager over scripted adverts, the network
// pinned, and small helpers to wait for the manager and to read UI rectangles in world units.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "AdManager.h"
#include "PlaySceneFixture.h"
#include "ScriptedProvider.h"
#include "board/PanelControl.h"
#include "io/Application.h"
#include "ui/UI.h"

class PlayAdvertsFixture : public PlaySceneFixture {
protected:
    using Reachability = Engine::Io::Reachability;
    using Status = Ads::AdManager::RewardedStatusType;
    using Panel = GameControl::PanelType;

    void SetUp() override {
        PlaySceneFixture::SetUp();
        Engine::Io::SetReachabilityOverride(Reachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        PlaySceneFixture::TearDown();  // the manager goes first, then the engine
        Engine::Io::SetReachabilityOverride(std::nullopt);
    }

    // Opens the play scene with the manager over scripted adverts, once the manager has started.
    GameControl& OpenWithAdverts(Mode mode, Ads::ScriptedAnswers answers = {}, int stageIndex = 0,
                                 std::optional<GameCore::Stage> stage = std::nullopt) {
        _provider = std::make_shared<Ads::ScriptedProvider>(answers);
        Ads::AdManager::UseProvider(_provider);
        GameControl& gc = OpenPlay(mode, stageIndex, std::move(stage));
        // The play scene asks for the manager in its first frame; it starts a frame or two later.
        EXPECT_TRUE(FramesUntil([] { return Ads::AdManager::HasInstance() && Ads().IsStarted(); }));
        return gc;
    }

    static Ads::AdManager& Ads() { return Ads::AdManager::Instance(); }
    static PanelControl& Menu() { return *Engine::Find("Canvas")->GetComponent<PanelControl>(); }

    // Runs frames until `done` holds (at most maxFrames); true when it did.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }

    // World rectangle (min, max) of a UI object on the screen canvas.
    static std::pair<Engine::Vec2, Engine::Vec2> WorldRect(const Engine::GameObject& o) {
        const auto corners = o.GetComponent<Engine::UI::RectTransform>()->WorldCorners();
        return {Engine::Vec2(corners[0].x, corners[0].y), Engine::Vec2(corners[2].x, corners[2].y)};
    }

    std::shared_ptr<Ads::ScriptedProvider> _provider;
};
