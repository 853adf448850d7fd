// The static grid the swept path looks shapes up in: whatever grid the board lays (on its cells,
// off them, too fine, covering only part of it, none), balls meet exactly the same things in the
// same order, also while bricks are destroyed, moved, scrolled down kinematically and disabled,
// and when bricks over several cells or a ledge reaching in from off the board land on balls, or
// balls that flew into the bricks while their layers did not collide are pushed out of them.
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
        // Shapes over several cells: two wide bricks, a square of four cells, and a ledge that
        // reaches in over the left wall from off the board.
        std::vector<BodyId> large = {
            board.Box({Left + 2 * Cell, FloorTop + 14.5f * Cell}, {2 * Cell, Cell}, 10, false, 0, 300),
            board.Box({Left + 7 * Cell, FloorTop + 14.5f * Cell}, {2 * Cell, Cell}, 10, false, 0, 301),
            board.Box({Left + 10 * Cell, FloorTop + 15 * Cell}, {2 * Cell, 2 * Cell}, 10, false, 0, 302),
            board.Box({Left - 0.4f, FloorTop + 3.5f * Cell}, {1.5f, 0.2f}, 10, false, 0, 303)};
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
            if (step % 30 == 12) {  // a large shape lands on a ball in flight, which is pushed out
                BodyId on = balls[size_t(step / 30) * 13 % balls.size()];
                BodyId piece = large[size_t(step / 30) % large.size()];
                Vec2 at = w.Position(on);
                if (w.IsEnabled(w.Shapes(on)[0]) && std::fabs(at.x) < 2.3f && at.y < FloorTop + 12 * Cell)
                    w.SetTransform(piece, at + Vec2{0.05f, 0.03f}, 0);
            }
            if (step % 30 == 27) {  // a ball is put on the seam of a large shape and what it meets
                BodyId ball = balls[size_t(step / 30) * 7 % balls.size()];
                Aabb box = w.ShapeBounds(w.Shapes(large[size_t(step / 30 + 1) % large.size()])[0]);
                const Vec2 seams[] = {{box.min.x + 0.07f, box.min.y},
                                      {box.min.x, box.min.y + 0.06f},
                                      {box.max.x - 0.05f, box.max.y},
                                      {Left, 0.5f * (box.min.y + box.max.y)}};
                if (w.IsEnabled(w.Shapes(ball)[0])) w.SetTransform(ball, seams[size_t(step / 30) % 4], 0);
            }
            // Balls fly into the bricks while the pair is off, and are pushed out of them all at once.
            if (step == 150) w.SetLayerCollision(BallLayer, 10, false);
            if (step == 158) w.SetLayerCollision(BallLayer, 10, true);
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

// A ball put where shapes over several cells meet others (a wide brick on a brick, a square of
// four cells beside one, a ledge reaching over the wall from off the board) is boxed in: it is
// pushed out of all of them at once, each met once and in the tree's order, on any grid.
TEST(PhysicsGrid, APushOutOfShapesOverSeveralCellsMeetsEachOnce) {
    struct Seam {
        const char* name;
        Vec2 ball;
    };
    const Seam seams[] = {
        {"wide brick on a brick", {Left + 2 * Cell + 0.04f, FloorTop + 5 * Cell + 0.02f}},
        {"four cells beside a brick", {Left + 9 * Cell - 0.03f, FloorTop + 4 * Cell + 0.05f}},
        {"ledge over the wall", {Left + 0.03f, FloorTop + 2.5f * Cell}},
        {"ledge and the wall's foot", {Left + 0.05f, FloorTop + 2.5f * Cell - 0.08f}},
    };
    auto run = [](const GridCase* g, Vec2 at) {
        Board board;
        World& w = board.world;
        if (g) w.SetStaticGrid(g->origin, g->cell, g->columns, g->rows);
        board.Box({Left - 0.25f, 0}, {0.5f, 12}, 8, false, 0, 100);
        board.Box({Left + 2 * Cell, FloorTop + 5.5f * Cell}, {2 * Cell, Cell}, 10, false, 0, 200);
        board.Box({Left + 1.5f * Cell, FloorTop + 4.5f * Cell}, {Cell, Cell}, 10, false, 0, 201);
        board.Box({Left + 2.5f * Cell, FloorTop + 4.5f * Cell}, {Cell, Cell}, 10, false, 0, 202);
        board.Box({Left + 10 * Cell, FloorTop + 4 * Cell}, {2 * Cell, 2 * Cell}, 10, false, 0, 203);
        board.Box({Left + 8.5f * Cell, FloorTop + 4.5f * Cell}, {Cell, Cell}, 10, false, 0, 204);
        board.Box({Left - 0.4f, FloorTop + 2.5f * Cell}, {1.5f, 0.2f}, 10, false, 0, 205);
        board.Ball(at, {3, 4}, 1);
        return board.Run(6);
    };
    for (const Seam& seam : seams) {
        const auto reference = run(nullptr, seam.ball);
        ASSERT_GE(OfType(reference, EventType::CollisionEnter).size(), 2u)
            << seam.name << Describe(reference);
        for (const GridCase& g : GridCases) {
            const auto events = run(&g, seam.ball);
            ASSERT_EQ(events.size(), reference.size()) << seam.name << ", " << g.name << "\n"
                                                       << Describe(events) << "instead of\n"
                                                       << Describe(reference);
            for (size_t i = 0; i < events.size(); ++i) {
                const ContactEvent &a = events[i], &b = reference[i];
                EXPECT_TRUE(a.type == b.type && a.shapeA == b.shapeA && a.shapeB == b.shapeB &&
                            a.point.x == b.point.x && a.point.y == b.point.y)
                    << seam.name << ", " << g.name << ": event " << i;
            }
        }
    }
}

// A ball first looks only along its path; a slope that turns it up sends it, in the same step,
// into a brick that lies off that path but within its step: it hits the brick then and there.
TEST(PhysicsGrid, ABounceOffASlopeMeetsWhatLiesOffTheFirstPath) {
    for (bool grid : {false, true}) {
        Board board;
        if (grid) board.world.SetStaticGrid({-1, -1}, {Cell, Cell}, 5, 5);
        board.Polygon({0, 0}, 0, {{-0.05f, -0.3f}, {0.35f, -0.3f}, {0.35f, 0.1f}}, 10, 2);  // 45 degrees
        board.Box({0.15f, 0.13f + Cell / 2}, {Cell, Cell}, 10, false, 0, 3);  // bottom at y = 0.13
        BodyId ball = board.Ball({0, 0}, {10, 0}, 1);
        const auto events = board.Run(1);
        const auto enters = OfType(events, EventType::CollisionEnter);
        ASSERT_EQ(enters.size(), 2u) << (grid ? "grid\n" : "tree\n") << Describe(events);
        EXPECT_EQ(enters[0].userDataB, 2u);
        EXPECT_EQ(enters[1].userDataB, 3u);
        EXPECT_LE(board.world.Position(ball).y + BallRadius, 0.13f + 1e-3f) << "kept out of the brick";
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
