// PlayAdvertsTest.cpp — the adverts of the play scene over scripted answers: the rewarded offer
// from the click to the balls (or none), the banner's timing and its place above the HUD, the
// interstitial after a result, and what the scene leaves behind when it ends.
#include <cmath>

#include "AdOverlay.h"
#include "GameCore/PlayLayout.h"
#include "PlayAdvertsSupport.h"
#include "board/GameResource.h"
#include "core/Runtime.h"
#include "platform/Random.h"
#include "report/PlayReport.h"

using namespace Engine;

namespace {

// A stage whose bricks stay far from the end line for the whole test.
GameCore::Stage QuietStage() {
    // Four bricks in row 0, at columns 0, 3, 6 and 9, each with 50 hits. The tests that use this
    // stage play no turns, so it stays as it is built here.
    GameCore::Stage s = EmptyStage(7);
    for (int c = 0; c < 12; c += 3) PutBrick(s, 0, c, 1, 50);
    return s;
}

// The first seed whose first two-in-five roll comes out as `shows`.
uint64_t SeedWhoseRollIs(bool shows) {
    // The loop has no upper limit and ends only by returning. Each seed gets a fresh generator, so
    // the result holds for the first draw after seeding: a test must seed the shared source right
    // before the click it wants to steer, with no other draw in between.
    for (uint64_t seed = 1;; ++seed) {
        Random probe(seed);
        const int r = probe.Range(1, 6);
        if ((r == 1 || r == 4) == shows) return seed;
    }
}

}  // namespace

// Adds nothing to the fixture; it only gives these tests a suite name of their own, so that other
// suites can build on the same fixture.
class PlayAdverts : public PlayAdvertsFixture {};

// ==== rewarded offer ===========================================================================

TEST_F(PlayAdverts, RewardedAdvertGrantsTheModesBallsOnlyWhenWatchedToTheEnd) {
    // One row per way a rewarded advert can end. Only the two watched rows grant balls, and they
    // differ by mode, which shows that the amount comes from the mode and not from the advert.
    struct Case {
        const char* name;
        Mode mode;
        Ads::ScriptedAnswers answers;
        int granted;  // reward balls expected (0: none)
        Status final;
    };
    // The watched answers keep their defaults, and each of the other three changes a single field,
    // so a failing row points to one cause.
    Ads::ScriptedAnswers watched, early, noFill, failShow;
    early.show = Ads::ScriptedShow::CloseEarly;
    noFill.fillRewarded = false;
    failShow.show = Ads::ScriptedShow::FailToShow;
    const Case cases[] = {
        {"watched, MultiStream", Mode::MultiStream, watched, GameControl::MultiStreamExtraBallAd,
         Status::Paid},
        {"watched, OneBall", Mode::OneBall, watched, 1, Status::Paid},
        {"closed early", Mode::MultiStream, early, 0, Status::Closed},
        {"failed to load", Mode::MultiStream, noFill, 0, Status::FailToLoad},
        {"failed to show", Mode::MultiStream, failShow, 0, Status::FailToShow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameControl& gc = OpenWithAdverts(c.mode, c.answers, 0, QuietStage());
        // Read before the offer, because the later checks compare differences: a watched advert in
        // OneBall must give exactly maxBalls + 1 and stored + 1, while a closed one leaves both as
        // they were.
        const int maxBalls = gc.MaxBalls(), stored = gc.BallStored();

        gc.SetRewardVisible(true);  // the offer, as a lucky roll shows it
        // Goes through the button's own click event, so the wiring is tested too. No frame runs
        // before the checks below, so the panel, the pause and the banner's removal must all
        // happen within the click.
        gc.ButtonReward->OnClick().Invoke();
        EXPECT_EQ(gc.ActivePanel(), Panel::RewardedAd);
        EXPECT_TRUE(gc.IsGamePaused());
        EXPECT_FALSE(gc.IsRewardOfferShown());
        EXPECT_TRUE(Ads().IsBannerDestroyed()) << "the banner leaves for the rewarded advert";
        // While the advert holds the game, the pause and the mini map stay shut.
        gc.OnClickPauseButton();
        gc.OnClickMiniMapPanelOpen();
        EXPECT_EQ(gc.ActivePanel(), Panel::RewardedAd);

        // 300 frames are 5 s of play at 1/60 s. Every ending has to close the panel by itself, the
        // failures included, or the game would stay paused for good.
        ASSERT_TRUE(FramesUntil([&] { return gc.ActivePanel() == Panel::None; }, 300));
        EXPECT_FALSE(gc.IsGamePaused());
        EXPECT_FALSE(gc.IsRewardOfferShown());
        EXPECT_EQ(Ads().RewardedStatus(), c.final);
        EXPECT_EQ(gc.MaxBalls(), maxBalls + c.granted);
        EXPECT_EQ(gc.BallStored(), stored + c.granted);
        EXPECT_EQ(gc.ExtraBallReward(), c.granted);
        EXPECT_EQ(gc.IsRewarded(), c.granted > 0);
        const auto* ballImage = Find("BallImage")->GetComponent<UI::Image>();
        // Compares two booleans, so it fails both when the reward look is missing after a grant
        // and when it appears without one.
        EXPECT_EQ(ballImage->GetSprite() == GameResource::instance->ExtraBallReward(), c.granted > 0)
            << "the counter wears the reward look exactly while reward balls remain";

        // Closed, watched or not, or never shown: a new banner comes back half a second later.
        Frames(40);
        // 40 frames are about 0.67 s, which leaves some room beyond the half second.
        EXPECT_TRUE(Ads().IsBannerShown());
        // The next case opens a new runtime and a new manager, so this one is taken down by hand.
        // The manager goes first, while the engine that shows its adverts still exists, in the
        // same order as TearDown.
        Ads::AdManager::ResetInstance();
        _runtime.reset();
    }
}

TEST_F(PlayAdverts, TheOfferReadsTheAmountAndTheSingularForOneBall) {
    // The placeholder occurs twice, so the test also proves that every occurrence is replaced and
    // that both nouns turn singular for an amount of 1.
    const std::string text = "Watch an ad and get xx extra balls now! Only xx balls!";
    EXPECT_EQ(GameControl::RewardOfferText(text, 30),
              "Watch an ad and get 30 extra balls now! Only 30 balls!");
    EXPECT_EQ(GameControl::RewardOfferText(text, 1), "Watch an ad and get 1 extra ball now! Only 1 ball!");

    GameControl& gc = OpenWithAdverts(Mode::MultiStream, {}, 0, QuietStage());
    EXPECT_EQ(gc.RewardAmount(), 15);
    // Online, about two board moves in five bring the offer; its button reads the amount.
    int shown = 0;
    // The offer is hidden before each call, otherwise one lucky roll would be counted again in the
    // passes after it. 500 calls at two in five give 200 on average with a spread of about 11, so
    // a margin of 40 is more than three times the spread.
    for (int i = 0; i < 500; ++i) {
        gc.SetRewardVisible(false);
        gc.ShowRewardedButtonAndMessage();
        shown += gc.IsRewardOfferShown();
    }
    EXPECT_NEAR(shown, 200, 40);
    const auto* label = gc.ButtonReward->GetGameObject().GetComponentInChildren<UI::Text>(true);
    EXPECT_EQ(label->GetText(), "+15");
    EXPECT_TRUE(Find("AdImage"));
    // Below the play band, so that taking the offer never starts an aim.
    for (const char* name : {"AdImage", "ButtonReward"})
        EXPECT_LE(WorldRect(*Find(name)).second.y, GamePlayLayout::TouchBandBottom) << name;
}

// Without a network the method must return before it rolls. A draw made there would shift every
// later result taken from the shared source.
TEST_F(PlayAdverts, NoOfferWithoutANetworkAndNoRandomDrawForIt) {
    GameControl& gc = OpenWithAdverts(Mode::OneBall, {}, 0, QuietStage());
    Io::SetReachabilityOverride(Reachability::NotReachable);
    gc.SetRewardVisible(false);
    // Seeded after the scene has opened, so that draws made while opening don't count. If even one
    // of the 50 calls drew a number, the shared source and the fresh probe with the same seed
    // would no longer agree on their next value.
    Random::Shared().Seed(99);
    for (int i = 0; i < 50; ++i) gc.ShowRewardedButtonAndMessage();
    EXPECT_FALSE(gc.IsRewardOfferShown());
    Random probe(99);
    EXPECT_EQ(Random::Shared().NextUInt(), probe.NextUInt()) << "the shared sequence is untouched";
}

TEST_F(PlayAdverts, EndlessRewardFollowsTheProgressionTable) {
    GameControl& gc = OpenWithAdverts(Mode::OneStream);
    EXPECT_EQ(gc.RewardAmount(), 20) << "an endless game starts with 20";
    // Each further row raises the counter; level i = rows div 10 picks the amount.
    for (int i = 0; i < 35; ++i) gc.DrawNextRow();
    // 35 div 10 is 3, so the amount is read from level 3 of the table, which is 30; the game began
    // at level 0 with 20.
    EXPECT_EQ(gc.RandomRowCounter(), 35);
    EXPECT_EQ(gc.RewardAmount(), 30);
    // Endless moves the offer's button to the (disabled) mini-map button's place.
    gc.SetRewardVisible(false);
    // Stops at the first lucky roll. At two in five, 200 misses in a row are practically
    // impossible, so running out of tries means the offer is broken.
    for (int i = 0; i < 200 && !gc.IsRewardOfferShown(); ++i) gc.ShowRewardedButtonAndMessage();
    ASSERT_TRUE(gc.IsRewardOfferShown());
    auto* reward = gc.ButtonReward->GetGameObject().GetComponent<UI::RectTransform>();
    auto* map = gc.ButtonMiniMap->GetGameObject().GetComponent<UI::RectTransform>();
    EXPECT_EQ(reward->AnchorMin(), map->AnchorMin());
    EXPECT_EQ(reward->OffsetMax(), map->OffsetMax());
    EXPECT_EQ(gc.ButtonReward->GetGameObject().GetComponentInChildren<UI::Text>(true)->GetText(), "+30");
}

// ==== banner ===================================================================================

TEST_F(PlayAdverts, BannerComesHalfASecondIntoAStageAndGoesWithPanels) {
    GameControl& gc = OpenWithAdverts(Mode::OneBall, {}, 0, QuietStage());
    // The manager has already started at this point, so the banner is absent because of its delay
    // and not because nothing could show it.
    EXPECT_FALSE(Ads().IsBannerShown());
    Frames(40);
    ASSERT_TRUE(Ads().IsBannerShown());

    // The same handler opens and closes the pause. The banner is checked right after each click
    // without running a frame, so hiding and showing must be immediate here; the result message
    // further down is given one frame.
    gc.OnClickPauseButton();
    EXPECT_FALSE(Ads().IsBannerShown()) << "pause hides it";
    gc.OnClickPauseButton();
    EXPECT_TRUE(Ads().IsBannerShown());
    gc.OnClickMiniMapPanelOpen();
    EXPECT_FALSE(Ads().IsBannerShown()) << "the mini map hides it";
    gc.OnClickMiniMapPanelClose();
    EXPECT_TRUE(Ads().IsBannerShown());
    gc.ShowStarPanel(false);
    Frames(1);
    EXPECT_FALSE(Ads().IsBannerShown()) << "the result message hides it";
}

TEST_F(PlayAdverts, EndlessShowsTheBannerAfterAFifthOfASecond) {
    OpenWithAdverts(Mode::OneStream);
    // A fifth of a second is 12 frames; the limit of 30 frames is half a second.
    EXPECT_TRUE(FramesUntil([] { return Ads().IsBannerShown(); }, 30));
}

TEST_F(PlayAdverts, TheBannerLeavesTheHudsButtonsAndLabelsUncovered) {
    for (Mode mode : {Mode::OneBall, Mode::OneStream}) {
        OpenWithAdverts(mode);
        ASSERT_TRUE(FramesUntil([] { return Ads().IsBannerShown(); }, 60));
        const float viewHeight = Runtime::Current().ViewSize().y;
        const float bannerUnits = Ads::BannerHeightCanvasUnits(Ads().BannerSize(), viewHeight);
        EXPECT_LE(bannerUnits, GamePlayLayout::BannerHeight + 0.5f);
        // World y = 5 is the top edge that the banner hangs from. Its height is in canvas units,
        // so it is divided down to world units before it is subtracted.
        const float bannerBottom = 5 - bannerUnits / GamePlayLayout::CanvasUnitsPerWorldUnit;
        for (const char* name :
             {"ButtonPause", "ButtonMiniMap", "TextStage", "TextScoreStage", "ImageStarLevel1",
              "ImageStarLevel3", "StarOff3", "TextScoreEndLess", "TextBestScore"}) {
            SCOPED_TRACE(name);
            GameObject* o = Find(name);
            if (!o) continue;  // the other mode's panel is inactive
            const auto [min, max] = WorldRect(*o);
            // The small tolerance absorbs float rounding, since a label may touch the banner's
            // lower edge exactly.
            EXPECT_LE(max.y, bannerBottom + 1e-3f);
            EXPECT_GE(min.y, GamePlayLayout::WallTopLowerEdge - 1e-3f) << "it stays above the board";
        }
        Ads::AdManager::ResetInstance();
        _runtime.reset();
    }
}

// ==== interstitial after a result ==============================================================

TEST_F(PlayAdverts, InterstitialDecisionFollowsTheSetAndTheSharedRandomSource) {
    // playStage counts from 0, so stage 9 of 10 is the last and is refused, while 8 is allowed.
    // The only stage of a set of one is the last as well. A lastPlayed equal to count also
    // refuses, as does an advert that isn't loaded.
    struct Case {
        int playStage, count, lastPlayed;
        bool loaded, allowed;
    } cases[] = {
        {0, 10, 0, true, true},   {8, 10, 9, true, true},   {9, 10, 0, true, false},
        {3, 10, 10, true, false}, {3, 10, 0, false, false}, {0, 1, 0, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelControl::InterstitialAllowed(c.playStage, c.count, c.lastPlayed, c.loaded), c.allowed)
            << c.playStage << " of " << c.count << ", last played " << c.lastPlayed;

    // Both generators start from the same seed and are compared on every roll. This also pins the
    // number of draws: a roll that took none or two would make the sequences drift apart.
    Random::Shared().Seed(2024);
    Random probe(2024);
    int shows = 0;
    for (int i = 0; i < 1000; ++i) {
        const int r = probe.Range(1, 6);
        const bool roll = PanelControl::RollInterstitial();
        ASSERT_EQ(roll, r == 1 || r == 4) << "roll " << i;
        shows += roll;
    }
    // 1000 rolls at two in five give 400 on average, with a spread of about 15.
    EXPECT_NEAR(shows, 400, 50);
}

TEST_F(PlayAdverts, AWonStageLeavesThroughTheInterstitialAndWaitsWhileItShows) {
    Ads::ScriptedAnswers answers;
    // Keeps the advert up long enough to be still showing at the checks 26 frames after the click.
    answers.frames = 30;
    GameControl& gc = OpenWithAdverts(Mode::OneBall, answers);
    // An advert must be ready before the click, because without one the message closes at once.
    ASSERT_TRUE(FramesUntil([] { return Ads().IsInterstitialLoad(); }));
    gc.ShowStarPanel(true);
    // Seeded after the panel is shown and directly before the click, so the click's roll is the
    // first draw and comes out as a show.
    Random::Shared().Seed(SeedWhoseRollIs(true));
    Menu().ButtonEndMessage->OnClick().Invoke();
    EXPECT_TRUE(Find("PanelMessage"));
    EXPECT_FALSE(Find("PanelContent")) << "the message's content hides before the advert";
    EXPECT_TRUE(Ads().IsBannerDestroyed());
    // 6 frames are 0.1 s, still within the wait. The 10 after them bring the total to about 0.27
    // s, past it.
    Frames(6);
    EXPECT_FALSE(Ads().InterstitialAdShowing()) << "0.2 s pass first";
    Frames(10);
    ASSERT_TRUE(Ads().InterstitialAdShowing());
    Menu().ButtonEndMessage->OnClick().Invoke();  // a second click changes nothing
    Frames(10);
    EXPECT_EQ(gc.NumStage(), 0) << "the next stage waits for the advert";
    EXPECT_EQ(gc.ActivePanel(), Panel::Stars);
    // The stage number is checked with no further frame, so the move to the next stage belongs to
    // the close itself.
    ASSERT_TRUE(FramesUntil([] { return !Ads().InterstitialAdShowing(); }, 120));
    EXPECT_EQ(gc.NumStage(), 1);
    EXPECT_EQ(gc.ActivePanel(), Panel::None);
    // The close brought a fresh interstitial request and a new banner.
    EXPECT_FALSE(Ads().IsBannerDestroyed());
    EXPECT_TRUE(FramesUntil([] { return Ads().IsInterstitialLoad(); }));
}

// Each row lets one of the two conditions pass and fails the other, so neither can hide behind its
// partner. The stage must change inside the click, with no frame run.
TEST_F(PlayAdverts, AnUnluckyRollOrNoAdvertLeavesTheMessageAtOnce) {
    struct Case {
        const char* name;
        bool fill;
        bool roll;
    } cases[] = {{"roll fails", true, false}, {"nothing loaded", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads::ScriptedAnswers answers;
        answers.fillInterstitial = c.fill;
        GameControl& gc = OpenWithAdverts(Mode::OneBall, answers);
        Frames(3);
        gc.ShowStarPanel(true);
        Random::Shared().Seed(SeedWhoseRollIs(c.roll));
        Menu().OnClickEndMessage();
        EXPECT_EQ(gc.NumStage(), 1);
        EXPECT_EQ(gc.ActivePanel(), Panel::None);
        EXPECT_FALSE(Ads().InterstitialAdShowing());
        Ads::AdManager::ResetInstance();
        _runtime.reset();
    }
}

TEST_F(PlayAdverts, NoInterstitialAfterTheSetsLastStageThenTheAllClearPanel) {
    // The stages are loaded here only to learn how many there are; opening the scene loads the
    // same set again and starts it at index n - 1.
    GameCore::Core::Instance().SetGameStages(GameCore::GameModeType::OneBall);
    const int n = int(GameCore::Core::Instance().Stage().size());
    GameControl& gc = OpenWithAdverts(Mode::OneBall, {}, n - 1);
    ASSERT_TRUE(FramesUntil([] { return Ads().IsInterstitialLoad(); }));
    Frames(40);
    gc.ShowStarPanel(true);
    Frames(1);
    // The roll is made to succeed and an advert is loaded, so only the last-stage rule can hold
    // the advert back.
    Random::Shared().Seed(SeedWhoseRollIs(true));
    Menu().OnClickEndMessage();
    EXPECT_FALSE(Ads().InterstitialAdShowing());
    ASSERT_EQ(gc.ActivePanel(), Panel::AllStagesClear);
    EXPECT_TRUE(Find("PanelAllStagesClear"));
    EXPECT_FALSE(Ads().IsBannerShown());
    // The stored value is the count n, not the index n - 1. It is the same equality that makes
    // InterstitialAllowed refuse later stages of a finished set.
    EXPECT_EQ(GameCore::Core::Instance().GetLastStagePlayed(), n);

    gc.ButtonCloseAllStagesClear->OnClick().Invoke();
    EXPECT_EQ(gc.ActivePanel(), Panel::None);
    EXPECT_EQ(gc.NumStage(), 0) << "play goes on with the first stage";
    EXPECT_FALSE(Find("PanelAllStagesClear"));
    EXPECT_TRUE(Ads().IsBannerShown());
}

// ==== scene end ================================================================================

TEST_F(PlayAdverts, TheSceneLeavesNoAdvertAndNoHandlerBehind) {
    // A scene with only a camera is enough to leave for. The registration outlasts this test
    // within the process.
    RegisterScene("StageMenu", [](Scene&) { CreateObject("Main Camera").AddComponent<Camera>(); });
    GameControl& gc = OpenWithAdverts(Mode::OneBall);
    Frames(40);
    gc.SetRewardVisible(true);
    // Starts the rewarded advert and then leaves in the middle of it, the moment with the most to
    // clean up.
    gc.OnClickRewardedButton();
    EXPECT_EQ(Ads().OnRewardedClose.Count(), 1u);
    EXPECT_EQ(Ads().OnInterstitialAdClosed.Count(), 1u);
    SceneManager::LoadScene("StageMenu");
    Frames(2);
    ASSERT_EQ(SceneManager::ActiveScene().Name(), "StageMenu");
    EXPECT_TRUE(Ads().IsBannerDestroyed());
    EXPECT_FALSE(Ads().IsRewardedLoad());
    EXPECT_FALSE(Ads().InterstitialAdShowing());
    // The manager outlives the scene. A handler left in its events would call into a GameControl
    // that has been destroyed.
    EXPECT_EQ(Ads().OnRewardedClose.Count(), 0u);
    EXPECT_EQ(Ads().OnInterstitialAdClosed.Count(), 0u);
}

TEST_F(PlayAdverts, TheReportShowsTheAdvertState) {
    GameControl& gc = OpenWithAdverts(Mode::OneBall, {}, 0, QuietStage());
    Frames(40);
    gc.SetRewardVisible(true);
    // Searched as plain text, so the report must write its fields without a space after the colon.
    EXPECT_NE(PlayReportJson().find("\"rewardOffer\":true"), std::string::npos);
    gc.OnClickRewardedButton();
    ASSERT_TRUE(FramesUntil([&] { return gc.ActivePanel() == Panel::None; }, 300));
    // Gives the banner that follows the closed advert its half second, as the report is expected
    // to show it.
    Frames(40);
    const std::string report = PlayReportJson();
    for (const char* field :
         {"\"adProvider\":\"scripted\"", "\"rewardedStatus\":\"Paid\"", "\"rewardEarned\":10",
          "\"bannerShown\":true", "\"interstitialShowing\":false", "\"activePanel\":\"None\""})
        EXPECT_NE(report.find(field), std::string::npos) << field << " in " << report;
}
