// Fast-forward: a turn ends the same at x1 and x4 (same seed, same shot, same report), the speed
// button's offer and steps, x1 under a panel and for the aim, the choice kept for the stage's next
// turns (not past a recall or into a new stage), and x4 on its own for the balls coming home over a
// board emptied for good.
#include <regex>
#include <string>

#include "PlaySceneFixture.h"
#include "board/PanelControl.h"
#include "board/SpeedButton.h"
#include "report/PlayReport.h"

using namespace Engine;

namespace {

struct TurnResult {
    std::string report;  // the play report without its frame number
    int frames = 0;      // frames from the release to the end of the turn
    int topSpeed = 1;    // the fastest speed seen during the turn
};

class FastForward : public PlaySceneFixture {
protected:
    // One frame with the given key tapped (down this frame, up the next).
    void Frame(bool tapSpace = false) {
        Io::InputState& in = _runtime->Input();
        in.BeginFrame();
        if (_spaceDown) in.InjectKeyUp(Key::Space);
        _spaceDown = tapSpace;
        if (tapSpace) in.InjectKeyDown(Key::Space);
        _runtime->Frame(FrameSeconds);
    }

    void Touch(void (Io::InputState::*inject)(Vec2, int), Vec2 at) {
        _runtime->Input().BeginFrame();
        (_runtime->Input().*inject)(at, 0);
        _runtime->Frame(FrameSeconds);
    }

    // A shot up and a little to the left, from a touch at the middle of the play band.
    void Shoot() {
        Touch(&Io::InputState::InjectTouchDown, {270, 420});
        Touch(&Io::InputState::InjectTouchMove, {240, 420});
        Touch(&Io::InputState::InjectTouchUp, {240, 420});
    }

    // Runs frames until the turn has ended (the board moved or the stage ended), at most `limit`.
    void FinishTurn(GameControl& gc, int limit = 60 * 120) {
        const float rows = gc.ScrollCounter();
        for (int i = 0; i < limit && gc.ScrollCounter() == rows && !gc.GameStageSuccess(); ++i) Frames(1);
        ASSERT_TRUE(gc.ScrollCounter() != rows || gc.GameStageSuccess()) << "the turn did not end";
        Frames(30);  // the rows finish moving down
    }

    // Frames until a ball is in the air (the launch), at most a second.
    void ToLaunch() {
        for (int i = 0; i < 60 && !FindWithTag("ball"); ++i) Frames(1);
        ASSERT_NE(FindWithTag("ball"), nullptr) << "nothing was launched";
    }

    // Opens the first MultiStream stage with 60 balls, shoots up and to the right, and presses
    // Space whenever the offered speed is below `speed`, until the turn has ended.
    TurnResult PlayTurn(int speed) {
        GameControl& gc = OpenPlay(Mode::MultiStream, 0, std::nullopt, 99);
        gc.SetMaxBalls(60);
        gc.ResetBallStatus();
        Frames(5);
        const int rowsBefore = int(gc.ScrollCounter());
        Touch(&Io::InputState::InjectTouchDown, {270, 420});
        Touch(&Io::InputState::InjectTouchMove, {250, 420});
        Touch(&Io::InputState::InjectTouchMove, {236, 420});
        Touch(&Io::InputState::InjectTouchUp, {236, 420});

        TurnResult r;
        for (; r.frames < 60 * 600 && int(gc.ScrollCounter()) == rowsBefore && !gc.GameStageSuccess();
             ++r.frames) {
            Frame(gc.IsSpeedOffered() && gc.PlaySpeed() < speed && !_spaceDown);
            r.topSpeed = std::max(r.topSpeed, gc.PlaySpeed());
        }
        EXPECT_NE(int(gc.ScrollCounter()), rowsBefore) << "the turn did not end";
        EXPECT_EQ(Time::TimeScale(), 1.f) << "the aim runs at x1";
        EXPECT_EQ(gc.PlaySpeed(), speed) << "the choice is kept for the next turn";
        Frames(30);  // the rows finish moving down
        r.report = std::regex_replace(PlayReportJson(), std::regex("\"frame\":[0-9]+,?"), "");
        return r;
    }

    bool _spaceDown = false;
};

}  // namespace

TEST_F(FastForward, ATurnAtX4EndsWithTheSameReportAsAtX1) {
    const TurnResult x1 = PlayTurn(1);
    TearDown();
    SetUp();
    const TurnResult x4 = PlayTurn(4);
    EXPECT_EQ(x1.topSpeed, 1);
    EXPECT_EQ(x4.topSpeed, 4);
    EXPECT_EQ(x4.report, x1.report);
    // The turn lasted over the 3 s offer at x1, and x4 took well under half the frames.
    EXPECT_GT(x1.frames, int(GameControl::SpeedOfferSeconds * 60));
    EXPECT_LT(x4.frames, x1.frames / 2) << x1.frames << " frames at x1";
}

TEST_F(FastForward, TheButtonShowsAfterThreeSecondsStepsAndGoesBackToX1UnderAPanel) {
    GameControl& gc = OpenPlay(Mode::MultiStream, 0, std::nullopt, 7);
    gc.SetMaxBalls(200);
    gc.ResetBallStatus();
    Frames(5);
    GameObject* holder = Find("SpeedControl");
    ASSERT_NE(holder, nullptr);
    auto* speedButton = holder->GetComponent<SpeedButton>();
    ASSERT_TRUE(speedButton && speedButton->Button);
    GameObject* button = &speedButton->Button->GetGameObject();
    EXPECT_FALSE(button->ActiveSelf()) << "no speed button before a shot";
    Shoot();
    Frames(int(GameControl::SpeedOfferSeconds * 60) - 20);
    EXPECT_FALSE(gc.IsSpeedOffered());
    EXPECT_FALSE(button->ActiveSelf());
    Frames(25);
    ASSERT_TRUE(gc.IsSpeedOffered());
    EXPECT_TRUE(button->ActiveSelf());

    // Each click steps x1 -> x2 -> x4 -> x1, and the label follows.
    auto* b = button->GetComponent<UI::Button>();
    auto* label = button->GetComponentInChildren<UI::Text>(true);
    ASSERT_TRUE(b && label);
    for (int expected : {2, 4, 1, 2}) {
        b->Click();
        Frames(1);
        EXPECT_EQ(gc.PlaySpeed(), expected);
        EXPECT_EQ(Time::TimeScale(), float(expected));
        EXPECT_EQ(label->GetText(), SpeedButton::Label(expected));
    }
    // Space steps it the same way.
    Frame(true);
    Frame();
    EXPECT_EQ(gc.PlaySpeed(), 4);

    // The pause panel stops time; closing it comes back at the chosen x4.
    gc.OnClickPauseButton();
    Frames(2);
    EXPECT_EQ(Time::TimeScale(), 0.f);
    EXPECT_FALSE(button->ActiveSelf());
    gc.OnClickPauseButton();
    Frames(2);
    EXPECT_EQ(gc.PlaySpeed(), 4);
    EXPECT_EQ(Time::TimeScale(), 4.f);
    EXPECT_TRUE(button->ActiveSelf());
}

// The next turn's balls fly at the chosen speed from the launch, its button there at once, while
// the aim between turns runs at x1; a recall and a new stage bring it back to x1.
TEST_F(FastForward, TheChosenSpeedFliesFromTheNextLaunchUntilARecallOrANewStage) {
    GameControl& gc = OpenPlay(Mode::MultiStream, 0, std::nullopt, 7);
    gc.SetMaxBalls(30);
    gc.ResetBallStatus();
    Frames(5);
    GameObject* button = &Find("SpeedControl")->GetComponent<SpeedButton>()->Button->GetGameObject();
    Shoot();
    Frames(int(GameControl::SpeedOfferSeconds * 60) + 5);
    ASSERT_TRUE(gc.IsSpeedOffered());
    gc.StepPlaySpeed();
    ASSERT_EQ(gc.PlaySpeed(), 2);
    ASSERT_NO_FATAL_FAILURE(FinishTurn(gc));
    EXPECT_EQ(Time::TimeScale(), 1.f) << "the aim runs at x1";
    EXPECT_FALSE(button->ActiveSelf());

    // Turn two: x2 from the first ball in the air, no three seconds' wait.
    Shoot();
    ASSERT_NO_FATAL_FAILURE(ToLaunch());
    Frames(1);
    EXPECT_EQ(Time::TimeScale(), 2.f);
    EXPECT_TRUE(gc.IsSpeedOffered());
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_EQ(button->GetComponentInChildren<UI::Text>(true)->GetText(), SpeedButton::Label(2));

    // A recall ends it: x1, and the next launch waits for the offer again.
    PanelControl* panel = FindObjectOfType<PanelControl>();
    ASSERT_TRUE(panel && panel->ButtonReturnBall);
    ASSERT_TRUE(panel->ButtonReturnBall->Click());
    ASSERT_NO_FATAL_FAILURE(FinishTurn(gc));
    EXPECT_EQ(gc.PlaySpeed(), 1);
    Shoot();
    ASSERT_NO_FATAL_FAILURE(ToLaunch());
    Frames(1);
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_FALSE(gc.IsSpeedOffered());

    // Chosen again, then a new stage: x1 there.
    Frames(int(GameControl::SpeedOfferSeconds * 60) + 5);
    ASSERT_TRUE(gc.IsSpeedOffered());
    gc.StepPlaySpeed();
    ASSERT_EQ(Time::TimeScale(), 2.f);
    gc.GoToNextStage();
    Frames(5);
    EXPECT_EQ(gc.PlaySpeed(), 1);
    EXPECT_EQ(Time::TimeScale(), 1.f);
    Shoot();
    ASSERT_NO_FATAL_FAILURE(ToLaunch());
    Frames(1);
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_FALSE(gc.IsSpeedOffered());
}

// When the last brick breaks and no row of the stage is left to enter, the balls still flying come
// home at x4 on their own and the stage ends when they are home; not while a brick is left, not
// while rows are still to enter, and never in the endless game.
TEST_F(FastForward, BallsComeHomeAtFourOverABoardEmptiedForGood) {
    struct Case {
        const char* what;
        Mode mode;
        int height;        // the stage's rows; up to 7 all enter at the start
        bool clearByHand;  // the bricks are taken off mid-flight (the endless board is random)
        bool homecoming;
    };
    const Case cases[] = {
        {"the last row is on the board", Mode::MultiStream, 7, false, true},
        {"two rows are still to enter", Mode::MultiStream, 9, false, false},
        {"a one-ball stage", Mode::OneBall, 7, true, true},
        {"the endless game", Mode::OneStream, 7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One-hit bricks in the shot's path, at the bottom of the board.
        GameCore::Stage stage = EmptyStage(c.height);
        for (int col = 2; col <= 6; ++col) PutBrick(stage, c.height - 1, col, 1, 1);
        GameControl& gc = OpenPlay(c.mode, 0, stage, 11);
        gc.SetMaxBalls(100);
        gc.ResetBallStatus();
        Frames(5);
        GameObject* button = &Find("SpeedControl")->GetComponent<SpeedButton>()->Button->GetGameObject();
        Shoot();
        ASSERT_NO_FATAL_FAILURE(ToLaunch());
        if (c.clearByHand) {
            Frames(20);
            for (GameObject* b : FindGameObjectsWithTag("brick")) Destroy(b);
        }
        int homeFrames = 0, fastWithBricks = 0;
        const float rows = gc.ScrollCounter();
        for (int i = 0; i < 60 * 120 && gc.ScrollCounter() == rows && !gc.GameStageSuccess(); ++i) {
            Frames(1);
            const bool bricksLeft = !FindGameObjectsWithTag("brick").empty();
            if (Time::TimeScale() == 4.f && FindWithTag("ball")) {
                ++homeFrames;
                EXPECT_TRUE(gc.IsHomecoming());
                EXPECT_FALSE(button->ActiveSelf()) << "nothing to choose while they come home";
            }
            if (Time::TimeScale() > 1 && bricksLeft) ++fastWithBricks;
        }
        EXPECT_EQ(fastWithBricks, 0) << "faster while a brick was left";
        if (c.homecoming) {
            EXPECT_GT(homeFrames, 0) << "the balls did not come home at x4";
            EXPECT_TRUE(gc.GameStageSuccess()) << "the stage ends once they are home";
            EXPECT_EQ(gc.ActivePanel(), PlayPanel::Stars);
        } else {
            EXPECT_EQ(homeFrames, 0);
            EXPECT_FALSE(gc.GameStageSuccess());
        }
        EXPECT_FALSE(gc.IsHomecoming());
        EXPECT_EQ(Time::TimeScale(), 1.f);
        TearDown();
        SetUp();
    }
}
