// Aiming, the preview, the launcher and the recall in the real play scene, driven by touches.
#include <algorithm>
#include <cmath>
#include <map>

#include "AimTestSupport.h"
#include "board/PanelControl.h"
#include "pieces/BrickControl.h"
#include "ui/TextMesh.h"
#include "ui/UI.h"

using Engine::Vec2;
using Engine::Vec3;
using Mode = GameCore::GameModeType;

namespace {

constexpr float Cell = GamePlayLayout::Cell;
constexpr float FloorTop = GamePlayLayout::FloorTop;
constexpr float WallTopY = GamePlayLayout::WallTopLowerEdge;
constexpr float WallX = GamePlayLayout::ViewHalfWidth;
constexpr float LaunchY = FloorTop + 0.1f;
constexpr float SpotWidth = 0.25f;  // "Scene/SpotHit": 48 px at 192 px per unit
constexpr float Tol = 2e-3f;

// The far aim point BaseControl aims at for an angle (degrees): 200 units from the world origin.
Vec2 FarPoint(float degrees) {
    float t = degrees * 0.017453292f;
    return {200.f * std::cos(t), 200.f * std::sin(t)};
}

// The way the short segment is drawn: its width is negative, so it runs along its local -x.
Vec2 ShortSegmentDirection(const BaseControl& base) {
    float rot = base.ShortLineTarget()->GetTransform().Rotation() * 0.017453292f;
    return {-std::cos(rot), -std::sin(rot)};
}

// A static layer-10 box where a brick would be (a preview blocker with no game behaviour).
void PlaceBlocker(Vec2 centre) {
    Engine::GameObject& o = Engine::CreateObject("TestBlocker");
    o.SetLayer(10);
    o.GetTransform().SetPosition(Vec3(centre));
    o.AddComponent<Engine::BoxCollider2D>().SetSize({Cell, Cell});
}

#define EXPECT_VEC_NEAR(a, b, tol)            \
    do {                                      \
        EXPECT_NEAR((a).x, (b).x, tol) << #a; \
        EXPECT_NEAR((a).y, (b).y, tol) << #a; \
    } while (0)

}  // namespace

// ---- the preview ----------------------------------------------------------------------------

TEST_F(GameAimPlay, PreviewStraightUpHitsTheTopWallAndComesStraightDown) {
    Open(Mode::OneBall);
    ClearBoard();
    Down({0, -2});
    BaseControl& base = *Base();
    ASSERT_TRUE(base.IsAiming());
    ASSERT_EQ(base.Points().size(), 3u);
    Vec3 p0 = base.Points()[0], p1 = base.Points()[1], p2 = base.Points()[2];
    EXPECT_VEC_NEAR(p0, Vec2(0, LaunchY), Tol);
    EXPECT_VEC_NEAR(p1, Vec2(0, WallTopY), Tol);
    EXPECT_VEC_NEAR(p2, Vec2(0, FloorTop), Tol);  // the floor closes the bottom for the preview

    // The short segment starts at the hit point and runs straight down; the marker sits there.
    EXPECT_VEC_NEAR(base.ShortLineTarget()->GetTransform().Position(), p1, Tol);
    EXPECT_VEC_NEAR(ShortSegmentDirection(base), Vec2(0, -1), Tol);
    EXPECT_VEC_NEAR(base.Spot1()->GetTransform().Position(), p1, Tol);
    // Long segment (half scale): 2 d - half the marker's width, turned to the aim.
    auto* longSr = base.LongLineTarget()->GetComponent<Engine::SpriteRenderer>();
    EXPECT_NEAR(longSr->Size().x, 2.f * (WallTopY - LaunchY) - 0.5f * SpotWidth, Tol);
    EXPECT_NEAR(base.LongLineTarget()->GetTransform().Rotation(), 90.f, Tol);
}

TEST_F(GameAimPlay, PreviewStopsAtABrickAboveTheLaunchPoint) {
    Open(Mode::OneBall);
    ClearBoard();
    PlaceBlocker({0, GamePlayLayout::SlotY(5)});
    Down({0, -2});
    const BaseControl& base = *Base();
    ASSERT_EQ(base.Points().size(), 3u);
    EXPECT_VEC_NEAR(base.Points()[1], Vec2(0, GamePlayLayout::SlotY(5) - Cell / 2), Tol);
    EXPECT_VEC_NEAR(base.Points()[2], Vec2(0, FloorTop), Tol);
}

TEST_F(GameAimPlay, PreviewSlantedReflectsOffTheSideWallOntoTheTopWallOrABrick) {
    Open(Mode::OneBall);
    ClearBoard();
    Down({0, -2});
    Drag(45, 3);  // 45 px to the right: 45 degrees
    const BaseControl& base = *Base();
    ASSERT_NEAR(base.ZRotate(), 45.f, 1e-4f);

    Vec2 p0(0, LaunchY);
    Vec2 d = (FarPoint(45) - p0).Normalized();
    Vec2 p1 = p0 + d * ((WallX - p0.x) / d.x);  // the right wall's inner face
    Vec2 r(-d.x, d.y);                          // mirrored in x
    Vec2 p2 = p1 + r * ((WallTopY - p1.y) / r.y);
    ASSERT_EQ(base.Points().size(), 3u);
    EXPECT_VEC_NEAR(base.Points()[0], p0, Tol);
    EXPECT_VEC_NEAR(base.Points()[1], p1, Tol);
    EXPECT_VEC_NEAR(base.Points()[2], p2, Tol);
    // The short segment runs from the hit point along the reflection (up and to the left).
    EXPECT_VEC_NEAR(base.ShortLineTarget()->GetTransform().Position(), p1, Tol);
    EXPECT_VEC_NEAR(ShortSegmentDirection(base), r, Tol);

    // A brick on the reflected path takes the second hit on its bottom face.
    float y = GamePlayLayout::SlotY(9) - Cell / 2;
    Vec2 onPath = p1 + r * ((y - p1.y) / r.y);
    PlaceBlocker({onPath.x, y + Cell / 2});
    Frames(1);
    ASSERT_EQ(base.Points().size(), 3u);
    EXPECT_VEC_NEAR(base.Points()[2], onPath, Tol);
}

// ---- aiming ---------------------------------------------------------------------------------

TEST_F(GameAimPlay, AngleTurnsOneDegreePerPixelWithin3And177) {
    Open(Mode::OneBall);
    struct Case {
        float dx;
        float angle;
    };
    const Case cases[] = {{200, 3}, {-200, 177}, {30, 60}, {-30, 120}, {0, 90}};
    for (const Case& c : cases) {
        Down({0.5f, -1});
        Drag(c.dx, 4);
        EXPECT_NEAR(Base()->ZRotate(), c.angle, 1e-4f) << "drag " << c.dx;
        Up();
        EXPECT_EQ(Base()->ZRotate(), 90.f) << "each launch starts the next aim straight up";
        Base()->RestartOneTouch();
    }
}

TEST_F(GameAimPlay, LaunchPointIsClampedAndTheCounterStaysOnTheBoard) {
    Open(Mode::OneBall);
    struct Case {
        float px;       // touch x in view pixels
        float launchX;  // expected launcher x (world)
        bool flipped;   // counter moved to the launcher's left, right-aligned
    };
    const float w = float(Engine::Camera::Main()->PixelWidth());
    const float px21 = Screen({2.1f, 0}).x, px25 = Screen({2.5f, 0}).x;
    const Case cases[] = {
        {w - 0.5f, 2.7f, true}, {0.5f, -2.7f, false}, {px21, 2.1f, false}, {px25, 2.5f, true}};
    for (const Case& c : cases) {
        DownPx({c.px, Screen({0, -1}).y});
        ShooterControl* sc = Base()->CurrentShooter();
        ASSERT_NE(sc, nullptr);
        EXPECT_NEAR(sc->GetTransform().Position().x, c.launchX, Tol);
        auto* text = sc->GetGameObject().GetComponentInChildren<Engine::UI::TextMesh>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(sc->CounterText(), "x1");
        float offset = text->GetTransform().Position().x - c.launchX;
        if (c.flipped) {
            EXPECT_NEAR(offset, 0.36f - 0.749f, Tol);
            EXPECT_EQ(text->Anchor(), Engine::UI::TextAnchor::MiddleRight);
        } else {
            EXPECT_NEAR(offset, 0.36f, Tol);
            EXPECT_EQ(text->Anchor(), Engine::UI::TextAnchor::MiddleLeft);
        }
        Cancel();  // nothing is launched; the launcher and the preview go
        Frames(1);
        EXPECT_TRUE(Shooters().empty());
        EXPECT_EQ(Base()->LongLineTarget(), nullptr);
    }
    EXPECT_EQ(Game().BallStored(), 1);
    EXPECT_TRUE(Balls().empty());
}

TEST_F(GameAimPlay, TouchOutsideTheBandDoesNothingEvenWhenItMovesIn) {
    Open(Mode::OneBall);
    struct Case {
        float y;
        bool accepted;
    };
    const Case cases[] = {{WallTopY + 0.1f, false}, {-4.3f, false}, {WallTopY - 0.1f, true}, {-4.1f, true}};
    for (const Case& c : cases) {
        Down({0, c.y});
        EXPECT_EQ(Base()->IsAiming(), c.accepted) << "touch at y " << c.y;
        EXPECT_EQ(Shooters().size(), c.accepted ? 1u : 0u);
        Cancel();
        Frames(1);
    }
    Down({0, WallTopY + 0.5f});
    Drag(0, 1);
    Up();
    Frames(2);
    EXPECT_TRUE(Balls().empty());
    EXPECT_EQ(Game().BallStored(), 1);
}

TEST_F(GameAimPlay, OneBallRefusesASecondTouchUntilRestartOneTouch) {
    Open(Mode::OneBall);
    Shoot({0, -2});
    EXPECT_TRUE(Base()->OneTouch());
    EXPECT_EQ(Game().BallStored(), 0);
    ASSERT_EQ(Balls().size(), 1u);
    EXPECT_EQ(Balls()[0]->Name(), "1");

    Down({1, -2});
    EXPECT_FALSE(Base()->IsAiming());
    EXPECT_FALSE(Base()->IsTouchDown());
    Up();
    EXPECT_EQ(Balls().size(), 1u);

    Base()->RestartOneTouch();
    Down({1, -2});
    EXPECT_TRUE(Base()->IsAiming());
    ASSERT_NE(Base()->CurrentShooter(), nullptr);
    EXPECT_NEAR(Base()->CurrentShooter()->GetTransform().Position().x, 1.f, Tol);
}

TEST_F(GameAimPlay, OneBallFliesAtConstantSpeedLandsOnceAndEndsTheTurn) {
    Open(Mode::OneBall);
    const float scrolled = Game().ScrollCounter();
    Shoot({-1, -2}, 25);
    ASSERT_EQ(Balls().size(), 1u);
    Engine::Ref<Engine::GameObject> ball = Balls()[0];
    bool ended = FramesUntil(
        [&] {
            if (ball) {
                auto* bc = ball->GetComponent<BallControl>();
                if (!bc->IsResting()) {
                    float speed = ball->GetComponent<Engine::Rigidbody2D>()->Velocity().Magnitude();
                    EXPECT_NEAR(speed, Game().BallSpeed(), 1e-3f);
                }
            }
            return !ball && !Base()->OneTouch();
        },
        60 * 60);
    // Only a counted landing ends the turn (a lost ball never does).
    ASSERT_TRUE(ended) << "the ball came back within a minute";
    EXPECT_EQ(Game().ScrollCounter(), scrolled + 1);
    EXPECT_EQ(Game().BallStored(), 1);
    EXPECT_EQ(Game().BallReturned(), 0);
}

// ---- the launcher ---------------------------------------------------------------------------

TEST_F(GameAimPlay, OneStreamThrowsFortyCountingDownThenTheLauncherGoes) {
    Open(Mode::OneStream);
    Shoot({0, -2});
    ShooterControl* sc = Base()->CurrentShooter();
    ASSERT_NE(sc, nullptr);
    Engine::Ref<ShooterControl> launcher = sc;
    EXPECT_EQ(sc->BallCount(), 1);
    EXPECT_EQ(sc->CounterText(), "x39");
    EXPECT_EQ(Game().BallStored(), 39);

    // 0.05 s apart: three frames per ball at 60 frames per second.
    Frames(3 * 5);
    EXPECT_EQ(launcher->BallCount(), 6);
    ASSERT_TRUE(FramesUntil([&] { return launcher->BallCount() == 40; }, 200));
    EXPECT_EQ(launcher->CounterText(), "x0");
    EXPECT_EQ(Game().BallStored(), 0);
    // The next step finds the store empty one interval later; the launcher goes 0.1 s after it.
    Frames(7);
    EXPECT_TRUE(launcher) << "still there 0.11 s after the last throw";
    EXPECT_TRUE(FramesUntil([&] { return !launcher; }, 6));
}

TEST_F(GameAimPlay, MultiStreamReaimStopsTheRunningStreamBeforeItsNextThrow) {
    Open(Mode::MultiStream);
    const int max = Game().MaxBalls();
    Shoot({-1, -2});
    Engine::Ref<ShooterControl> first = Base()->CurrentShooter();
    ASSERT_TRUE(first);
    Frames(15);  // throws at 0, 0.1 and 0.2 s
    const int thrown = first->BallCount();
    EXPECT_EQ(thrown, 3);
    EXPECT_EQ(Game().BallStored(), max - thrown);

    Down({1.5f, -2});  // accepted while balls remain stored
    ASSERT_TRUE(Base()->IsAiming());
    Frames(20);
    EXPECT_EQ(first->BallCount(), thrown) << "no throw after the new touch-down";
    EXPECT_FALSE(first->EnabledText()) << "a stopped launcher hides its counter";
    EXPECT_EQ(Game().BallStored(), max - thrown);
    EXPECT_TRUE(first) << "a stopped launcher with balls in store stays";

    Up();
    Engine::Ref<ShooterControl> second = Base()->CurrentShooter();
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_NEAR(second->GetTransform().Position().x, 1.5f, Tol);
    EXPECT_EQ(second->BallCount(), 1);
    EXPECT_EQ(Game().BallStored(), max - thrown - 1);
    EXPECT_EQ(second->CounterText(), std::string("x").append(std::to_string(max - thrown - 1)));
    Frames(12);
    EXPECT_EQ(second->BallCount(), 3);
    EXPECT_EQ(first->BallCount(), thrown);
}

// ---- the recall -----------------------------------------------------------------------------

TEST_F(GameAimPlay, RecallFliesBallsHomeThroughBricksAndMovesTheBoardOneCell) {
    Open(Mode::MultiStream);
    const int max = Game().MaxBalls();
    Shoot({0, -2});
    Frames(58);  // ten balls in the air
    ASSERT_EQ(Game().BallStored(), max - 10);
    const size_t inFlight = Balls().size();
    ASSERT_GT(inFlight, 0u);

    std::map<BrickControl*, std::pair<int, float>> bricks;  // counter and height at the recall
    for (BrickControl* b : Engine::FindObjectsOfType<BrickControl>())
        bricks[b] = {b->HitCounter(), b->GetTransform().Position().y};
    ASSERT_FALSE(bricks.empty());
    const float scrolled = Game().ScrollCounter();

    Base()->ReturnBallButton();
    EXPECT_TRUE(Base()->ReturningBalls());
    EXPECT_TRUE(Engine::Physics2D::GetIgnoreLayerCollision(9, 10));
    EXPECT_TRUE(Engine::Physics2D::GetIgnoreLayerCollision(9, 13));

    // Each ball: a random hold of 9 to 16 frames, then 16 frames of the curve, ending exactly on
    // the middle of the floor.
    const Vec3 home(0, FloorTop + 0.09f, 0);
    for (Engine::GameObject* o : Balls()) {
        const std::vector<Vec3>& path = o->GetComponent<BallControl>()->ReturnPath();
        ASSERT_GE(path.size(), 25u);
        ASSERT_LE(path.size(), 32u);
        size_t hold = 0;
        while (hold < path.size() && path[hold] == o->GetTransform().Position()) ++hold;
        EXPECT_GE(hold, 9u);
        EXPECT_LE(hold, 16u);
        EXPECT_EQ(path.size() - hold, 16u);
        EXPECT_EQ(path.back(), home);
    }

    int caught = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            caught = std::max(caught, Game().BallReturned());
            return Balls().empty();
        },
        90));
    EXPECT_EQ(size_t(caught), inFlight) << "every recalled ball lands and is counted";
    EXPECT_TRUE(FramesUntil([&] { return Game().ScrollCounter() == scrolled + 1; }, 3));
    Frames(6);  // the 0.05 s move of the board
    EXPECT_EQ(Game().ScrollCounter(), scrolled + 1) << "exactly one cell";
    EXPECT_EQ(Game().BallStored(), max);
    EXPECT_EQ(Game().BallReturned(), 0);
    for (BrickControl* b : Engine::FindObjectsOfType<BrickControl>()) {
        auto it = bricks.find(b);
        if (it == bricks.end()) continue;  // the new row
        EXPECT_EQ(b->HitCounter(), it->second.first) << "recalled balls pass through bricks";
        EXPECT_NEAR(b->GetTransform().Position().y, it->second.second - Cell, 1e-4f);
    }
    EXPECT_TRUE(FramesUntil([] { return Shooters().empty(); }, 10)) << "the launcher goes 0.1 s later";

    // Touches are refused only while balls are missing from the store; the next aim restores
    // the collisions of balls with bricks and items.
    Down({0, -2});
    EXPECT_TRUE(Base()->IsAiming());
    EXPECT_FALSE(Base()->ReturningBalls());
    EXPECT_FALSE(Engine::Physics2D::GetIgnoreLayerCollision(9, 10));
    EXPECT_FALSE(Engine::Physics2D::GetIgnoreLayerCollision(9, 13));
}

TEST_F(GameAimPlay, RecallAfterTheStreamEndedUsesALauncherAtTheFloorsMiddle) {
    Open(Mode::OneBall);
    const float scrolled = Game().ScrollCounter();
    Shoot({0, -2});
    ASSERT_TRUE(FramesUntil([] { return Shooters().empty(); }, 30)) << "one ball: the launcher ends";
    ASSERT_EQ(Balls().size(), 1u);

    Base()->ReturnBallButton();
    ShooterControl* sc = Base()->CurrentShooter();
    ASSERT_NE(sc, nullptr);
    EXPECT_VEC_NEAR(sc->GetTransform().Position(), Vec2(0, FloorTop), Tol);
    EXPECT_FALSE(Base()->OneTouch()) << "the next touch may aim";

    ASSERT_TRUE(FramesUntil([] { return Balls().empty() && Shooters().empty(); }, 90));
    Frames(6);
    EXPECT_EQ(Game().ScrollCounter(), scrolled + 1) << "the turn closes once";
    EXPECT_EQ(Game().BallStored(), Game().MaxBalls());
}

TEST_F(GameAimPlay, RecallInOneStreamBeforeTheFirstLaunchDoesNothing) {
    Open(Mode::OneStream);
    Base()->ReturnBallButton();
    EXPECT_EQ(Base()->CurrentShooter(), nullptr);
    EXPECT_FALSE(Base()->ReturningBalls());
    EXPECT_FALSE(Engine::Physics2D::GetIgnoreLayerCollision(9, 10));
}

TEST_F(GameAimPlay, RecallSurvivesTheCancelOfAReaimThatHasNotThrown) {
    // MultiStream: a second touch during the stream makes a launcher that has not thrown; the
    // return-ball button hands the recall to it, then the system takes the touch away.
    Open(Mode::MultiStream);
    const int max = Game().MaxBalls();
    const float scrolled = Game().ScrollCounter();
    Shoot({-1, -2});
    Frames(15);
    ASSERT_LT(Game().BallStored(), max);
    Down({1.5f, -2});
    ASSERT_TRUE(Base()->IsAiming());
    Engine::Ref<ShooterControl> reaim = Base()->CurrentShooter();
    ASSERT_TRUE(reaim);
    ASSERT_FALSE(reaim->IsThrowingBall());

    auto* panel = Engine::Find("Canvas")->GetComponent<PanelControl>();
    ASSERT_TRUE(panel->ButtonReturnBall->Click());
    EXPECT_TRUE(reaim->IsRecalling());
    Cancel();
    EXPECT_TRUE(reaim) << "the cancel leaves the launcher that runs the recall";

    ASSERT_TRUE(FramesUntil([] { return Balls().empty(); }, 120)) << "every ball comes home";
    Frames(8);
    EXPECT_EQ(Game().ScrollCounter(), scrolled + 1) << "the board moves once";
    EXPECT_EQ(Game().BallStored(), max);
    EXPECT_EQ(Game().BallReturned(), 0);
    Frames(20);
    EXPECT_EQ(Game().ScrollCounter(), scrolled + 1);

    // The next touch is accepted again.
    Down({0, -2});
    EXPECT_TRUE(Base()->IsAiming());
    EXPECT_FALSE(Base()->ReturningBalls());
}

TEST_F(GameAimPlay, ReturnBallButtonHeldSetsIsDropButtonPressed) {
    Open(Mode::MultiStream);
    Shoot({0, -2});
    auto* panel = Engine::Find("Canvas")->GetComponent<PanelControl>();
    ASSERT_TRUE(panel->IsReturnBallShown());
    Frames(12);  // the show animation
    const auto rt =
        panel->ButtonReturnBall->GetGameObject().GetComponent<Engine::UI::RectTransform>()->ScreenCorners(
            Engine::Camera::Main()->ToCamera2D());
    const Vec2 centre = (rt[0] + rt[2]) * 0.5f;
    EXPECT_FALSE(Game().IsDropButtonPressed());

    DownPx(centre);
    EXPECT_TRUE(Game().IsDropButtonPressed()) << "held";
    Frames(3);
    EXPECT_TRUE(Game().IsDropButtonPressed()) << "still held";
    EXPECT_FALSE(Base()->IsAiming());
    Up();
    EXPECT_FALSE(Game().IsDropButtonPressed()) << "released";
    EXPECT_TRUE(Base()->ReturningBalls()) << "the release over the button is its click";
    Frames(1);
    EXPECT_FALSE(Game().IsDropButtonPressed());
}

// ---- the floor bounce -----------------------------------------------------------------------

TEST_F(GameAimPlay, FloorBounceMakesTheFloorSolidAndBrightForFiveSeconds) {
    Open(Mode::OneBall);
    Engine::GameObject* floor = Engine::Find("Floor");
    auto* box = floor->GetComponent<Engine::BoxCollider2D>();
    Engine::Material& mat = floor->GetComponent<Engine::SpriteRenderer>()->GetMaterial();
    auto bright = [&] { return mat.GetFloat("_HsvBright"); };
    ASSERT_TRUE(box->IsTrigger());

    Base()->StartBoucingBall();
    EXPECT_FALSE(box->IsTrigger());
    Frames(36);  // ten steps of 0.1 every 0.05 s
    EXPECT_NEAR(bright(), 2.f, 1e-3f);

    Frames(240);  // 4.6 s in: a second start restarts the count
    Base()->StartBoucingBall();
    Frames(120);
    EXPECT_TRUE(Base()->IsBouncing());
    EXPECT_NEAR(bright(), 2.f, 1e-3f) << "stays at its top";
    EXPECT_TRUE(FramesUntil([&] { return box->IsTrigger(); }, 200)) << "ends 5 s after the restart";
    EXPECT_FALSE(Base()->IsBouncing());
    EXPECT_TRUE(FramesUntil([&] { return bright() == 1.f; }, 40)) << "fades back to the normal look";

    // Ended early (end of turn, recall): a trigger again at once, then the fade.
    Base()->StartBoucingBall();
    Frames(10);
    Base()->StopBouncingBall();
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_TRUE(FramesUntil([&] { return bright() == 1.f; }, 40));
    Base()->StopBouncingBall();  // off already: nothing
    EXPECT_TRUE(box->IsTrigger());
}
