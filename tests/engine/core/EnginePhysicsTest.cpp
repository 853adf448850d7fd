// Physics binding: contact and trigger callbacks after the step with the normal facing each
// receiver, the layer collision table, ray casts with masks and distances, bodies following
// transforms moved by code, kinematic moves, disabled colliders, compound bodies.
#include <cmath>

#include "EngineTestSupport.h"

using namespace Engine;
using namespace EngineTest;

namespace {

// Spawns an object with a collider from inside a contact callback: only safe after the step.
class SpawnOnHit : public Component {
public:
    int hits = 0;

protected:
    void OnCollisionEnter2D(const Collision2D&) override {
        if (hits++ > 0) return;
        GameObject& o = CreateObject("Spawned");
        o.GetTransform().SetPosition({10, 10, 0});
        o.AddComponent<BoxCollider2D>();
    }
};

class EnginePhysics : public EngineFixture {
protected:
    GameObject& Box(const char* name, Vec2 at, Vec2 size, int layer, bool trigger = false) {
        GameObject& o = CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        auto& c = o.AddComponent<BoxCollider2D>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        o.AddComponent<Probe>(&log);
        return o;
    }
    GameObject& Ball(const char* name, Vec2 at, Vec2 velocity, int layer = 9) {
        GameObject& o = CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<CircleCollider2D>().SetRadius(0.1f);
        o.AddComponent<Rigidbody2D>().SetVelocity(velocity);
        o.AddComponent<Probe>(&log);
        return o;
    }
};

}  // namespace

TEST_F(EnginePhysics, EngineContactNormalsFaceEachReceiverAfterTheStep) {
    GameObject& floor = Box("Floor", {0, -1}, {4, 0.5f}, 8);
    floor.AddComponent<SpawnOnHit>();
    GameObject& ball = Ball("Ball", {0, 0}, {0, -5});
    Frames(30, 0.02f);
    auto* bp = ball.GetComponent<Probe>();
    auto* fp = floor.GetComponent<Probe>();
    ASSERT_FALSE(bp->collisions.empty());
    ASSERT_FALSE(fp->collisions.empty());
    const Collision2D& onBall = bp->collisions.front();
    EXPECT_EQ(onBall.collider->Name(), "Floor");
    EXPECT_EQ(onBall.otherCollider->Name(), "Ball");
    ASSERT_EQ(onBall.ContactCount(), 1);
    EXPECT_NEAR(onBall.GetContact(0).normal.y, 1, 1e-4);  // the floor's surface normal
    EXPECT_NEAR(onBall.GetContact(0).point.y, -0.75f, 0.02);
    EXPECT_NEAR(fp->collisions.front().GetContact(0).normal.y, -1, 1e-4);
    EXPECT_EQ(fp->collisions.front().collider->Name(), "Ball");
    EXPECT_EQ(floor.GetComponent<SpawnOnHit>()->hits, 1);
    EXPECT_NE(Find("Spawned"), nullptr);
    // The ball bounced back up (restitution 1) and its transform follows its body.
    EXPECT_GT(ball.GetComponent<Rigidbody2D>()->Velocity().y, 0);
    EXPECT_GT(ball.GetTransform().Position().y, -0.65f);
}

TEST_F(EnginePhysics, EngineTriggerEnterReachesBothSidesAndDoesNotDeflect) {
    Box("Item", {0, -1}, {1, 1}, 13, true);
    GameObject& ball = Ball("Ball", {0, 0.5f}, {0, -5});
    Frames(20, 0.02f);
    EXPECT_EQ(ball.GetComponent<Probe>()->triggers, (std::vector<std::string>{"Item"}));
    EXPECT_EQ(Find("Item")->GetComponent<Probe>()->triggers, (std::vector<std::string>{"Ball"}));
    EXPECT_TRUE(ball.GetComponent<Probe>()->collisions.empty());
    EXPECT_LT(ball.GetComponent<Rigidbody2D>()->Velocity().y, 0);
}

TEST_F(EnginePhysics, EngineLayerTableSwitchesPairs) {
    Physics2D::IgnoreLayerCollision(9, 10);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(10, 9));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(9, 8));
    Box("Brick", {0, -1}, {1, 0.5f}, 10);
    GameObject& ball = Ball("Ball", {0, 0}, {0, -5});
    Frames(20, 0.02f);
    EXPECT_TRUE(ball.GetComponent<Probe>()->collisions.empty());
    EXPECT_LT(ball.GetTransform().Position().y, -1.5f);  // passed straight through
    Physics2D::IgnoreLayerCollision(9, 10, false);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(9, 10));
}

TEST_F(EnginePhysics, EngineRaycastMasksDistancesAndMovedTransforms) {
    Box("Item", {0.5f, 0}, {0.2f, 0.2f}, 13, true);
    GameObject& brick = Box("Brick", {1, 0}, {0.2f, 0.2f}, 10);
    Box("Wall", {2, 0}, {0.2f, 0.2f}, 8);
    const int preview = (1 << 8) | (1 << 10);
    struct Case {
        int mask;
        float distance;
        const char* expected;  // nullptr: no hit
    };
    const Case cases[] = {
        {preview, Physics2D::Infinity, "Brick"},
        {1 << 8, Physics2D::Infinity, "Wall"},
        {Physics2D::AllLayers, Physics2D::Infinity, "Item"},  // triggers are hit by default
        {preview, 0.5f, nullptr},                             // brick face at 0.9
    };
    for (const Case& c : cases) {
        RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, c.distance, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit) << "mask " << c.mask;
            continue;
        }
        ASSERT_TRUE(hit) << "mask " << c.mask;
        EXPECT_EQ(hit.collider->Name(), c.expected);
        EXPECT_NEAR(hit.normal.x, -1, 1e-4);
    }
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::Infinity, preview);
    EXPECT_NEAR(hit.point.x, 0.9f, 1e-4);
    EXPECT_NEAR(hit.distance, 0.9f, 1e-4);
    // From a point on the brick's face: into it is a hit at once, away from it is not.
    hit = Physics2D::Raycast(hit.point, {1, 0}, Physics2D::Infinity, preview);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Name(), "Brick");
    EXPECT_EQ(hit.distance, 0.f);
    EXPECT_FALSE(Physics2D::Raycast({0.9f, 0}, {-1, 0}, Physics2D::Infinity, preview));

    // A transform moved by code moves its body before the next query.
    brick.GetTransform().SetPosition({1.5f, 0, 0});
    hit = Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::Infinity, preview);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 1.4f, 1e-4);
    // A disabled collider or an inactive object is not hit.
    brick.GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::Infinity, preview).collider->Name(), "Wall");
    brick.GetComponent<BoxCollider2D>()->SetEnabled(true);
    brick.SetActive(false);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::Infinity, preview).collider->Name(), "Wall");
}

TEST_F(EnginePhysics, EngineKinematicMovePositionReachesTheTargetInOneStep) {
    GameObject& o = CreateObject("K");
    o.AddComponent<CircleCollider2D>();
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.MovePosition({1, 2});
    EXPECT_EQ(o.GetTransform().Position(), Vec3(0, 0, 0));  // only at the next step
    Frames(1, 0.02f);
    EXPECT_NEAR(o.GetTransform().Position().x, 1, 1e-4);
    EXPECT_NEAR(o.GetTransform().Position().y, 2, 1e-4);
    Frames(2, 0.02f);
    EXPECT_NEAR(o.GetTransform().Position().x, 1, 1e-4);  // no velocity left over
}

TEST_F(EnginePhysics, EngineChildColliderBelongsToParentBodyAndBothHear) {
    GameObject& ball = Ball("Fire", {0, 0}, {0, -5});
    GameObject& shadow = CreateObject("Shadow", &ball.GetTransform());
    auto& trig = shadow.AddComponent<CircleCollider2D>();
    trig.SetRadius(0.3f);
    trig.SetIsTrigger(true);
    shadow.AddComponent<Probe>(&log);
    EXPECT_EQ(trig.AttachedRigidbody(), ball.GetComponent<Rigidbody2D>());
    Box("Brick", {0, -1.5f}, {1, 0.2f}, 10);
    Frames(25, 0.02f);
    EXPECT_FALSE(shadow.GetComponent<Probe>()->triggers.empty());
    EXPECT_FALSE(ball.GetComponent<Probe>()->triggers.empty());  // the body's object hears it too
    // The trigger moved with its parent body.
    EXPECT_NEAR(trig.GetBounds().center.y, ball.GetTransform().Position().y, 1e-4);
}

TEST_F(EnginePhysics, EngineBallsStayInsideAWalledBox) {
    const float hw = 2.8125f, hh = 5.f, t = 0.5f;
    Box("L", {-hw - t / 2, 0}, {t, 2 * hh + 2 * t}, 8);
    Box("R", {hw + t / 2, 0}, {t, 2 * hh + 2 * t}, 8);
    Box("T", {0, hh + t / 2}, {2 * hw, t}, 8);
    Box("B", {0, -hh - t / 2}, {2 * hw, t}, 8);
    std::vector<GameObject*> balls;
    for (int i = 0; i < 6; ++i) {
        GameObject& b = CreateObject("Ball");
        b.GetTransform().SetPosition({-1.8f + 0.72f * float(i), 1.5f - 0.5f * float(i % 3), 0});
        float s = 0.4f + 0.1f * float(i % 3);
        b.GetTransform().SetLocalScale({s, s, 1});
        b.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        b.AddComponent<Rigidbody2D>().SetVelocity(Vec2(std::cos(float(i)), std::sin(float(i))) * 4.f);
        balls.push_back(&b);
    }
    Frames(600);
    for (GameObject* b : balls) {
        Vec3 p = b->GetTransform().Position();
        EXPECT_LT(std::fabs(p.x), hw) << p.x << ", " << p.y;
        EXPECT_LT(std::fabs(p.y), hh) << p.x << ", " << p.y;
    }
}

TEST_F(EnginePhysics, EngineColliderBoundsFollowScaleAndOffset) {
    GameObject& o = CreateObject("B");
    o.GetTransform().SetPosition({1, 1, 0});
    o.GetTransform().SetLocalScale({2, 1, 1});
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize({0.5f, 0.5f});
    box.SetOffset({0.25f, 0});
    Bounds b = box.GetBounds();
    EXPECT_NEAR(b.center.x, 1.5f, 1e-5);
    EXPECT_NEAR(b.size.x, 1.f, 1e-5);
    EXPECT_NEAR(b.size.y, 0.5f, 1e-5);
    // The physics shape has the same extent: a ray from the left meets it at x = 1.
    RaycastHit2D hit = Physics2D::Raycast({-1, 1}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 1.f, 1e-4);
}

TEST_F(EnginePhysics, EngineCollisionsNameTheBodyBehindEachSide) {
    // A plain ball, a ball whose solid collider sits on a child, and a block that lost its body.
    GameObject& brick = Box("Brick", {0, -1}, {4, 0.5f}, 10);
    GameObject& ball = Ball("Ball", {-1, 0}, {0, -5});
    GameObject& carrier = CreateObject("Carrier");
    carrier.SetLayer(9);
    carrier.GetTransform().SetPosition({1, 0});
    auto& carrierBody = carrier.AddComponent<Rigidbody2D>();
    carrierBody.SetVelocity({0, -5});
    GameObject& rim = CreateObject("Rim", &carrier.GetTransform());
    rim.SetLayer(9);
    rim.AddComponent<CircleCollider2D>().SetRadius(0.1f);
    rim.AddComponent<Probe>(&log);
    GameObject& block = Box("Block", {0, 3}, {4, 0.5f}, 10);
    auto& blockBody = block.AddComponent<Rigidbody2D>();
    blockBody.SetBodyType(RigidbodyType2D::Kinematic);
    Frames(1);
    Destroy(&blockBody);  // gone at the end of this frame: the block turns static
    Frames(1);
    Rigidbody2D* ballBody = ball.GetComponent<Rigidbody2D>();
    Frames(25, 0.02f);

    const auto& onBrick = brick.GetComponent<Probe>()->collisions;
    ASSERT_EQ(onBrick.size(), 2u);
    for (const Collision2D& c : onBrick) {
        SCOPED_TRACE(c.collider->Name());
        EXPECT_EQ(c.otherRigidbody, nullptr) << "the brick has no body";
        Rigidbody2D* expected = c.collider->Name() == "Ball" ? ballBody : &carrierBody;
        EXPECT_EQ(c.rigidbody, expected);
        EXPECT_NEAR(std::fabs(c.relativeVelocity.y), 5, 1e-3) << "read from the other side's body";
    }
    const auto& onRim = rim.GetComponent<Probe>()->collisions;
    ASSERT_FALSE(onRim.empty());
    EXPECT_EQ(onRim.front().otherRigidbody, &carrierBody);
    EXPECT_EQ(onRim.front().rigidbody, nullptr);

    // The ball flies back up into the block, which has no body any more.
    Frames(40, 0.02f);
    const auto& onBall = ball.GetComponent<Probe>()->collisions;
    ASSERT_GE(onBall.size(), 2u);
    EXPECT_EQ(onBall.back().collider->Name(), "Block");
    EXPECT_EQ(onBall.back().rigidbody, nullptr);
    EXPECT_EQ(onBall.back().otherRigidbody, ballBody);
}
