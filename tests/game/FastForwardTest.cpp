// Fast-forward: a turn ends the same at x1 and x4 (same seed, same shot, same report), the speed
// button's offer and steps, and x1 again at the end of a turn and under a panel.
#include <regex>
#include <string>

#include "PlaySceneFixture.h"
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
        EXPECT_EQ(gc.PlaySpeed(), 1) << "the speed stays past the end of the turn";
        EXPECT_EQ(Time::TimeScale(), 1.f);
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
    Touch(&Io::InputState::InjectTouchDown, {270, 420});
    Touch(&Io::InputState::InjectTouchMove, {240, 420});
    Touch(&Io::InputState::InjectTouchUp, {240, 420});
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

    // The pause panel stops time; closing it comes back at x1, not at x4.
    gc.OnClickPauseButton();
    Frames(2);
    EXPECT_EQ(Time::TimeScale(), 0.f);
    EXPECT_FALSE(button->ActiveSelf());
    gc.OnClickPauseButton();
    Frames(2);
    EXPECT_EQ(gc.PlaySpeed(), 1);
    EXPECT_EQ(Time::TimeScale(), 1.f);
}
