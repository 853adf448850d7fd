// The swept-circle fast path for balls: no tunnelling at full speed, exact reflection, the same
// events as the Box2D path, determinism, and a seamless switch between the two paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "PhysicsTestUtil.h"

using namespace PhysicsTest;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

class PhysicsSweptPaths : public ::testing::TestWithParam<bool> {};

// Side walls and a ceiling around the 5.625-wide view, as on the play board.
void Walls(Board& b) {
    b.Box({-2.8125f - 0.25f, 0}, {0.5f, 12}, 8, false, 0, 100);
    b.Box({2.8125f + 0.25f, 0}, {0.5f, 12}, 8, false, 0, 101);
    b.Box({0, 3.47f + 0.25f}, {6.5f, 0.5f}, 8, false, 0, 102);
}

TEST_P(PhysicsSweptPaths, FastBallsNeverCrossAThinWall) {
    Board board(GetParam());
    board.Box({0, 0}, {0.02f, 10}, 8, false, 0, 100);
    std::vector<BodyId> balls;
    for (int i = 0; i < 9; ++i) {
        for (int k = -4; k <= 4; ++k) {
            float angle = float(k) * 15.0f * Pi / 180.0f;
            Vec2 v{10 * std::cos(angle), 10 * std::sin(angle)};
            balls.push_back(board.Ball({-1.0f + 0.1f * float(i), 0.05f * float(k)}, v));
        }
    }
    int hits = 0;
    for (int step = 0; step < 25; ++step) {
        board.world.Step(Dt);
        hits += int(OfType(board.world.Events(), EventType::CollisionEnter).size());
        for (BodyId ball : balls) {
            ASSERT_LT(board.world.Position(ball).x, -0.01f - BallRadius + 1e-3f) << "step " << step;
        }
    }
    EXPECT_EQ(hits, int(balls.size())) << "every ball hits the wall exactly once";
}

TEST_P(PhysicsSweptPaths, FastBallsNeverEnterARowOfBricksThroughItsSeams) {
    Board board(GetParam());
    Walls(board);
    for (int c = 0; c < 12; ++c) board.Box({-2.8125f + (float(c) + 0.5f) * Cell, 0}, {Cell, Cell}, 10);
    std::vector<BodyId> balls;
    for (int i = 0; i < 40; ++i) {
        float angle = (20.0f + 3.5f * float(i)) * Pi / 180.0f;
        // Aim every ball at a seam between two bricks.
        float seam = -2.8125f + float(1 + i % 11) * Cell;
        Vec2 dir{std::cos(angle), std::sin(angle)};
        balls.push_back(board.Ball(Vec2{seam, -Cell / 2 - BallRadius} - dir * 1.5f, dir * 10.0f));
    }
    for (int step = 0; step < 40; ++step) {
        board.world.Step(Dt);
        for (BodyId ball : balls) {
            Vec2 p = board.world.Position(ball);
            if (std::fabs(p.x) < 2.7f) {
                ASSERT_LT(p.y, -Cell / 2 - BallRadius + 1e-3f) << "step " << step;
            }
        }
    }
}

TEST_P(PhysicsSweptPaths, ReflectionMirrorsTheIncomingAngle) {
    const float tol = GetParam() ? 1e-4f : 0.05f;
    for (float degrees : {5.0f, 30.0f, 45.0f, 60.0f, 89.0f}) {
        SCOPED_TRACE(degrees);
        float a = degrees * Pi / 180.0f;
        Board board(GetParam());
        board.Box({0, 1}, {8, 0.2f}, 10);  // ceiling
        board.Box({3, 0}, {0.2f, 8}, 10);  // right wall
        // Both balls reach their wall after 0.1 s and are well clear of it 0.14 s later.
        float approach = 10 * std::sin(a) * 0.1f;
        BodyId up = board.Ball({-2, 0.9f - BallRadius - approach}, {10 * std::cos(a), 10 * std::sin(a)});
        BodyId right = board.Ball({2.9f - BallRadius - approach, -3}, {10 * std::sin(a), 10 * std::cos(a)});
        board.Run(12);
        EXPECT_TRUE(Near(board.world.Velocity(up), {10 * std::cos(a), -10 * std::sin(a)}, tol * 10));
        EXPECT_TRUE(Near(board.world.Velocity(right), {-10 * std::sin(a), 10 * std::cos(a)}, tol * 10));
        if (GetParam()) {
            EXPECT_NEAR(board.world.Velocity(up).Magnitude(), 10.0f, 1e-4f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsSweptPaths, ::testing::Bool(), PathName);

// A small play board: walls, a block of bricks, two trigger items and a trigger floor. Balls are
// launched from the floor; a ball that enters the floor is stopped and its collider disabled, as
// the game does.
struct Scenario {
    Board board;
    std::vector<BodyId> balls;
    BodyId floor;

    explicit Scenario(bool fastPath) : board(fastPath) {
        Walls(board);
        floor = board.Box({0, -5 + 1.4375f / 2}, {5.625f, 1.4375f}, 8, true, 0, 103);
        uint64_t tag = 200;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 12; c += (r % 2 ? 2 : 1)) {
                board.Box({-2.8125f + (float(c) + 0.5f) * Cell, 1.0f + float(r) * Cell}, {Cell, Cell}, 10,
                          false, 0, tag++);
            }
        }
        board.Polygon({0.3f, -1.2f}, 0.4f, {{-0.2f, -0.2f}, {0.2f, -0.2f}, {-0.2f, 0.2f}}, 10, tag++);
        for (float x : {-1.5f, 1.2f}) {
            BodyDef def;
            def.position = {x, -0.8f};
            def.layer = 13;
            def.userData = tag++;
            BodyId item = board.world.CreateBody(def);
            ShapeDef s;
            s.kind = ShapeKind::Circle;
            s.radius = 0.15f;
            s.isTrigger = true;
            board.world.AddShape(item, s);
        }
        for (int i = 0; i < 16; ++i) {
            float angle = (25.0f + 8.1f * float(i)) * Pi / 180.0f;
            balls.push_back(board.Ball({-1.0f + 0.13f * float(i), -3.4f},
                                       {10 * std::cos(angle), 10 * std::sin(angle)}, uint64_t(i + 1)));
        }
    }

    // Runs the board; returns the events of every step.
    std::vector<std::vector<ContactEvent>> Run(int steps) {
        std::vector<std::vector<ContactEvent>> all;
        for (int s = 0; s < steps; ++s) {
            board.world.Step(Dt);
            all.push_back(board.world.Events());
            for (const ContactEvent& e : board.world.Events()) {
                if (e.type == EventType::TriggerEnter && e.bodyB == floor) {
                    board.world.SetVelocity(e.bodyA, {0, 0});
                    board.world.SetShapeEnabled(board.world.Shapes(e.bodyA)[0], false);
                }
            }
        }
        return all;
    }
};

// Per ball: the first few things it entered, in order of steps (within one step, by the other
// side's tag, since simultaneous touches have no natural order). Steps are left out: a trigger
// is found along the swept path up to one step before Box2D sees the overlap at the step's end.
std::map<uint64_t, std::vector<std::tuple<EventType, uint64_t>>> EntersPerBall(
    const std::vector<std::vector<ContactEvent>>& steps, size_t perBall) {
    std::map<uint64_t, std::vector<std::tuple<int, EventType, uint64_t>>> out;
    for (int s = 0; s < int(steps.size()); ++s) {
        for (const ContactEvent& e : steps[s]) {
            if (e.type == EventType::CollisionEnter || e.type == EventType::TriggerEnter) {
                out[e.userDataA].emplace_back(s, e.type, e.userDataB);
            }
        }
    }
    std::map<uint64_t, std::vector<std::tuple<EventType, uint64_t>>> firsts;
    for (auto& [ball, list] : out) {
        std::sort(list.begin(), list.end());
        for (size_t i = 0; i < list.size() && i < perBall; ++i) {
            firsts[ball].emplace_back(std::get<1>(list[i]), std::get<2>(list[i]));
        }
    }
    return firsts;
}

TEST(PhysicsSwept, EventsMatchTheBox2DPath) {
    Scenario fast(true), reference(false);
    auto fastEvents = fast.Run(150);
    auto refEvents = reference.Run(150);
    EXPECT_TRUE(fast.board.world.IsSwept(fast.balls[0]));
    EXPECT_FALSE(reference.board.world.IsSwept(reference.balls[0]));

    // Box2D's 0.01 polygon skin shifts each bounce a little and it reflects off a seam along the
    // mean of both normals, so paths drift apart after a few bounces: compare the first two
    // things every ball meets.
    auto a = EntersPerBall(fastEvents, 2), b = EntersPerBall(refEvents, 2);
    EXPECT_EQ(a.size(), fast.balls.size());
    for (const auto& [ball, list] : b) {
        EXPECT_EQ(a[ball], list) << "ball " << ball;
    }
    // The first solid contact of every ball has the same point and normal on both paths.
    auto firstHit = [](const std::vector<std::vector<ContactEvent>>& steps, uint64_t ball, uint64_t other) {
        for (const auto& step : steps) {
            for (const ContactEvent& e : step) {
                if (e.type == EventType::CollisionEnter && e.userDataA == ball && e.userDataB == other)
                    return e;
            }
        }
        return ContactEvent{};
    };
    int compared = 0;
    for (const auto& [ball, list] : a) {
        for (const auto& [type, other] : list) {
            if (type != EventType::CollisionEnter) continue;
            ContactEvent x = firstHit(fastEvents, ball, other), y = firstHit(refEvents, ball, other);
            EXPECT_TRUE(Near(x.normal, y.normal, 0.15f)) << "ball " << ball << " on " << other;
            EXPECT_TRUE(Near(x.point, y.point, 0.03f)) << "ball " << ball << " on " << other;
            ++compared;
            break;
        }
    }
    EXPECT_GT(compared, 10);
    // Every pair that began also ends or is still touching at the end, on both paths.
    for (const auto* steps : {&fastEvents, &refEvents}) {
        std::map<std::pair<uint64_t, uint64_t>, int> open;
        for (const auto& step : *steps)
            for (const ContactEvent& e : step) {
                bool enter = e.type == EventType::CollisionEnter || e.type == EventType::TriggerEnter;
                int& n = open[{e.userDataA, e.userDataB}];
                n += enter ? 1 : -1;
                ASSERT_GE(n, 0) << "an Exit without its Enter";
                ASSERT_LE(n, 1) << "a second Enter without an Exit";
            }
    }
}

TEST(PhysicsSwept, SameInputsGiveTheSameEventsInTheSameOrder) {
    Scenario first(true), second(true);
    std::vector<ContactEvent> a, b;
    for (const auto& step : first.Run(120)) a.insert(a.end(), step.begin(), step.end());
    for (const auto& step : second.Run(120)) b.insert(b.end(), step.begin(), step.end());
    ASSERT_GT(a.size(), 30u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].type, b[i].type);
        EXPECT_EQ(a[i].shapeA, b[i].shapeA);
        EXPECT_EQ(a[i].shapeB, b[i].shapeB);
        EXPECT_EQ(a[i].point.x, b[i].point.x);
        EXPECT_EQ(a[i].normal.y, b[i].normal.y);
    }
}

TEST(PhysicsSwept, SwitchingPathsKeepsTouchesAndMotion) {
    Board board;
    board.Box({0, 0}, {2, 2}, 13, true, 0, 2);  // a large trigger
    BodyId ball = board.Ball({0, 0}, {1, 0}, 1);
    auto events = board.Run(1);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(board.world.IsSwept(ball));

    board.world.SetLayerCollision(BallLayer, BallLayer, true);  // balls would now hit one another
    EXPECT_TRUE(board.Run(3).empty()) << "the touch carries over to Box2D";
    EXPECT_FALSE(board.world.IsSwept(ball));
    board.world.SetLayerCollision(BallLayer, BallLayer, false);
    EXPECT_TRUE(board.Run(3).empty()) << "and back";
    EXPECT_TRUE(board.world.IsSwept(ball));
    EXPECT_TRUE(Near(board.world.Position(ball), {0.14f, 0}, 1e-4f)) << "seven steps at 1 unit/s";
    EXPECT_TRUE(Near(board.world.Velocity(ball), {1, 0}, 1e-5f));

    board.world.SetTransform(ball, {5, 0}, 0);
    events = board.Run(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::TriggerExit);
}

TEST(PhysicsSwept, AKinematicBrickMovedOntoABallPushesItOut) {
    Board board;
    BodyId brick = board.Box({0, 1}, {Cell, Cell}, 10, false, 0, 2, BodyType::Kinematic);
    BodyId ball = board.Ball({0, 0.6f}, {0, 0}, 1);
    board.world.Step(Dt);
    board.world.MoveKinematic(brick, {0, 0.75f});  // the row scrolls down onto the ball
    auto events = board.Run(1);
    ASSERT_EQ(OfType(events, EventType::CollisionEnter).size(), 1u) << Describe(events);
    EXPECT_TRUE(Near(events[0].normal, {0, -1}, 1e-4f));
    EXPECT_LT(board.world.Position(ball).y, 0.75f - Cell / 2 - BallRadius + 1e-3f);
}

// A ball falling exactly onto the seam of two bricks meets both at the same instant: the lower
// shape id is the hit, and its Enter comes first, however the bricks were laid into the world.
TEST(PhysicsSwept, ATieOnASeamGoesToTheLowerShapeId) {
    for (int stride : {1, 5, 7, 11}) {
        Board board;
        std::vector<BodyId> bricks(12);
        for (int i = 0; i < 12; ++i) {
            int c = (i * stride) % 12;
            bricks[size_t(c)] = board.Box({-2.8125f + (float(c) + 0.5f) * Cell, 0}, {Cell, Cell}, 10, false,
                                          0, uint64_t(10 + c));
        }
        std::vector<BodyId> balls;
        for (int k = 1; k < 12; ++k)
            balls.push_back(board.Ball({-2.8125f + float(k) * Cell, 0.4f}, {0, -10}));
        board.world.Step(Dt);
        std::map<uint32_t, std::vector<ContactEvent>> byBall;
        for (const ContactEvent& e : OfType(board.world.Events(), EventType::CollisionEnter))
            byBall[e.shapeA.index].push_back(e);
        ASSERT_EQ(byBall.size(), balls.size()) << "stride " << stride;
        for (const auto& [ball, events] : byBall) {
            ASSERT_EQ(events.size(), 2u) << "stride " << stride << "\n" << Describe(events);
            EXPECT_LT(events[0].shapeB.index, events[1].shapeB.index) << "stride " << stride << "\n"
                                                                      << Describe(events);
        }
    }
}

}  // namespace

namespace {

// Against a dynamic body that Box2D moves (a plank), a ball is not the more mobile side: of two
// dynamic bodies A is the lower shape id, with the handles and tags of that side, on both paths
// and whichever was made first, also for handles of reused slots.
TEST(PhysicsSwept, ABallHittingADynamicBodyTakesSidesByShapeId) {
    for (bool ballFirst : {true, false}) {
        for (bool fast : {false, true}) {
            SCOPED_TRACE(std::string(ballFirst ? "ball first" : "plank first") +
                         (fast ? ", swept" : ", Box2D"));
            Board board(fast);
            board.world.DestroyBody(board.Ball({5, 5}, {0, 0}));  // the next ball reuses its slots
            board.world.DestroyBody(board.Box({5, 8}, {1, 1}));
            BodyId ball, plank;
            auto addPlank = [&] { plank = board.Box({0, 1}, {1, 0.2f}, 10, false, 0, 7, BodyType::Dynamic); };
            if (!ballFirst) addPlank();
            ball = board.Ball({0, 0}, {0, 5}, 3);
            if (ballFirst) addPlank();
            auto enters = OfType(board.Run(10), EventType::CollisionEnter);
            ASSERT_FALSE(enters.empty());
            EXPECT_EQ(board.world.IsSwept(ball), fast);
            const ShapeId ballShape = board.world.Shapes(ball)[0], plankShape = board.world.Shapes(plank)[0];
            const bool ballIsA = ballShape.index < plankShape.index;
            const ContactEvent& e = enters.front();
            EXPECT_TRUE(e.shapeA == (ballIsA ? ballShape : plankShape));
            EXPECT_TRUE(e.shapeB == (ballIsA ? plankShape : ballShape));
            EXPECT_TRUE(e.bodyA == (ballIsA ? ball : plank));
            EXPECT_TRUE(e.bodyB == (ballIsA ? plank : ball));
            EXPECT_EQ(e.userDataA, ballIsA ? 3u : 7u);
            EXPECT_EQ(e.userDataB, ballIsA ? 7u : 3u);
            EXPECT_NEAR(e.normal.y, ballIsA ? -1.0f : 1.0f, 1e-4f);  // from B toward A
        }
    }
}

}  // namespace
