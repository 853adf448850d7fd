// The pieces inside the real play scene: they read the board and the counters through GameControl.
#include "../game/PlaySceneFixture.h"
#include "aim/MultiBall.h"
#include "aim/SpecialBallTemplates.h"
#include "pieces/BoardArea.h"
#include "pieces/BrickControl.h"
#include "pieces/ExtraBall.h"
#include "pieces/ItemEffects.h"
#include "pieces/LaserBeam.h"
#include "pieces/PowerTemplates.h"

using namespace Engine;

class PowerInPlay : public PlaySceneFixture {};

TEST_F(PowerInPlay, BoardAreaIsTheBoardInsideTheWalls) {
    OpenPlay(Mode::OneBall, 0, EmptyStage(3));
    BoardArea a = BoardArea::Current();
    EXPECT_NEAR(a.box.left, -GamePlayLayout::ViewHalfWidth, 1e-4f);
    EXPECT_NEAR(a.box.right, GamePlayLayout::ViewHalfWidth, 1e-4f);
    EXPECT_NEAR(a.box.bottom, GamePlayLayout::FloorTop, 1e-4f);
    EXPECT_NEAR(a.box.top, GamePlayLayout::WallTopLowerEdge, 1e-4f);
    EXPECT_NEAR(a.cell.x, GamePlayLayout::Cell, 1e-5f);
}

TEST_F(PowerInPlay, ExtraBallPickupCountsIntoTheNextTurnAndClearsItsCell) {
    GameCore::Stage s = EmptyStage(3);
    PutBrick(s, 0, 0, 1, 5);
    GameControl& gc = OpenPlay(Mode::OneBall, 0, s);
    // The pickup is measured against this starting value, so the test does not depend on what the
    // scene begins with.
    const int before = gc.ExtraBall();
    ItemEffects::ReleaseExtraBalls(MakeExtraBallTemplate(), Vec3(GamePlayLayout::ColumnX(3), 0, 0), 4, 1, 3);
    // One frame is enough for the count and its "+4" text, while the released object gets a
    // further second to disappear.
    Frames(1);
    EXPECT_EQ(gc.ExtraBall(), before + 4);
    EXPECT_NE(gc.BallCounterText().find("+4"), std::string::npos) << gc.BallCounterText();
    Frames(int(1.f / FrameSeconds));
    EXPECT_TRUE(FindGameObjectsWithTag("extraball").empty());
    // The four balls are held apart from the turn's own: ExtraBall has grown by 4, yet MaxBalls is
    // still the single ball of this turn.
    EXPECT_EQ(gc.MaxBalls(), 1) << "extra balls join only when the turn ends";
}

TEST_F(PowerInPlay, MultiBallsLandWithoutTouchingTheTurnsCount) {
    GameControl& gc = OpenPlay(Mode::OneBall, 0, EmptyStage(3));
    // Taken before the release, so that any multi-ball wrongly counted as a returned ball would
    // show as a difference.
    const int returned = gc.BallReturned();
    ItemEffects::ReleaseMultiBalls(MakeMultiBallTemplate(), Vec3(0, -2, 0));
    // The floor catches them: they rest and go, never counted, and none is left behind.
    Frames(int(20.f / FrameSeconds));
    EXPECT_EQ(gc.BallReturned(), returned);
    EXPECT_TRUE(FindGameObjectsWithTag("multiball").empty());
}
