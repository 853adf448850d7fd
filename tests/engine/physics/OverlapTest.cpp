// A swept ball that finds itself inside solid shapes (a row of bricks moved down onto it, two
// shapes closing on it, a ball created inside a brick) always leaves them in that step, by the
// shortest way out of all of them, keeps the rest of its step, and each shape it was pushed out of
// reports a fresh CollisionEnter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"

using namespace PhysicsTest;

namespace {

// How deep the ball at `p` sits in the box `b` (centre, full size); <= 0 when clear of it.
float Depth(Vec2 p, Vec2 centre, Vec2 size) {
    Vec2 h = size * 0.5f;
    float dx = std::max(std::fabs(p.x - centre.x) - h.x, 0.0f);
    float dy = std::max(std::fabs(p.y - centre.y) - h.y, 0.0f);
    float outside = std::sqrt(dx * dx + dy * dy);
    if (outside > 0) return BallRadius - outside;
    return BallRadius + std::min(h.x - std::fabs(p.x - centre.x), h.y - std::fabs(p.y - centre.y));
}

int EntersWith(const std::vector<ContactEvent>& events, uint64_t other) {
    return int(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
        return e.type == EventType::CollisionEnter && e.userDataB == other;
    }));
}

struct Brick {
    Vec2 centre;
    uint64_t tag;
};

// Static bricks in a world; they are moved by teleport, as the game scrolls its rows.
struct Bricks {
    Board board;
    std::vector<BodyId> ids;
    std::vector<Brick> at;

    BodyId Add(Vec2 centre, uint64_t tag) {
        ids.push_back(board.Box(centre, {Cell, Cell}, 10, false, 0, tag));
        at.push_back({centre, tag});
        return ids.back();
    }
    void Move(size_t i, Vec2 centre) {
        board.world.SetTransform(ids[i], centre, 0);
        at[i].centre = centre;
    }
    float DeepestOverlap(Vec2 p) const {
        float d = -1;
        for (const Brick& b : at) d = std::max(d, Depth(p, b.centre, {Cell, Cell}));
        return d;
    }
};

// A row of bricks comes down onto a ball in flight: wherever the ball ends up inside them, one
// step later it is out, every brick it sat in took a hit, and it flies on.
TEST(PhysicsOverlap, ARowMovedOntoABallPushesItOutOfEveryBrick) {
    struct Case {
        const char* name;
        float seamOffset;  // ball x from the seam between bricks 0 and 1
        float depth;       // how far below the ball's centre the row's lower face ends up
        Vec2 velocity;
    };
    const Case cases[] = {
        {"centre on the seam, flying up", 0.0f, 0.12f, {1, 7.9f}},
        {"just left of the seam, flying up", -0.03f, 0.1f, {-2, 7.7f}},
        {"just right of the seam, flying down", 0.02f, 0.14f, {3, -7.4f}},
        {"deep in the seam, flying sideways", 0.01f, 0.2f, {7.7f, 2}},
        {"one brick only, off the seam", 0.18f, 0.1f, {0.5f, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bricks w;
        for (int i = 0; i < 3; ++i) w.Add({(float(i) - 0.5f) * Cell, 2.0f}, uint64_t(10 + i));
        Vec2 start{c.seamOffset, 0.0f};
        BodyId ball = w.board.Ball(start, c.velocity, 1);
        w.board.Run(1);
        Vec2 p = w.board.world.Position(ball);
        ASSERT_LT(w.DeepestOverlap(p), 0.0f);
        // The row drops so that its lower face is `depth` below the ball's centre.
        for (size_t i = 0; i < 3; ++i) w.Move(i, {w.at[i].centre.x, p.y - c.depth + Cell / 2});
        std::vector<int> inside;
        for (size_t i = 0; i < 3; ++i)
            if (Depth(p, w.at[i].centre, {Cell, Cell}) > 0) inside.push_back(int(i));
        ASSERT_FALSE(inside.empty());

        auto events = w.board.Run(1);
        Vec2 after = w.board.world.Position(ball);
        EXPECT_LE(w.DeepestOverlap(after), 2e-4f) << "still inside at (" << after.x << ", " << after.y << ")";
        EXPECT_LT(after.y, p.y - c.depth - BallRadius + 1e-3f) << "out through the row's lower face";
        for (int i : inside) EXPECT_EQ(EntersWith(events, w.at[size_t(i)].tag), 1) << Describe(events);
        EXPECT_LT(w.board.world.Velocity(ball).y, 0.0f) << "it leaves downward";
        EXPECT_NEAR(w.board.world.Velocity(ball).Magnitude(), c.velocity.Magnitude(), 1e-3f);

        // And it flies on, clear of the bricks, instead of sitting in them.
        w.board.Run(5);
        Vec2 later = w.board.world.Position(ball);
        EXPECT_GT((later - after).Magnitude(), 0.5f);
        EXPECT_LT(w.DeepestOverlap(later), 0.0f);
    }
}

// Two bricks close on a ball from both sides until they meet: it is squeezed out of the gap
// above or below, never left between them.
TEST(PhysicsOverlap, TwoBricksClosingOnABallSqueezeItOut) {
    for (float ballY : {-0.1f, 0.0f, 0.05f, 0.2f}) {
        SCOPED_TRACE(ballY);
        Board board;
        BodyId left = board.Box({-Cell, 0}, {Cell, Cell}, 10, false, 0, 10, BodyType::Kinematic);
        BodyId right = board.Box({Cell, 0}, {Cell, Cell}, 10, false, 0, 11, BodyType::Kinematic);
        BodyId ball = board.Ball({0.01f, ballY}, {0, 0}, 1);
        std::vector<ContactEvent> events;
        // Each step both move 0.06 toward the middle, until they share an edge at x = 0.
        for (int s = 1; s <= 8; ++s) {
            float x = std::max(Cell - 0.06f * float(s), Cell / 2);
            board.world.MoveKinematic(left, {-x, 0});
            board.world.MoveKinematic(right, {x, 0});
            board.world.Step(Dt);
            events.insert(events.end(), board.world.Events().begin(), board.world.Events().end());
            Vec2 p = board.world.Position(ball);
            float depth = std::max(Depth(p, board.world.Position(left), {Cell, Cell}),
                                   Depth(p, board.world.Position(right), {Cell, Cell}));
            ASSERT_LE(depth, 2e-4f) << "step " << s << " at (" << p.x << ", " << p.y << ")";
        }
        Vec2 p = board.world.Position(ball);
        EXPECT_GE(std::fabs(p.y), Cell / 2 + BallRadius - 2e-4f) << "out of the closed gap";
        EXPECT_GE(EntersWith(events, 10), 1);
        EXPECT_GE(EntersWith(events, 11), 1);
    }
}

// The cells of a square block of n by n bricks around the origin.
std::vector<Vec2> Block(int n) {
    std::vector<Vec2> cells;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) cells.push_back({float(x - n / 2), float(y - n / 2)});
    return cells;
}

// A ball created inside bricks leaves them in its first step, by the shortest way out of them all,
// and then flies at its own speed.

TEST(PhysicsOverlap, ABallStartedInsideBricksLeavesThemAtOnce) {
    struct Case {
        const char* name;
        std::vector<Vec2> cells;  // brick centres, in cells
        Vec2 start;               // ball centre
        Vec2 exitSide;            // the face it must leave through (outward normal)
        Vec2 velocity{3, -5};
    };
    const Case cases[] = {
        {"the middle of one brick, a little low", {{0, 0}}, {0.02f, -0.03f}, {0, -1}},
        {"a row of three, on a seam", {{-1, 0}, {0, 0}, {1, 0}}, {0.5f * Cell, 0.05f}, {0, 1}},
        {"a column of three, on a seam", {{0, -1}, {0, 0}, {0, 1}}, {0.04f, 0.5f * Cell}, {1, 0}},
        {"a block of three by three, near its top", Block(3), {0.1f, 1.2f * Cell}, {0, 1}},
        // Up or left out of the corner brick is into a brick or far; the notch is nearest.
        {"an L of three, in its corner", {{0, 0}, {1, 0}, {0, 1}}, {0.3f * Cell, 0.4f * Cell}, {1, 1}},
        // A still ball looks only close around itself, but its way out is two bricks long.
        {"the middle of a block of five by five", Block(5), {0.02f, 0.05f}, {0, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bricks w;
        uint64_t tag = 10;
        for (Vec2 cell : c.cells) w.Add(cell * Cell, tag++);
        const Vec2 v = c.velocity;
        BodyId ball = w.board.Ball(c.start, v, 1);
        auto events = w.board.Run(1);
        Vec2 p = w.board.world.Position(ball);
        EXPECT_LE(w.DeepestOverlap(p), 2e-4f) << "still inside at (" << p.x << ", " << p.y << ")";
        EXPECT_GT(Vec2::Dot(p - c.start, c.exitSide), 0.0f) << "at (" << p.x << ", " << p.y << ")";
        for (const Brick& b : w.at) {
            if (Depth(c.start, b.centre, {Cell, Cell}) > 2e-4f) {
                EXPECT_EQ(EntersWith(events, b.tag), 1) << Describe(events);
            }
        }
        w.board.Run(10);
        EXPECT_LT(w.DeepestOverlap(w.board.world.Position(ball)), 0.0f);
        EXPECT_NEAR(w.board.world.Velocity(ball).Magnitude(), v.Magnitude(), 1e-3f);
    }
}

// The push takes none of the step's time: the ball travels its whole step from where it was put.
TEST(PhysicsOverlap, APushedOutBallKeepsTheRestOfItsStep) {
    Bricks w;
    w.Add({-Cell / 2, 1}, 10);
    w.Add({Cell / 2, 1}, 11);
    BodyId ball = w.board.Ball({0.01f, 0}, {0, -6}, 1);
    w.board.Run(1);
    Vec2 p = w.board.world.Position(ball);
    // The row comes down so that its lower face is 0.1 below the ball's centre.
    const float face = p.y - 0.1f;
    w.Move(0, {-Cell / 2, face + Cell / 2});
    w.Move(1, {Cell / 2, face + Cell / 2});
    w.board.Run(1);
    // Out below the face, then a whole step of 6 units/s further down.
    EXPECT_NEAR(w.board.world.Position(ball).y, face - BallRadius - 6 * Dt, 1e-3f);
    EXPECT_NEAR(w.board.world.Position(ball).x, 0.01f, 1e-5f);
}

// A brick that the ball was touching already and that then moves into it strikes it anew.
TEST(PhysicsOverlap, AShapeMovedIntoATouchingBallCountsAFreshContact) {
    Board board;
    BodyId brick = board.Box({0, 1}, {Cell, Cell}, 10, false, 0, 10);
    // Flying up into the brick's lower face so slowly that it is still touching it after the bounce.
    BodyId ball = board.Ball({0, 1 - Cell / 2 - BallRadius - 0.001f}, {0, 0.1f}, 1);
    auto first = board.Run(1);
    ASSERT_EQ(EntersWith(first, 10), 1) << Describe(first);
    ASSERT_TRUE(OfType(board.Run(1), EventType::CollisionExit).empty()) << "the touch holds";
    // The brick comes down by a tenth of a cell.
    board.world.SetTransform(brick, {0, 1 - 0.1f * Cell}, 0);
    auto events = board.Run(1);
    EXPECT_EQ(EntersWith(events, 10), 1) << Describe(events);
    EXPECT_EQ(OfType(events, EventType::CollisionExit).size(), 1u) << "the old touch ends first";
    EXPECT_LT(board.world.Position(ball).y, 1 - 0.1f * Cell - Cell / 2 - BallRadius + 1e-3f);
}

}  // namespace
