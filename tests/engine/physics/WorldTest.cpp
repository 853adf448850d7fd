// The physics world's contract: handles, layer table, contact and trigger events with their
// geometry, buffering, kinematic moves, teleports, ray casts and overlap queries. Tests that the
// game relies on for balls run on both paths (Box2D and the swept fast path).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PhysicsTestUtil.h"

using namespace PhysicsTest;

namespace {

// Checks the promises the physics world makes to its callers, from id lifetime to ray casts. Tests
// built on this fixture run twice, with the parameter choosing the Box2D or the swept path for the
// same scene and the same expectations; plain TEST cases use a default Board. Most scenes follow
// one pattern: place bodies, step a fixed number of times, then compare the complete event list,
// so an extra event fails as surely as a missing one. Changes made between steps show up as events
// only in the next Step, which is why the tests step again before they look.
class PhysicsBothPaths : public ::testing::TestWithParam<bool> {
protected:
    Board board{GetParam()};

    // Steps once before asking, so it uses up one Dt of motion; callers pass a ball at rest to
    // keep its position. A failed ASSERT leaves only this helper, and the calling test carries on
    // with the failure recorded.
    void ExpectPath(BodyId ball) {
        board.world.Step(Dt);
        ASSERT_EQ(board.world.IsSwept(ball), GetParam()) << "the test must exercise the intended path";
    }
};

// --- Handles ------------------------------------------------------------------------------------

TEST(PhysicsHandles, StaleIdsAreDetectedAndIgnored) {
    Board board;
    World& w = board.world;
    // A default-constructed id is the "no body" value: the world rejects it and it converts to
    // false. Other tests use it to mean that no hit is expected.
    EXPECT_FALSE(w.IsValid(BodyId{}));
    EXPECT_FALSE(BodyId{});
    BodyId box = board.Box({0, 0}, {1, 1});
    ShapeId shape = w.Shapes(box).at(0);
    EXPECT_TRUE(w.IsValid(box));
    EXPECT_TRUE(w.IsValid(shape));
    EXPECT_EQ(w.ShapeBody(shape), box);

    // Destroying a body also ends its shapes, so the shape id taken above must go stale without a
    // RemoveShape call.
    w.DestroyBody(box);
    EXPECT_FALSE(w.IsValid(box));
    EXPECT_FALSE(w.IsValid(shape));
    // Every call with a stale id is a harmless no-op with a neutral answer.
    w.DestroyBody(box);
    w.RemoveShape(shape);
    w.SetTransform(box, {5, 5}, 1);
    w.SetVelocity(box, {1, 1});
    w.SetShapeTrigger(shape, true);
    EXPECT_FALSE(w.AddShape(box, ShapeDef{}));
    // A stale id reads as the origin and not as {5, 5}, which shows that the SetTransform above
    // was dropped.
    EXPECT_EQ(w.Position(box), Vec2(0, 0));
    EXPECT_EQ(w.UserData(box), 0u);

    // The slot is reused with a new generation: the old handle stays dead.
    BodyId next = board.Box({1, 1}, {1, 1}, 10, false, 0, 7);
    // The index alone cannot tell the two bodies apart, so the ids must differ in another part.
    // Code that stores only the index would mistake the new body for the old one.
    EXPECT_EQ(next.index, box.index);
    EXPECT_NE(next, box);
    EXPECT_FALSE(w.IsValid(box));
    EXPECT_EQ(w.UserData(next), 7u);
    // A closing step checks that the world still runs after all the ignored calls.
    w.Step(Dt);
}

TEST(PhysicsHandles, DegeneratePolygonIsRefused) {
    Board board;
    BodyId body = board.world.CreateBody(BodyDef{});
    ShapeDef line;
    line.kind = ShapeKind::Polygon;
    // All three points lie on y = x, so the polygon has no area.
    line.points = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(board.world.AddShape(body, line));
    // The refusal must leave nothing behind: the body stays usable and has no shapes.
    EXPECT_TRUE(board.world.Shapes(body).empty());
}

TEST(PhysicsHandles, ShapeBoundsAreExactAndFollowTheBody) {
    Board board;
    BodyId box = board.Box({1, 2}, {0.46875f, 0.46875f});
    Aabb a = board.world.ShapeBounds(board.world.Shapes(box)[0]);
    // Half of 0.46875 is 0.234375, so the box spans 0.765625 to 1.234375 in x. The small tolerance
    // rules out any padding around the shape.
    EXPECT_TRUE(Near(a.min, {1 - 0.234375f, 2 - 0.234375f}, 1e-5f));
    EXPECT_TRUE(Near(a.max, {1 + 0.234375f, 2 + 0.234375f}, 1e-5f));
    board.world.SetTransform(box, {0, 0}, std::numbers::pi_v<float> / 4);
    Aabb b = board.world.ShapeBounds(board.world.Shapes(box)[0]);
    // Turned by 45 degrees, the box reaches as far as half its diagonal: 0.46875 / sqrt(2) =
    // 0.3315. No Step runs between the turn and the query, so bounds must follow SetTransform at
    // once.
    float h = 0.46875f / std::sqrt(2.0f);
    EXPECT_TRUE(Near(b.max, {h, h}, 1e-5f));
}

// --- Layer table --------------------------------------------------------------------------------

TEST_P(PhysicsBothPaths, LayerTableDecidesWhetherABallMeetsABrick) {
    struct Case {
        int brickLayer;
        bool collide;
    };
    for (Case c : {Case{10, true}, Case{10, false}, Case{13, true}, Case{8, false}}) {
        Board b(GetParam());
        // Written with the ball's layer first and read back below with the brick's first, so one
        // call has to fill both halves of the table.
        b.world.SetLayerCollision(BallLayer, c.brickLayer, c.collide);
        EXPECT_EQ(b.world.LayersCollide(c.brickLayer, BallLayer), c.collide) << "the table is symmetric";
        b.Box({0, 1}, {2, 0.2f}, c.brickLayer, false, 0, 2);
        BodyId ball = b.Ball({0, 0}, {0, 8}, 1);
        // The brick's underside is at y = 0.9, so the ball touches with its centre at 0.81, after
        // about 0.1 s. Twenty steps last 0.4 s, enough to bounce away or to pass right through.
        auto events = b.Run(20);
        EXPECT_EQ(OfType(events, EventType::CollisionEnter).size(), c.collide ? 1u : 0u)
            << "layer " << c.brickLayer << "\n"
            << Describe(events);
        EXPECT_EQ(b.world.Velocity(ball).y < 0, c.collide) << "bounced back only when colliding";
    }
}

TEST_P(PhysicsBothPaths, SwitchingAPairOffEndsItsTouchAndOnAgainBeginsIt) {
    // The ball rests at the centre of the trigger and never moves, so the events below can come
    // only from changes to the layer table.
    board.Box({0, 0}, {1, 1}, 13, true, 0, 2);  // an item trigger
    BodyId ball = board.Ball({0, 0}, {0, 0}, 1);
    auto events = board.Run(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter);
    EXPECT_EQ(board.world.IsSwept(ball), GetParam());

    board.world.SetLayerCollision(BallLayer, 13, false);  // the recall
    events = board.Run(3);
    // One event over three steps: the Exit is raised once and not repeated while the pair stays
    // off.
    ASSERT_EQ(events.size(), 1u) << Describe(events);
    EXPECT_EQ(events[0].type, EventType::TriggerExit);

    board.world.SetLayerCollision(BallLayer, 13, true);
    events = board.Run(3);
    ASSERT_EQ(events.size(), 1u) << Describe(events);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter);
}

// --- Triggers -----------------------------------------------------------------------------------

TEST_P(PhysicsBothPaths, BallPassesThroughATriggerWithEnterAndExit) {
    BodyId item = board.Box({0, 1}, {0.3f, 0.3f}, 13, true, 0, 2);
    BodyId ball = board.Ball({0, 0}, {0, 8}, 1);
    // The trigger spans y = 0.85 to 1.15, so the ball overlaps it while its centre is between 0.76
    // and 1.24. In 30 steps it travels 8 * 0.6 = 4.8 and is far past it.
    auto events = board.Run(30);
    ASSERT_EQ(events.size(), 2u) << Describe(events);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter);
    EXPECT_EQ(events[1].type, EventType::TriggerExit);
    for (const auto& e : events) {
        EXPECT_EQ(e.bodyA, ball) << "the dynamic side is A";
        EXPECT_EQ(e.bodyB, item);
    }
    EXPECT_TRUE(Near(board.world.Velocity(ball), {0, 8}, 1e-4f)) << "a trigger never pushes";
}

TEST(PhysicsTriggers, MovingTriggerFindsAStaticSolid) {
    Board board;
    BodyId wall = board.Box({0, 1}, {2, 0.2f}, 10, false, 0, 2);
    // Here the moving shape is the trigger and the wall is solid. One trigger in the pair is
    // enough to turn the contact into Enter and Exit events with no bounce.
    BodyId shadow = board.Ball({0, 0}, {0, 8}, 1, /*trigger=*/true);
    auto events = board.Run(30);
    ASSERT_EQ(events.size(), 2u) << Describe(events);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter);
    EXPECT_EQ(events[1].type, EventType::TriggerExit);
    EXPECT_EQ(events[0].bodyA, shadow);
    EXPECT_EQ(events[0].bodyB, wall);
    EXPECT_TRUE(Near(board.world.Velocity(shadow), {0, 8}, 1e-4f));
}

TEST(PhysicsTriggers, ToggledTriggerEndsOldKindAndBeginsNewKind) {
    Board board;
    BodyId floor = board.Box({0, -1}, {4, 1}, 8, true, 0, 2);
    // The floor spans y = -1.5 to -0.5, so the ball starts fully inside it and the first step
    // raises a single event.
    BodyId ball = board.Ball({0, -0.9f}, {0, 0}, 1);
    ASSERT_EQ(board.Run(1).size(), 1u);
    board.world.SetShapeTrigger(board.world.Shapes(floor)[0], false);  // the floor bounce starts
    auto events = board.Run(1);
    // Only a lower bound, because the new solid contact may add its own event in the same step.
    // What matters is that the Exit comes first.
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::TriggerExit) << "the old kind ends first";
    EXPECT_EQ(events[0].bodyA, ball);
}

TEST(PhysicsTriggers, StaticTriggerSeesStaticBricksThatOverlapButNotThoseThatOnlyTouch) {
    Board board;
    board.Box({0, -4}, {6, 1}, 8, true, 0, 1);  // floor trigger, top at -3.5
    // The brick's bottom edge lies exactly on the floor's top at -3.5, so the two share an edge
    // but no area.
    BodyId resting = board.Box({0, -3.5f + Cell / 2}, {Cell, Cell}, 10, false, 0, 2);
    BodyId inBeam = board.Box({1, 0}, {Cell, Cell}, 10, false, 0, 3);
    EXPECT_TRUE(board.Run(2).empty()) << "a brick resting on the floor only touches it";

    BodyId beam = board.Box({0, 0}, {5.625f, 0.3f}, 14, true, 0, 9);  // a laser row, no rigid body
    auto events = board.Run(2);
    ASSERT_EQ(events.size(), 1u) << Describe(events);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter);
    // Both bodies are static, so the test does not fix which one is A. The sum works either way
    // round: 9 + 3 = 12, while the beam with the resting brick would give 11.
    EXPECT_EQ(events[0].userDataA + events[0].userDataB, 12u) << "beam and the brick in its row";

    board.world.SetTransform(resting, {-1, 0}, 0);  // code moves a static brick into the beam
    events = board.Run(1);
    // The only event is the beam's Enter. The brick never had a trigger touch with the floor, so
    // there is none to end.
    ASSERT_EQ(events.size(), 1u) << Describe(events);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter) << "and it leaves the floor without an Exit";

    board.world.DestroyBody(beam);
    events = board.Run(1);
    // The beam held two bricks by now, the one placed in its row and the one moved there, and each
    // touch gets its own Exit in the step after the destruction.
    EXPECT_EQ(OfType(events, EventType::TriggerExit).size(), 2u) << Describe(events);
    EXPECT_TRUE(board.world.IsValid(inBeam));
}

// --- Solid contacts -----------------------------------------------------------------------------

TEST_P(PhysicsBothPaths, CollisionEnterReportsPointAndNormal) {
    const float a = 0.3f;  // rotation of the triangle brick
    // The triangle's long side runs from (0.3, -0.3) to (-0.3, 0.3) through the body's own origin,
    // and its outward normal is at 45 degrees. Turned by a, the normal is at a + pi/4 (0.785398),
    // and a ball flying straight at the body's position lands on that side at {2, 0}.
    const Vec2 hyp{std::cos(a + 0.785398f), std::sin(a + 0.785398f)};
    struct Case {
        const char* name;
        int shape;  // 0 box face, 1 box corner, 2 rotated triangle
        Vec2 start, velocity, point, normal;
    };
    // Every velocity points straight against the expected normal. That is what allows one check
    // for all three cases, that the ball comes back with its velocity exactly reversed. A slanted
    // case would need its own expected velocity.
    const Case cases[] = {
        {"box face", 0, {0.3f, 1}, {0, -10}, {0.3f, 0.2f}, {0, 1}},
        {"box corner", 1, {1, 1}, {-6, -6}, {0.2f, 0.2f}, {0.70710678f, 0.70710678f}},
        {"triangle", 2, Vec2{2, 0} + hyp * 1.0f, hyp * -8.0f, {2, 0}, hyp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(GetParam());
        BodyId brick;
        if (c.shape == 0) brick = b.Box({0, 0}, {2, 0.4f}, 10, false, 0, 2);
        if (c.shape == 1) brick = b.Box({0, 0}, {0.4f, 0.4f}, 10, false, 0, 2);
        if (c.shape == 2) brick = b.Polygon({2, 0}, a, {{-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}}, 10, 2);
        BodyId ball = b.Ball(c.start, c.velocity, 1);
        auto events = b.Run(40);
        auto enters = OfType(events, EventType::CollisionEnter);
        ASSERT_EQ(enters.size(), 1u) << Describe(events);
        const ContactEvent& e = enters[0];
        EXPECT_EQ(e.bodyA, ball);
        EXPECT_EQ(e.bodyB, brick);
        EXPECT_EQ(e.userDataB, 2u);
        EXPECT_TRUE(Near(e.normal, c.normal, 2e-3f)) << "normal points from the brick toward the ball";
        // The point gets a wider tolerance than the normal; 0.02 leaves room for the 0.01 skin
        // that Box2D puts around polygons.
        EXPECT_TRUE(Near(e.point, c.point, 0.02f));
        EXPECT_EQ(OfType(events, EventType::CollisionExit).size(), 1u) << "the ball leaves again";
        EXPECT_TRUE(Near(b.world.Velocity(ball), c.velocity * -1.0f, 0.05f)) << "restitution 1, no friction";
        // Guards the test itself: if the ball had fallen back to the other path, the checks above
        // would have tested the wrong code.
        EXPECT_EQ(b.world.IsSwept(ball), GetParam());
    }
}

TEST(PhysicsContacts, KinematicAgainstStaticIsSilentAndMovesFreely) {
    Board board;
    board.Box({0, 1}, {2, 0.2f}, 10);
    BodyId kin = board.Box({0, 0}, {0.5f, 0.5f}, 10, false, 0, 1, BodyType::Kinematic);
    board.world.SetVelocity(kin, {0, 5});
    // The box moves 5 * 0.4 = 2 units, straight through the wall at y = 0.9 to 1.1. Neither an
    // event nor a push may come of it, hence the final position of exactly {0, 2}.
    EXPECT_TRUE(board.Run(20).empty());
    EXPECT_TRUE(Near(board.world.Position(kin), {0, 2}, 1e-3f));
}

// --- Buffering ----------------------------------------------------------------------------------

TEST_P(PhysicsBothPaths, EventsAreBufferedSoBodiesMayBeDestroyedWhileReadingThem) {
    BodyId wall = board.Box({0, 1}, {2, 0.2f}, 10, false, 0, 2);
    BodyId ball = board.Ball({0, 0}, {0, 8}, 1);
    // Caps the loop at 30 steps, so a contact that never comes fails the size check below instead
    // of hanging the test.
    int steps = 0;
    while (board.world.Events().empty() && steps++ < 30) board.world.Step(Dt);
    ASSERT_EQ(board.world.Events().size(), 1u);
    // Walk the events as the engine does and destroy both parties from inside the walk.
    for (const ContactEvent& e : board.world.Events()) {
        EXPECT_EQ(e.type, EventType::CollisionEnter);
        // The touch ends here, but its Exit must not be added to the list this loop is walking, or
        // the iteration would break.
        board.world.DestroyBody(e.bodyA);
    }
    EXPECT_EQ(board.world.Events().size(), 1u) << "the list is untouched until the next Step";
    board.world.DestroyBody(wall);
    // This ball may take the slot just freed by the first one. The Exit below must still carry the
    // old, dead id and not appear to belong to this body.
    BodyId other = board.Ball({5, 5}, {1, 0}, 3);

    board.world.Step(Dt);
    const auto& events = board.world.Events();
    ASSERT_EQ(events.size(), 1u) << Describe(events);
    EXPECT_EQ(events[0].type, EventType::CollisionExit) << "destruction ends the touch at the next Step";
    EXPECT_FALSE(board.world.IsValid(events[0].bodyA));
    // The body is gone by the time its Exit is read, so user data is the only way left for a
    // reader to tell whose touch ended.
    EXPECT_EQ(events[0].userDataA, 1u) << "user data survives the body";
    EXPECT_FALSE(board.world.IsValid(ball));
    EXPECT_TRUE(board.world.IsValid(other));
    // The Exit is delivered once; the following step clears the list.
    board.world.Step(Dt);
    EXPECT_TRUE(board.world.Events().empty());
}

// --- Kinematic moves and teleports --------------------------------------------------------------

TEST(PhysicsKinematic, MoveKinematicReachesTheTargetInOneStep) {
    Board board;
    BodyId kin = board.Box({0, 0}, {0.5f, 0.5f}, 10, false, 0, 1, BodyType::Kinematic);
    board.world.MoveKinematic(kin, {0.3f, -0.47f});
    board.world.Step(Dt);
    EXPECT_TRUE(Near(board.world.Position(kin), {0.3f, -0.47f}, 1e-5f));
    EXPECT_TRUE(Near(board.world.Velocity(kin), {0, 0}, 1e-6f)) << "the move does not leave a velocity";
    // A second step without a new target: the box has to stay put, so the move must not carry on.
    board.world.Step(Dt);
    EXPECT_TRUE(Near(board.world.Position(kin), {0.3f, -0.47f}, 1e-5f));
}

TEST_P(PhysicsBothPaths, MoveKinematicOnABallFollowsThePathAndKeepsItsVelocity) {
    BodyId ball = board.Ball({0, 0}, {0, 0}, 1);
    ExpectPath(ball);
    for (int i = 1; i <= 5; ++i) {
        // Targets are absolute positions, and each one is used up by the Step that follows. Every
        // hop is 0.05 across in 0.02 s, yet the ball must read as standing still afterwards, or it
        // would drift on between moves.
        board.world.MoveKinematic(ball, {0.05f * float(i), -0.02f * float(i)});
        board.world.Step(Dt);
        EXPECT_TRUE(Near(board.world.Position(ball), {0.05f * float(i), -0.02f * float(i)}, 1e-4f));
        EXPECT_TRUE(Near(board.world.Velocity(ball), {0, 0}, 1e-4f));
    }
}

TEST(PhysicsKinematic, KinematicTriggerFindsStaticCollidersAndLeavesThem) {
    Board board;
    BodyId brick = board.Box({0, 1}, {0.46875f, 0.46875f}, 10, false, 0, 2);
    BodyId laser = board.Box({0, -1}, {0.2f, 0.2f}, 14, true, 0, 1, BodyType::Kinematic);
    // The laser starts two units below the brick, so nothing overlaps and the Enter below must
    // come from the move.
    EXPECT_TRUE(board.Run(1).empty());
    board.world.MoveKinematic(laser, {0, 1});
    auto events = board.Run(1);
    ASSERT_EQ(events.size(), 1u) << Describe(events);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter);
    // Neither body is dynamic here; the kinematic one is reported as A and the static one as B.
    EXPECT_EQ(events[0].bodyA, laser);
    EXPECT_EQ(events[0].bodyB, brick);
    board.world.SetTransform(laser, {3, 3}, 0);
    events = board.Run(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::TriggerExit);
}

TEST_P(PhysicsBothPaths, TeleportIntoATriggerEntersAtTheNextStep) {
    BodyId floor = board.Box({0, -4}, {6, 1}, 8, true, 0, 2);
    BodyId ball = board.Ball({0, 0}, {0, 0}, 1);
    ExpectPath(ball);
    // Shows that the ball touches nothing before the teleport, so the Enter below can only come
    // from it.
    EXPECT_TRUE(board.world.Events().empty());
    board.world.SetTransform(ball, {1, -4}, 0);
    // Read before any Step: the position changes immediately, while the event waits for the next
    // Step.
    EXPECT_TRUE(Near(board.world.Position(ball), {1, -4}, 1e-6f)) << "a teleport moves at once";
    auto events = board.Run(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter);
    EXPECT_EQ(events[0].bodyB, floor);
    EXPECT_TRUE(board.Run(5).empty()) << "staying inside raises nothing more";
}

TEST(PhysicsKinematic, TeleportedKinematicEntersAStaticTrigger) {
    Board board;
    board.Box({0, -4}, {6, 1}, 8, true, 0, 2);
    // The moving box is solid and the static floor is the trigger, the reverse of the laser test
    // above. The kinematic side is A in both.
    BodyId pickup = board.Box({0, 0}, {0.2f, 0.2f}, 12, false, 0, 1, BodyType::Kinematic);
    board.world.SetTransform(pickup, {0, -4}, 0);
    auto events = board.Run(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::TriggerEnter);
    EXPECT_EQ(events[0].bodyA, pickup);
}

// --- Queries ------------------------------------------------------------------------------------

TEST(PhysicsQueries, RayCastFindsTheClosestHitAllowedByMaskDistanceAndTriggers) {
    Board board;
    BodyId brick = board.Box({2, 0}, {0.5f, 0.5f}, 10);
    BodyId wall = board.Box({4, 0}, {0.5f, 4}, 8);
    BodyId item = board.Box({1, 0}, {0.2f, 0.2f}, 13, true);
    BodyId ball = board.Ball({3, 0}, {0, 0}, 1);
    // The ball has to be on the swept path before the casts, so that the "swept ball" case covers
    // balls handled there.
    board.world.Step(Dt);
    ASSERT_TRUE(board.world.IsSwept(ball));
    // Bit n of the mask selects layer n.
    const uint32_t L8 = 1u << 8, L9 = 1u << 9, L10 = 1u << 10, L13 = 1u << 13;
    struct Case {
        const char* name;
        Vec2 origin, direction;
        float maxDistance;
        uint32_t mask;
        bool triggers;
        BodyId expected;  // invalid: no hit
        float distance;
    };
    // The row along y = 0 is item (from x = 0.9), brick (1.75), ball (2.91), wall (3.75), and the
    // mask decides which comes first. A direction of {2, 0} still gives 3.75, so distance is in
    // world units whatever the direction's length. A ray that starts inside the brick ignores it
    // and meets the wall at 3.75 - 2 = 1.75.
    const Case cases[] = {
        {"first brick", {0, 0}, {1, 0}, 100, L8 | L10, true, brick, 1.75f},
        {"mask skips brick", {0, 0}, {2, 0}, 100, L8, true, wall, 3.75f},
        {"too short", {0, 0}, {1, 0}, 1.5f, L8 | L10, true, {}, 0},
        {"trigger hit", {0, 0}, {1, 0}, 100, L13 | L10, true, item, 0.9f},
        {"trigger skipped", {0, 0}, {1, 0}, 100, L13 | L10, false, brick, 1.75f},
        {"swept ball", {0, 0}, {1, 0}, 100, L9 | L8, true, ball, 3 - BallRadius},
        {"origin inside brick", {2, 0}, {1, 0}, 100, L8 | L10, true, wall, 1.75f},
        {"above the small ones", {0, 1.5f}, {1, 0}, 100, ~0u, true, wall, 3.75f},
        {"nothing there", {0, 5}, {1, 0}, 100, ~0u, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = board.world.RayCast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(hit.has_value(), bool(c.expected));
        if (!hit) continue;
        EXPECT_EQ(hit->body, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        // Fraction is the share of maxDistance that was used: 1.75 of 100 gives 0.0175.
        EXPECT_NEAR(hit->fraction, c.distance / c.maxDistance, 1e-5f);
        // Every ray runs toward +x, so each hit is on a left side and one normal serves all cases.
        EXPECT_TRUE(Near(hit->normal, {-1, 0}, 1e-4f));
        EXPECT_TRUE(Near(hit->point, c.origin + c.direction.Normalized() * c.distance, 1e-4f));
    }
}

TEST(PhysicsQueries, ARayStartingOnASurfaceHitsItOnlyWhenItPointsIntoIt) {
    Board board;
    BodyId brick = board.Box({2, 0}, {0.5f, 0.5f}, 10);  // left side x = 1.75, top y = 0.25
    BodyId wall = board.Box({4, 0}, {0.5f, 4}, 8);       // left side x = 3.75
    BodyId turned = board.Box({2, 3}, {0.5f, 0.5f}, 10, false, 0.7853982f);
    BodyId ball = board.Ball({3, -1}, {0, 0});
    board.world.Step(Dt);
    ASSERT_TRUE(board.world.IsSwept(ball));
    const Vec2 diag{-0.70710678f, -0.70710678f};  // the turned box's lower-left side normal
    // A quarter unit, half the box's width, from its centre along the side's normal, so the origin
    // lies on the middle of the slanted side.
    const Vec2 onTurned = Vec2{2, 3} + diag * 0.25f;
    struct Case {
        const char* name;
        Vec2 origin, direction;
        uint32_t mask;
        BodyId expected;  // invalid: no hit
        float distance;
        Vec2 normal;
    };
    // A start on the surface counts as a hit at distance 0 only if the ray heads inward; running
    // along the side or away misses. From the corner, {1, 0.5} rises out over the top and reaches
    // the wall 2 across and 1 up, at sqrt(5) = 2.236. With {1, -0.2} it enters both sides, and the
    // left one, which it faces more directly, gives the normal. Starting 0.0002 inside already
    // counts as inside, so the brick is skipped.
    const Case cases[] = {
        {"into the brick from its side", {1.75f, 0}, {1, 0}, ~0u, brick, 0, {-1, 0}},
        {"into the brick, slanted", {1.75f, 0.1f}, {1, -2}, ~0u, brick, 0, {-1, 0}},
        {"away from the brick", {1.75f, 0}, {-1, 0}, ~0u, {}, 0, {}},
        {"along the brick's side", {1.75f, 0}, {0, -1}, ~0u, {}, 0, {}},
        {"corner, leaving through the top", {1.75f, 0.25f}, {1, 0.5f}, ~0u, wall, 2.2360680f, {-1, 0}},
        {"corner, entering both sides", {1.75f, 0.25f}, {1, -0.2f}, ~0u, brick, 0, {-1, 0}},
        {"just inside the brick", {1.7502f, 0}, {1, 0}, ~0u, wall, 1.9998f, {-1, 0}},
        {"brick masked out", {1.75f, 0}, {1, 0}, 1u << 8, wall, 2, {-1, 0}},
        {"into a turned box", onTurned, {1, 0}, ~0u, turned, 0, diag},
        {"into a swept ball", {3 - BallRadius, -1}, {1, 0}, ~0u, ball, 0, {-1, 0}},
        {"away from a swept ball", {3 - BallRadius, -1}, {-1, 0}, ~0u, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger argument is left at its default, which makes no difference because this
        // board has no triggers.
        auto hit = board.world.RayCast(c.origin, c.direction, 100, c.mask);
        ASSERT_EQ(hit.has_value(), bool(c.expected));
        if (!hit) continue;
        EXPECT_EQ(hit->body, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_TRUE(Near(hit->normal, c.normal, 1e-4f));
        EXPECT_TRUE(Near(hit->point, c.origin + c.direction.Normalized() * c.distance, 1e-4f));
    }
}

TEST(PhysicsQueries, OverlapCircleListsEachBodyOnceByMask) {
    Board board;
    BodyId a = board.Box({0, 0}, {0.5f, 0.5f}, 10);
    BodyId b = board.Box({0.6f, 0}, {0.5f, 0.5f}, 10);
    board.Box({0, 0.6f}, {0.5f, 0.5f}, 8);
    board.Box({3, 0}, {0.5f, 0.5f}, 10);
    // The ball's centre is 0.35 from the query's centre, outside the 0.3 circle, but its own
    // radius of 0.09 brings it within reach: 0.35 < 0.39.
    BodyId ball = board.Ball({0.3f, -0.35f}, {0, 0});
    board.world.Step(Dt);
    auto found = board.world.OverlapCircle({0.3f, 0}, 0.3f, (1u << 10) | (1u << 9));
    // Compares order as well as content: the boxes in the order they were created, then the swept
    // ball.
    EXPECT_EQ(found, (std::vector<BodyId>{a, b, ball}));
    EXPECT_TRUE(board.world.OverlapCircle({0.3f, 0}, 0.3f, 1u << 13).empty());
}

// Bool() supplies false and true, so each TEST_P above runs once on Box2D and once on the swept
// path, with PathName supplying the suffix.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsBothPaths, ::testing::Bool(), PathName);

}  // namespace
