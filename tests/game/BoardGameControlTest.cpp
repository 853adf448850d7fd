// BoardGameControlTest.cpp — the play scene's controller in the real "GamePlay" scene, headless and
// seeded: the ball counter and its rules, the turn's end, rows entering at the top, the recall,
// the idle win check, and the sensor lines' markers and end line. GameControl is driven directly
// where a full shot is not what the test is about.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "GameCore/Core.h"
#include "PlaySceneFixture.h"
#include "board/GameControl.h"
#include "board/PanelControl.h"
#include "core/Engine.h"
#include "pieces/BrickControl.h"
#include "report/PlayReport.h"
#include "scenes/GamePlayScene.h"
#include "ui/UI.h"

using namespace Engine;

namespace {

// Every stage row carries one brick in column (row % 12), so each row is recognisable.
GameCore::Stage StageWithOneBrickPerRow(int height) {
    GameCore::Stage s = EmptyStage(height);
    for (int r = 0; r < height; ++r) PutBrick(s, r, r % 12, 1 + r % 10, 50 + r);
    return s;
}

class BoardScene : public PlaySceneFixture {
protected:
    // Loads "GamePlay" in `mode` (stage modes play `stage`) and runs the first frame.
    GameControl& Start(Mode mode, std::optional<GameCore::Stage> stage = std::nullopt) {
        return OpenPlay(mode, 0, std::move(stage));
    }
    // Ends the current turn the way returning balls do: every ball launched, then every ball back.
    static void EndTurn(GameControl& gc) {
        gc.SetBallStored(0);
        gc.SetBallReturned(gc.MaxBalls());
    }
    // Live bricks, found by tag.
    static std::vector<BrickControl*> Bricks() {
        std::vector<BrickControl*> out;
        for (GameObject* o : FindGameObjectsWithTag("brick"))
            if (auto* b = o->GetComponent<BrickControl>()) out.push_back(b);
        return out;
    }
    static BrickControl* BrickOfRow(int row) {
        for (BrickControl* b : Bricks())
            if (b->Row() == row) return b;
        return nullptr;
    }
    static float Y(const Component* c) { return c->GetTransform().Position().y; }
    static std::string Label() {
        GameObject* o = Find("BallCounter");
        return o ? o->GetComponent<UI::Text>()->GetText() : std::string("<no BallCounter>");
    }
};

// ==== the ball counter =======================================================================

TEST_F(BoardScene, BallCounterLabelFollowsTheModeRule) {
    // MultiStream counts the balls in store only; the other modes count store plus returned.
    struct Case {
        Mode mode;
        int stored, returned, extra;
        const char* label;
    } cases[] = {
        {Mode::OneStream, 25, 15, 2, "x40 +2"},
        {Mode::MultiStream, 25, 5, 2, "x25 +2"},
        {Mode::MultiStream, 30, 0, 0, "x30"},
        {Mode::OneBall, 1, 0, 3, "x1 +3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        std::optional<GameCore::Stage> stage;
        if (c.mode != Mode::OneStream) stage = StageWithOneBrickPerRow(9);
        GameControl& gc = Start(c.mode, stage);
        gc.SetBallStored(c.stored);
        gc.SetBallReturned(c.returned);
        gc.SetExtraBall(c.extra);
        EXPECT_EQ(gc.BallCounterText(), c.label);
        EXPECT_EQ(Label(), c.label);
        TearDown();
    }
}

TEST_F(BoardScene, CountersClampAndMaxBallsCapsAt999) {
    GameControl& gc = Start(Mode::MultiStream, StageWithOneBrickPerRow(9));
    EXPECT_EQ(gc.MaxBalls(), 30);
    EXPECT_EQ(Label(), "x30");

    gc.SetBallStored(-4);
    EXPECT_EQ(gc.BallStored(), 0);
    gc.SetBallReturned(12);
    EXPECT_EQ(gc.BallReturned(), 12);

    constexpr int Limit = GameControl::MaxBallLimit;  // 999
    gc.SetMaxBalls(Limit + 1);
    EXPECT_EQ(gc.MaxBalls(), Limit);

    // 997 balls plus 5 extra collected in the turn: the next turn has 999, not 1002.
    gc.SetMaxBalls(Limit - 2);
    gc.SetExtraBall(5);
    gc.SetBallStored(0);
    gc.SetBallReturned(2000);  // beyond MaxBalls: clamped, and the turn ends
    EXPECT_EQ(gc.MaxBalls(), Limit);
    EXPECT_EQ(gc.ExtraBall(), 0);
    EXPECT_EQ(gc.BallStored(), Limit);
    EXPECT_EQ(gc.BallReturned(), 0);
    EXPECT_EQ(Label(), "x999");
}

TEST_F(BoardScene, ReturnsAreNotCountedWhilePaused) {
    GameControl& gc = Start(Mode::OneBall, StageWithOneBrickPerRow(9));
    gc.OnClickPauseButton();
    EXPECT_TRUE(gc.IsGamePaused());
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::PauseMenu);
    EXPECT_EQ(Time::TimeScale(), 0.f);
    EXPECT_TRUE(Find("PanelPause"));

    gc.SetBallStored(0);
    gc.SetBallReturned(1);
    EXPECT_EQ(gc.BallReturned(), 0);
    EXPECT_EQ(gc.ScrollCounter(), 0);

    gc.OnClickPauseButton();
    EXPECT_FALSE(gc.IsGamePaused());
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_FALSE(Find("PanelPause"));
}

// ==== rows entering ==========================================================================

TEST_F(BoardScene, SevenRowStageNeverBringsInARow) {
    GameCore::Stage s = StageWithOneBrickPerRow(7);
    GameControl& gc = Start(Mode::OneBall, s);
    EXPECT_EQ(gc.NextRow(), -1);
    ASSERT_EQ(Bricks().size(), 7u);
    // Row 0 stands in slot 14, row 6 (the bottom row) in slot 8.
    EXPECT_FLOAT_EQ(Y(BrickOfRow(0)), GamePlayLayout::SlotY(14));
    EXPECT_FLOAT_EQ(Y(BrickOfRow(6)), GamePlayLayout::SlotY(8));

    EndTurn(gc);
    Frames(6);
    EXPECT_EQ(gc.NextRow(), -1);
    EXPECT_EQ(gc.ScrollCounter(), 1);
    EXPECT_EQ(Bricks().size(), 7u);  // nothing entered; the board moved down one cell
    EXPECT_NEAR(Y(BrickOfRow(0)), GamePlayLayout::SlotY(13), 1e-4);
    EXPECT_NEAR(Y(BrickOfRow(6)), GamePlayLayout::SlotY(7), 1e-4);
}

TEST_F(BoardScene, RowsEnterFromHMinus8AtSlot15AndSlideTo14) {
    const int h = 10;
    GameControl& gc = Start(Mode::OneBall, StageWithOneBrickPerRow(h));
    EXPECT_EQ(gc.NextRow(), h - 8);
    EXPECT_EQ(Bricks().size(), 7u);  // rows 3..9
    EXPECT_EQ(BrickOfRow(h - 8), nullptr);

    for (int row = h - 8; row >= 0; --row) {
        SCOPED_TRACE(row);
        EndTurn(gc);
        BrickControl* entered = BrickOfRow(row);
        ASSERT_NE(entered, nullptr);
        EXPECT_FLOAT_EQ(Y(entered), GamePlayLayout::SlotY(15));
        EXPECT_FLOAT_EQ(entered->GetTransform().Position().x, GamePlayLayout::ColumnX(row % 12));
        EXPECT_EQ(entered->HitCounter(), 50 + row);
        Frames(6);  // the 0.05 s move
        EXPECT_NEAR(Y(entered), GamePlayLayout::SlotY(14), 1e-4);
        EXPECT_EQ(gc.NextRow(), row - 1);
    }
    EXPECT_EQ(Bricks().size(), size_t(h));
    // Once every row is on the board, a turn only moves the board.
    EndTurn(gc);
    Frames(6);
    EXPECT_EQ(Bricks().size(), size_t(h));
    EXPECT_EQ(gc.ScrollCounter(), h - 7 + 1);
}

TEST_F(BoardScene, EndlessModeDrawsAGeneratedStageAndARowPerTurn) {
    GameControl& gc = Start(Mode::OneStream);
    EXPECT_EQ(gc.NextRow(), 0);
    EXPECT_EQ(gc.MaxBalls(), 40);
    const size_t first = Bricks().size();
    EXPECT_GE(first, 7u * 4u);  // level 0: at least four bricks in each of the seven rows
    EndTurn(gc);
    Frames(6);
    EXPECT_EQ(gc.NextRow(), 0);
    EXPECT_EQ(gc.RandomRowCounter(), 1);
    EXPECT_GE(Bricks().size(), first + 4);
    EXPECT_EQ(Find("TextScoreEndLess")->GetComponent<UI::Text>()->GetText(), "Rows 1")
        << "the rows, labelled";
}

// ==== recall ===============================================================================

TEST_F(BoardScene, RecallEndsTheTurnOnceAndOnlyWhenBallsRemain) {
    GameControl& gc = Start(Mode::MultiStream, StageWithOneBrickPerRow(12));
    // All balls home and counted: a recall changes nothing.
    gc.DropStageRow();
    EXPECT_EQ(gc.ScrollCounter(), 0);
    EXPECT_EQ(gc.NextRow(), 4);

    // 10 of 30 balls still stored, 12 back: the recall closes the turn, the board moves one cell.
    gc.SetBallStored(10);
    gc.SetBallReturned(12);
    gc.DropStageRow();
    EXPECT_EQ(gc.ScrollCounter(), 1);
    EXPECT_EQ(gc.NextRow(), 3);
    EXPECT_EQ(gc.BallStored(), 30);
    EXPECT_EQ(gc.BallReturned(), 0);
    gc.DropStageRow();  // a second call after the close: nothing more
    EXPECT_EQ(gc.ScrollCounter(), 1);
}

TEST_F(BoardScene, ReturnBallButtonHidesWhenTheTurnEnds) {
    GameControl& gc = Start(Mode::OneBall, StageWithOneBrickPerRow(9));
    auto* panel = Find("Canvas")->GetComponent<PanelControl>();
    ASSERT_NE(panel, nullptr);
    GameObject& button = panel->ButtonReturnBall->GetGameObject();
    EXPECT_FALSE(panel->IsReturnBallShown());
    EXPECT_FALSE(button.ActiveSelf());
    panel->ReturnBallEnabled(true);
    Frames(12);
    EXPECT_TRUE(panel->IsReturnBallShown());
    EXPECT_TRUE(button.ActiveSelf());
    EXPECT_NEAR(button.GetTransform().LocalScale().x, 1, 1e-4);
    EndTurn(gc);
    Frames(12);
    EXPECT_FALSE(panel->IsReturnBallShown());
    EXPECT_FALSE(button.ActiveSelf());
}

// ==== winning ==============================================================================

TEST_F(BoardScene, IdleWinCheckWinsOnceTheLastBrickIsGone) {
    GameCore::Stage s = EmptyStage(7);
    PutBrick(s, 6, 3, 2, 5);
    GameControl& gc = Start(Mode::OneBall, s);
    Frames(12);  // 0.2 s with a brick on the board: no win
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None);

    BrickOfRow(6)->SelfDestruction();
    Frames(8);  // the check runs every 0.1 s of fixed steps
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::Stars);
    EXPECT_TRUE(gc.IsGamePaused());
    EXPECT_TRUE(gc.GameStageSuccess());
    EXPECT_TRUE(Find("PanelMessage"));
    EXPECT_EQ(gc.NextRow(), 0);  // disarmed
    EXPECT_EQ(Find("TextMessage")->GetComponent<UI::Text>()->GetText(),
              GameCore::Core::Instance().Language()["message_clear"]);

    // A loss reported after the win cannot replace the message.
    gc.LineEndEnterBrick(nullptr);
    EXPECT_TRUE(gc.GameStageSuccess());
}

TEST_F(BoardScene, AWonStageIsNoLongerWonOnceTheNextStageStarts) {
    GameCore::Stage s = EmptyStage(7);
    PutBrick(s, 6, 3, 2, 5);
    GameControl& gc = Start(Mode::OneBall, s);
    BrickOfRow(6)->SelfDestruction();
    Frames(8);
    ASSERT_EQ(gc.ActivePanel(), GameControl::PanelType::Stars);
    ASSERT_TRUE(gc.GameStageSuccess());
    EXPECT_NE(PlayReportJson().find("\"won\":true"), std::string::npos);

    gc.OnClickStarPanelClose();  // continue: the next stage is drawn in this scene
    EXPECT_EQ(gc.NumStage(), 1);
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None);
    EXPECT_FALSE(gc.GameStageSuccess());
    EXPECT_NE(PlayReportJson().find("\"won\":false"), std::string::npos) << PlayReportJson();
    Frames(3);
    EXPECT_FALSE(gc.GameStageSuccess());
}

TEST_F(BoardScene, EndOfTurnWinsWhenTheLastRowHasEnteredAndNoBrickIsLeft) {
    GameCore::Stage s = EmptyStage(8);  // row 0 (the one to enter) is empty
    PutBrick(s, 7, 0, 1, 3);
    GameControl& gc = Start(Mode::OneBall, s);
    EXPECT_EQ(gc.NextRow(), 0);
    BrickOfRow(7)->SelfDestruction();
    EndTurn(gc);  // the empty row enters: not yet won, _nextRow becomes −1
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None);
    EXPECT_EQ(gc.NextRow(), -1);
    Frames(8);  // the idle check finds an empty board
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::Stars);
    EXPECT_EQ(gc.ScrollCounter(), 1);
}

// ==== sensor lines =========================================================================

TEST_F(BoardScene, AlertMarkersThenEndLineLosesTheStage) {
    GameCore::Stage s = EmptyStage(7);
    PutBrick(s, 6, 2, 3, 99);  // two bricks in the bottom row (slot 8)...
    PutBrick(s, 6, 9, 4, 99);
    PutBrick(s, 5, 5, 5, 99);  // ...and one a row higher
    GameControl& gc = Start(Mode::OneBall, s);

    // Seven turns bring the bottom row from slot 8 down to slot 1, the alert line.
    for (int turn = 0; turn < 7; ++turn) {
        EndTurn(gc);
        Frames(10);
    }
    Frames(10);  // a sensor check and its one-step wait
    std::vector<GameObject*> warnings = FindGameObjectsWithTag("warning");
    EXPECT_EQ(warnings.size(), 2u + 12u);
    EXPECT_EQ(gc.ListObjects().size(), 2u + 12u);
    int signsOnBricks = 0;
    for (GameObject* w : warnings) {
        EXPECT_NEAR(w->GetTransform().Position().y, GamePlayLayout::SlotY(0), 1e-4);
        if (w->GetTransform().Parent()) ++signsOnBricks;
    }
    EXPECT_EQ(signsOnBricks, 2);
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None);

    // One more turn: the row reaches the end line and the stage is lost; the markers go.
    EndTurn(gc);
    Frames(12);
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::Stars);
    EXPECT_FALSE(gc.GameStageSuccess());
    EXPECT_TRUE(gc.ListObjects().empty());
    Frames(1);
    EXPECT_TRUE(FindGameObjectsWithTag("warning").empty());
    EXPECT_EQ(Find("TextMessage")->GetComponent<UI::Text>()->GetText(),
              GameCore::Core::Instance().Language()["message_fail"]);
}

// ==== score ================================================================================

TEST_F(BoardScene, HitScoreStepsByTenWithinATurnAndRestartsAfterIt) {
    GameControl& gc = Start(Mode::OneBall, StageWithOneBrickPerRow(9));
    for (int k = 1; k <= 4; ++k) {
        gc.UpdateHitScore();
        EXPECT_EQ(gc.HitScore(), 10 * k);
    }
    EXPECT_EQ(gc.ScoreStage(), 100);
    EXPECT_EQ(Find("TextScoreStage")->GetComponent<UI::Text>()->GetText(), "100");
    gc.DropStageRow();  // a recall keeps the step...
    gc.SetBallStored(0);
    gc.DropStageRow();
    gc.UpdateHitScore();
    EXPECT_EQ(gc.HitScore(), 50);
    EndTurn(gc);  // ...a normal end of turn restarts it
    gc.UpdateHitScore();
    EXPECT_EQ(gc.HitScore(), 10);
    EXPECT_EQ(gc.ScoreStage(), 160);
}

}  // namespace
