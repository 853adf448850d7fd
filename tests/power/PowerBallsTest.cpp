// Multi-balls and the fireball in flight: speeds, layers, reflections, what they hit, how they
// end.
#include <cmath>
#include <numbers>

#include "PowerBoard.h"
#include "aim/FireBall.h"
#include "aim/FireBallShadow.h"
#include "aim/MultiBall.h"
#include "aim/SpecialBallTemplates.h"
#include "pieces/ItemEffects.h"

using namespace Engine;

TEST(SpecialBallReflection, CorrectionTableOfMultiBallAndFireBall) {
    struct Case {
        Vec2 r;
        float limit;
        Vec2 expected;
    };
    const Case cases[] = {
        {{-1, 0}, MultiBall::MinComponent, {-1, -1}},  // flat to the left turns downward
        {{1, 0}, MultiBall::MinComponent, {1, 1}},     // flat to the right turns upward
        {{0, -1}, MultiBall::MinComponent, {-1, -1}},  // straight down leans left
        {{0.25f, 0.97f}, MultiBall::MinComponent, {0.25f, 0.97f}},
        {{0.25f, 0.97f}, FireBall::MinComponent, {0.3f, 0.97f}},
        {{-0.1f, -0.1f}, FireBall::MinComponent, {-0.3f, -0.3f}},
        {{0.6f, 0.1f}, MultiBall::MinComponent, {0.6f, 0.2f}},
    };
    for (const Case& c : cases) {
        Vec2 got = MultiBall::CorrectDirection(c.r, c.limit);
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f) << c.r.x << "," << c.r.y << " L " << c.limit;
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f) << c.r.x << "," << c.r.y << " L " << c.limit;
    }
}

TEST_F(PowerBoard, TenMultiBallsOnTheirLayerFlyAtEightAlongTheirAngles) {
    const Vec3 item = Cell(6, 7);
    EXPECT_EQ(ItemEffects::ReleaseMultiBalls(MakeMultiBallTemplate(), item), 10);
    std::vector<GameObject*> balls = FindGameObjectsWithTag("multiball");
    ASSERT_EQ(balls.size(), 10u);
    for (size_t k = 0; k < balls.size(); ++k) {
        GameObject& b = *balls[k];
        EXPECT_EQ(b.Layer(), GameCore::PhysicsLayers::MultiBall);
        Vec2 v = b.GetComponent<Rigidbody2D>()->Velocity();
        EXPECT_NEAR(v.Magnitude(), MultiBall::Speed, 1e-4f);
        // Heading for the point 100 units out at 36 k degrees: within a degree of that angle.
        float a = float(36 * k) * std::numbers::pi_v<float> / 180.f;
        EXPECT_GT(Vec2::Dot(v.Normalized(), Vec2(std::cos(a), std::sin(a))),
                  std::cos(1.f * 3.14159f / 180.f));
    }
    // The fixed table: multi-balls meet walls, floor and bricks, never balls, items or each other.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(GameCore::PhysicsLayers::MultiBall,
                                                   GameCore::PhysicsLayers::Ball));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(GameCore::PhysicsLayers::MultiBall,
                                                   GameCore::PhysicsLayers::Item));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(GameCore::PhysicsLayers::MultiBall,
                                                   GameCore::PhysicsLayers::MultiBall));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(GameCore::PhysicsLayers::MultiBall,
                                                    GameCore::PhysicsLayers::Brick));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(GameCore::PhysicsLayers::MultiBall,
                                                    GameCore::PhysicsLayers::Board));

    // Bouncing around the walls they keep their speed; the floor catches them all in time.
    for (int i = 0; i < 30; ++i) {
        Frames(2);
        for (GameObject* b : FindGameObjectsWithTag("multiball")) {
            auto* mb = b->GetComponent<MultiBall>();
            if (mb->IsResting()) continue;
            EXPECT_NEAR(b->GetComponent<Rigidbody2D>()->Velocity().Magnitude(), MultiBall::Speed, 1e-3f);
            EXPECT_GT(b->GetTransform().Position().y, GamePlayLayout::FloorBottom);
        }
    }
    Seconds(20);
    EXPECT_EQ(CountTag("multiball"), 0u) << "multi-balls left flying";
}

TEST_F(PowerBoard, AMultiBallTakesOneOffABrickAndRestsOnTheFloorForAMoment) {
    BrickControl& brick = PutBrick(6, 10, 10);
    Frames(1);
    GameObject& o = Instantiate(MakeMultiBallTemplate(), Vec3(Cell(6, 10).x, Cell(6, 5).y, 0));
    auto* mb = o.GetComponent<MultiBall>();
    Ref<GameObject> ball(&o);
    mb->ShootTo(o.GetTransform().Position() + Vec3(0.02f, 1, 0));
    Seconds(0.5f);
    EXPECT_EQ(brick.HitCounter(), 9);
    EXPECT_EQ(mb->Hit(), 1);
    // Back down to the floor: it rests on the floor's top at its own x, then goes.
    int frames = 0;
    while (ball && !mb->IsResting() && frames < 300) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(ball);
    ASSERT_TRUE(mb->IsResting());
    float restY = o.GetTransform().Position().y;
    EXPECT_NEAR(restY, GamePlayLayout::FloorTop + o.GetComponent<SpriteRenderer>()->GetBounds().size.y * 0.5f,
                0.02f);
    Seconds(0.1f);
    EXPECT_TRUE(ball);
    Seconds(0.1f);
    EXPECT_FALSE(ball);
}

class FireBallBoard : public PowerBoard {
protected:
    // A fireball shot from `from` toward `to`.
    FireBall& Shoot(Vec3 from, Vec3 to) {
        // The item's position minus the ball's way back: the fireball continues the ball's line.
        FireBall* fb = ItemEffects::ShootFireBall(MakeFireBallTemplate(), from, from - to);
        EXPECT_NE(fb, nullptr);
        _ref = &fb->GetGameObject();
        return *fb;
    }
    Ref<GameObject> _ref;
};

TEST_F(FireBallBoard, DestroysEveryBrickItTouchesAndPassesThroughThem) {
    std::vector<Ref<BrickControl>> column;
    for (int k = 6; k <= 12; ++k) column.emplace_back(&PutBrick(5, k, 500));
    Ref<BrickControl> beside(&PutBrick(7, 9, 500));  // two columns away: untouched
    Frames(1);
    FireBall& fb = Shoot(Cell(5, 2), Cell(5, 2) + Vec3(0.001f, 1, 0));
    EXPECT_EQ(fb.GetGameObject().Layer(), GameCore::PhysicsLayers::FireBall);
    // Up to the last brick of the column, before the top wall sends it elsewhere.
    Seconds(0.55f);
    for (const auto& b : column) EXPECT_FALSE(b) << "a brick on the fireball's path survived";
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->HitCounter(), 500);
    ASSERT_TRUE(_ref);
    EXPECT_NEAR(_ref->GetComponent<Rigidbody2D>()->Velocity().Magnitude(), FireBall::Speed, 1e-3f);
}

TEST_F(FireBallBoard, TurnsUpAtTheFloorAndEndsAfterThreeSeconds) {
    FireBall& fb = Shoot(Cell(3, 4), Cell(3, 4) + Vec3(0.5f, -1, 0));
    float lowest = 100;
    bool wentUp = false;
    for (int i = 0; i < int(2.9f / Frame); ++i) {
        Frames(1);
        ASSERT_TRUE(_ref) << "ended before its 3 s";
        lowest = std::min(lowest, _ref->GetTransform().Position().y);
        if (_ref->GetComponent<Rigidbody2D>()->Velocity().y > 0) wentUp = true;
    }
    EXPECT_TRUE(wentUp);
    // Never below the floor's top by more than one step of flight.
    EXPECT_GT(lowest, GamePlayLayout::FloorTop - FireBall::Speed * 0.02f - 0.1f);
    EXPECT_LE(fb.FloorLimite(), GamePlayLayout::FloorTop);
    // 3 s, then the 0.3 s ending animation.
    Seconds(0.1f + FireBallEndSeconds + 0.1f);
    EXPECT_FALSE(_ref);
}

TEST_F(FireBallBoard, AWeakFireballLeavesBricksAlone) {
    Ref<BrickControl> brick(&PutBrick(5, 9, 3));
    Frames(1);
    FireBall& fb = Shoot(Cell(5, 3), Cell(5, 3) + Vec3(0.001f, 1, 0));
    fb.WeakFireball();
    EXPECT_TRUE(fb.GetGameObject().GetComponentInChildren<FireBallShadow>()->Weak());
    Seconds(1.f);
    ASSERT_TRUE(brick);
    EXPECT_EQ(brick->HitCounter(), 3);
}
