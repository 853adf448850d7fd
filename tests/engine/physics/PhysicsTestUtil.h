// PhysicsTestUtil.h — a small world builder shared by the physics tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics/PhysicsWorld.h"

namespace PhysicsTest {

using namespace Engine;
using namespace Engine::Physics;

// Seconds advanced by each Step in Board::Run. Tests derive distances from it: a ball at 6 units/s
// moves 6 * 0.02 = 0.12 in one step.
constexpr float Dt = 0.02f;
constexpr float BallRadius = 0.09f;
// Board switches off collisions of this layer with itself, so the rule covers only balls left on
// the default layer; a ball given another `layer` argument falls outside it.
constexpr int BallLayer = 9;
constexpr float Cell = 0.46875f;  // brick size

inline const char* Name(EventType t) {
    switch (t) {
        case EventType::CollisionEnter:
            return "CollisionEnter";
        case EventType::CollisionExit:
            return "CollisionExit";
        case EventType::TriggerEnter:
            return "TriggerEnter";
        case EventType::TriggerExit:
            return "TriggerExit";
    }
    return "?";
}

// A world with helpers for the shapes the game uses; balls never collide with one another.
struct Board {
    World world;

    // `fastPath` false keeps balls on the Box2D path, which serves as the reference in tests that
    // compare the two. The swept path also depends on the layer pair below: once a test turns it
    // on again, it expects the ball to be moved by Box2D.
    explicit Board(bool fastPath = true) {
        world.SetFastPath(fastPath);
        world.SetLayerCollision(BallLayer, BallLayer, false);
    }

    // `size` is the full width and height, not half extents. Pass Kinematic for a box that will be
    // driven by MoveKinematic.
    BodyId Box(Vec2 center, Vec2 size, int layer = 10, bool trigger = false, float angle = 0,
               uint64_t tag = 0, BodyType type = BodyType::Static) {
        ShapeDef shape;
        shape.kind = ShapeKind::Box;
        shape.size = size;
        shape.isTrigger = trigger;
        return Add({.type = type, .position = center, .angle = angle, .layer = layer, .userData = tag},
                   shape);
    }

    BodyId Polygon(Vec2 position, float angle, std::vector<Vec2> points, int layer = 10, uint64_t tag = 0) {
        ShapeDef shape;
        shape.kind = ShapeKind::Polygon;
        shape.points = std::move(points);
        return Add({.position = position, .angle = angle, .layer = layer, .userData = tag}, shape);
    }

    // `tag` comes back as userDataA or userDataB in the events, which is how tests tell whose
    // contact they see.
    BodyId Ball(Vec2 position, Vec2 velocity, uint64_t tag = 0, bool trigger = false, int layer = BallLayer) {
        ShapeDef shape;
        shape.kind = ShapeKind::Circle;
        shape.radius = BallRadius;
        shape.isTrigger = trigger;
        return Add({.type = BodyType::Dynamic,
                    .position = position,
                    .velocity = velocity,
                    .layer = layer,
                    .userData = tag},
                   shape);
    }

    // One body with one shape: every helper above ends here.
    BodyId Add(const BodyDef& def, const ShapeDef& shape) {
        BodyId id = world.CreateBody(def);
        world.AddShape(id, shape);
        return id;
    }

    // Steps n times and returns every event in order.
    std::vector<ContactEvent> Run(int n) {
        std::vector<ContactEvent> all;
        for (int i = 0; i < n; ++i) {
            world.Step(Dt);
            // Copied after every step, which relies on Events() holding just the latest step's
            // events; otherwise earlier ones would be counted twice.
            all.insert(all.end(), world.Events().begin(), world.Events().end());
        }
        return all;
    }
};

inline std::vector<ContactEvent> OfType(const std::vector<ContactEvent>& events, EventType type) {
    std::vector<ContactEvent> out;
    for (const auto& e : events) {
        if (e.type == type) out.push_back(e);
    }
    return out;
}

// One line per event, for failure messages, such as "CollisionEnter A1 B10 n(0.000000,-1.000000)".
inline std::string Describe(const std::vector<ContactEvent>& events) {
    std::string s;
    for (const auto& e : events) {
        s += std::string(Name(e.type)) + " A" + std::to_string(e.userDataA) + " B" +
             std::to_string(e.userDataB) + " n(" + std::to_string(e.normal.x) + "," +
             std::to_string(e.normal.y) + ")\n";
    }
    return s;
}

inline ::testing::AssertionResult Near(Vec2 a, Vec2 b, float tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << "), tolerance " << tol;
}

// Parameter name for tests that run on both paths.
inline std::string PathName(const ::testing::TestParamInfo<bool>& info) {
    // Test names may hold only letters, digits and underscores. True is the same flag that Board
    // takes as `fastPath`.
    return info.param ? "Swept" : "Box2D";
}

}  // namespace PhysicsTest
