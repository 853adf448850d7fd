// The static grid the swept path looks shapes up in: whatever grid the board lays (on its cells,
// off them, too fine, covering only part of it, none), balls meet exactly the same things in the
// same order, also while bricks are destroyed, moved, scrolled down kinematically and disabled.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "PhysicsTestUtil.h"

using namespace PhysicsTest;

namespace {

struct GridCase {
    const char* name;
    bool grid;
    Vec2 origin, cell;
    int columns, rows;
};

constexpr float Left = -2.8125f;
constexpr float FloorTop = -5 + 1.4375f;

const GridCase GridCases[] = {
    {"on the board's cells", true, {Left, FloorTop}, {Cell, Cell}, 12, 16},
    {"half a cell off", true, {Left - Cell / 2, FloorTop - Cell / 2}, {Cell, Cell}, 13, 17},
    {"too fine for the bricks", true, {Left, FloorTop}, {0.1f, 0.1f}, 57, 80},
    {"coarse, over part of the board", true, {-1, -1}, {1.3f, 0.9f}, 2, 3},
};

// One scripted run: walls, a trigger floor, a block of bricks, items on cells, a lopsided polygon;
// balls launched upward; every few steps a brick hit is destroyed, one brick jumps (SetTransform),
// a row is scrolled down kinematically and set static again, one brick is disabled and enabled.
struct ScriptedRun {
    Board board;
    std::vector<BodyId> bricks, balls;
    std::vector<ContactEvent> events;
    std::vector<Vec2> finalPositions;

    explicit ScriptedRun(const GridCase& g) {
        World& w = board.world;
        if (g.grid) w.SetStaticGrid(g.origin, g.cell, g.columns, g.rows);
        board.Box({Left - 0.25f, 0}, {0.5f, 12}, 8, false, 0, 100);
        board.Box({-Left + 0.25f, 0}, {0.5f, 12}, 8, false, 0, 101);
        board.Box({0, 3.47f + 0.25f}, {6.5f, 0.5f}, 8, false, 0, 102);
        BodyId floor = board.Box({0, -5 + 1.4375f / 2}, {5.625f, 1.4375f}, 8, true, 0, 103);
        uint64_t tag = 200;
        for (int r = 6; r < 14; ++r) {
            for (int c = 0; c < 12; ++c) {
                if ((r * 7 + c * 3) % 5 == 0) continue;
                bricks.push_back(
                    board.Box({Left + (float(c) + 0.5f) * Cell, FloorTop + (float(r) + 0.5f) * Cell},
                              {Cell, Cell}, 10, false, 0, tag++));
            }
        }
        board.Polygon({0.3f, -0.6f}, 0.4f, {{-0.2f, -0.2f}, {0.2f, -0.2f}, {-0.2f, 0.2f}}, 10, tag++);
        for (int c : {1, 4, 7, 10}) {
            BodyDef def;
            def.position = {Left + (float(c) + 0.5f) * Cell, FloorTop + 4.5f * Cell};
            def.layer = 13;
            def.userData = tag++;
            BodyId item = w.CreateBody(def);
            ShapeDef s;
            s.kind = ShapeKind::Circle;
            s.radius = 0.3f;  // wider than its cell
            s.isTrigger = true;
            w.AddShape(item, s);
        }
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> angle(0.2f, 2.94f), x(-2.5f, 2.5f);
        for (int i = 0; i < 120; ++i) {
            float a = angle(rng);
            balls.push_back(board.Ball({x(rng), FloorTop + 0.2f}, {10 * std::cos(a), 10 * std::sin(a)},
                                       uint64_t(1000 + i)));
        }
        for (int step = 0; step < 240; ++step) {
            if (step % 40 == 20) {  // the end of a turn: every brick scrolls one cell down
                for (BodyId b : bricks) {
                    if (w.IsValid(b)) w.SetBodyType(b, BodyType::Kinematic);
                }
            }
            bool scrolling = step % 40 >= 20 && step % 40 < 25;
            for (BodyId b : bricks) {
                if (scrolling && w.IsValid(b)) w.MoveKinematic(b, w.Position(b) - Vec2{0, Cell / 5});
            }
            if (step % 40 == 25) {
                for (BodyId b : bricks) {
                    if (w.IsValid(b)) w.SetBodyType(b, BodyType::Static);
                }
            }
            if (step == 70 && w.IsValid(bricks[3])) w.SetTransform(bricks[3], {0.1f, -2.0f}, 0.3f);
            if (step == 90 && w.IsValid(bricks[5])) w.SetShapeEnabled(w.Shapes(bricks[5])[0], false);
            if (step == 130 && w.IsValid(bricks[5])) w.SetShapeEnabled(w.Shapes(bricks[5])[0], true);
            w.Step(Dt);
            for (const ContactEvent& e : w.Events()) {
                events.push_back(e);
                if (e.type == EventType::CollisionEnter && e.userDataB >= 200 && e.userDataB < 260 &&
                    e.userDataB % 3 == 0 && w.IsValid(e.bodyB))
                    w.DestroyBody(e.bodyB);  // a brick worn down
                if (e.type == EventType::TriggerEnter && e.bodyB == floor) {
                    w.SetVelocity(e.bodyA, {0, 0});
                    w.SetShapeEnabled(w.Shapes(e.bodyA)[0], false);
                }
            }
        }
        for (BodyId b : balls) finalPositions.push_back(w.Position(b));
    }
};

TEST(PhysicsGrid, BallsMeetTheSameThingsInTheSameOrderOnAnyGrid) {
    const ScriptedRun reference(GridCase{"none", false, {}, {}, 0, 0});
    ASSERT_GT(reference.events.size(), 400u);
    for (const GridCase& g : GridCases) {
        const ScriptedRun run(g);
        ASSERT_EQ(run.events.size(), reference.events.size()) << g.name;
        for (size_t i = 0; i < run.events.size(); ++i) {
            const ContactEvent &a = run.events[i], &b = reference.events[i];
            ASSERT_TRUE(a.type == b.type && a.shapeA == b.shapeA && a.shapeB == b.shapeB &&
                        a.point.x == b.point.x && a.point.y == b.point.y && a.normal.x == b.normal.x &&
                        a.normal.y == b.normal.y)
                << g.name << ": event " << i << "\n"
                << Describe(std::vector<ContactEvent>{a}) << "instead of\n"
                << Describe(std::vector<ContactEvent>{b});
        }
        for (size_t i = 0; i < run.finalPositions.size(); ++i) {
            EXPECT_EQ(run.finalPositions[i].x, reference.finalPositions[i].x) << g.name << " ball " << i;
            EXPECT_EQ(run.finalPositions[i].y, reference.finalPositions[i].y) << g.name << " ball " << i;
        }
    }
}

// The grid finds what the tree found: a ball's look-ups go to the grid once there is one, and a
// grid removed again leaves the world as it was.
TEST(PhysicsGrid, SettingAndRemovingTheGridKeepsTheWorld) {
    Board board;
    board.Box({0, 0}, {Cell, Cell}, 10, false, 0, 2);
    BodyId ball = board.Ball({0, -1}, {0, 10}, 1);
    board.world.SetStaticGrid({-1, -1}, {Cell, Cell}, 4, 4);
    auto events = board.Run(10);
    ASSERT_EQ(OfType(events, EventType::CollisionEnter).size(), 1u) << Describe(events);
    EXPECT_LT(board.world.Velocity(ball).y, 0) << "bounced off the brick on the grid";
    board.world.SetStaticGrid({}, {}, 0, 0);
    board.world.SetVelocity(ball, {0, 10});
    events = board.Run(20);
    EXPECT_EQ(OfType(events, EventType::CollisionEnter).size(), 1u) << Describe(events);
}

}  // namespace
