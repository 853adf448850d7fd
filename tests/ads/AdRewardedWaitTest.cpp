// AdRewardedWaitTest.cpp — a rewarded advert against a loopback ad server that accepts and never
// answers: the rewarded request goes ahead of the banner and interstitial loads, the play scene
// holds play behind the radial indicator, and five seconds after the tap the request counts as
// failed to load. And the advertising starts at the main menu, so play finds its banner and
// interstitial already asked for.
#include "../game/PlaySceneFixture.h"
#include "AdsTestSupport.h"
#include "HttpProvider.h"
#include "SceneNames.h"
#include "ScriptedProvider.h"
#include "SilentAdServer.h"
#include "board/PanelControl.h"
#include "scenes/MenuScenes.h"
#include "ui/UI.h"

using namespace std::chrono_literals;
using Status = Ads::AdManager::RewardedStatusType;

namespace {

// The http provider over the silent server, with time-outs far beyond the test: only the
// manager's own limit can end a wait.
std::shared_ptr<Ads::HttpProvider> Silent(const SilentAdServer& server) {
    Ads::HttpProvider::Options o;
    o.server = server.Address();
    o.connectTimeoutMs = 2000;
    o.timeoutMs = 60000;
    return std::make_shared<Ads::HttpProvider>(o);
}

// A stage whose bricks stay far from the end line for the whole test.
GameCore::Stage QuietStage() {
    GameCore::Stage s = EmptyStage(7);
    for (int c = 0; c < 12; c += 3) PutBrick(s, 0, c, 1, 50);
    return s;
}

int Frames60(double seconds) {
    return int(seconds * 60);
}

}  // namespace

TEST_F(AdsFixture, ARewardedRequestGoesFirstAndIsGivenUpFiveSecondsOnWithoutAnAnswer) {
    LogCapture log;
    SilentAdServer server;
    Ads::AdManager& ads = Start(Silent(server));
    // The start-up's banner load hangs on the server; its interstitial waits behind it.
    ASSERT_TRUE(server.AwaitRequests("banner", 1, 3s));

    ads.LoadRewarded();
    // No frame runs meanwhile: the worker alone puts the banner load aside for it.
    EXPECT_TRUE(server.AwaitRequests("rewarded", 1, 3s)) << "the rewarded request waited behind the banner";
    EXPECT_EQ(server.Requests("interstitial"), 0) << "the waiting loads come after it";

    Frames(Frames60(4.8));
    EXPECT_EQ(ads.RewardedStatus(), Status::None);
    EXPECT_NEAR(ads.RewardedLoadWaited(), 4.8, 0.05);
    Frames(Frames60(0.3));
    EXPECT_EQ(ads.RewardedStatus(), Status::FailToLoad);
    EXPECT_EQ(ads.RewardedLoadWaited(), 0);
    EXPECT_EQ(log.Count("rewarded advert failed to load: no answer within 5 s"), 1) << log.All();

    // Given up, the request leaves the worker to the banner load it interrupted, asked again.
    EXPECT_TRUE(server.AwaitRequests("banner", 2, 3s));
    EXPECT_EQ(ads.Client().Preemptions(), 1u);
    EXPECT_EQ(server.Requests("rewarded"), 1);
    // A later request starts its own five seconds.
    ads.LoadRewarded();
    Frames(Frames60(4.8));
    EXPECT_EQ(ads.RewardedStatus(), Status::None);
    Frames(Frames60(0.3));
    EXPECT_EQ(ads.RewardedStatus(), Status::FailToLoad);
}

// ==== the play scene ===========================================================================

class RewardedWait : public PlaySceneFixture {
protected:
    void SetUp() override {
        PlaySceneFixture::SetUp();
        Engine::RegisterScene(SceneNames::SelectGameMode, BuildSelectGameModeScene);
        Engine::Io::SetReachabilityOverride(Engine::Io::Reachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        PlaySceneFixture::TearDown();
        Engine::Io::SetReachabilityOverride(std::nullopt);
    }
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }
    static Ads::AdManager& Ads() { return Ads::AdManager::Instance(); }
    // The in-play radial indicator and its front fill.
    static Engine::GameObject* Indicator() {
        return Engine::Find("Canvas")->GetComponent<PanelControl>()->Progress();
    }
    static float IndicatorFill() {
        auto images = Indicator()->GetComponentsInChildren<Engine::UI::Image>(true);
        return images.size() > 2 ? images[2]->GetFillAmount() : -1;
    }
};

TEST_F(RewardedWait, TheOfferHoldsPlayBehindTheIndicatorForFiveSecondsAtMost) {
    SilentAdServer server;
    Ads::AdManager::UseProvider(Silent(server));
    GameControl& gc = OpenPlay(Mode::MultiStream, 0, QuietStage());
    ASSERT_TRUE(FramesUntil([] { return Ads().IsStarted(); }));
    ASSERT_TRUE(server.AwaitRequests("banner", 1, 3s));
    const int maxBalls = gc.MaxBalls(), stored = gc.BallStored();
    ASSERT_NE(Indicator(), nullptr);
    EXPECT_FALSE(Indicator()->ActiveSelf());

    gc.SetRewardVisible(true);  // the offer, as a lucky roll shows it
    gc.ButtonReward->OnClick().Invoke();
    EXPECT_TRUE(server.AwaitRequests("rewarded", 1, 3s));
    Frames(1);
    EXPECT_TRUE(Indicator()->ActiveSelf()) << "the player sees that the advert is on its way";

    Frames(Frames60(4.75));
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::RewardedAd);
    EXPECT_TRUE(gc.IsGamePaused());
    EXPECT_TRUE(Indicator()->ActiveSelf());
    EXPECT_NEAR(IndicatorFill(), 0.95f, 0.02f) << "it fills toward the end of the wait";

    Frames(Frames60(0.3));
    EXPECT_EQ(Ads().RewardedStatus(), Status::FailToLoad);
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None);
    EXPECT_FALSE(gc.IsGamePaused());
    EXPECT_FALSE(Indicator()->ActiveSelf());
    EXPECT_FALSE(gc.IsRewardOfferShown());
    EXPECT_EQ(gc.MaxBalls(), maxBalls);
    EXPECT_EQ(gc.BallStored(), stored);
    EXPECT_FALSE(gc.IsRewarded());
}

TEST_F(RewardedWait, TheMainMenuStartsTheAdvertisingBeforePlay) {
    auto provider = std::make_shared<Ads::ScriptedProvider>();
    Ads::AdManager::UseProvider(provider);
    Engine::RuntimeOptions options;
    options.seed = 3;
    _runtime = std::make_unique<Engine::Runtime>(options);
    _runtime->LoadSceneNow(SceneNames::SelectGameMode);
    Frames(1);
    ASSERT_TRUE(Ads::AdManager::HasInstance()) << "the main menu creates the ad manager";
    ASSERT_TRUE(FramesUntil([] { return Ads().IsStarted() && Ads().IsInterstitialLoad(); }, 30));
    EXPECT_FALSE(Ads().IsBannerDestroyed());
    EXPECT_FALSE(Ads().IsBannerShown()) << "the menu shows no banner";
    EXPECT_EQ(provider->Loads(), 2);

    // Play uses what the menu asked for: its stage start loads no banner of its own.
    GameCore::Core::Instance().SetGameStages(Mode::OneBall);
    GameCore::Core::Instance().PlayStage(0);
    _runtime->LoadSceneNow(SceneNames::GamePlay);
    ASSERT_TRUE(FramesUntil([] { return Ads().IsBannerShown(); }, 300));
    EXPECT_EQ(provider->Loads(), 2);
    // So the rewarded request is the only load when the offer is taken.
    GameControl& gc = *GameControl::instance;
    gc.SetRewardVisible(true);
    gc.ButtonReward->OnClick().Invoke();
    Frames(1);
    EXPECT_EQ(provider->Loads(), 3);
    EXPECT_TRUE(Ads().IsRewardedShowing()) << "loaded on the next frame, and shown";
}
