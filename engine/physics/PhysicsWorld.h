// PhysicsWorld.h — the 2D physics world of the engine: bodies, shapes, contact and trigger events,
// layer filtering, ray casts and overlap queries, over Box2D 2.4 with a fast path for balls.
//
// Contract
//   - The World owns every body and shape. Callers hold BodyId / ShapeId handles only; a handle
//     whose object was destroyed is detected (IsValid false) and every call with it is a no-op that
//     returns a neutral value (zero vector, 0, empty optional). Never keep Box2D pointers: none leak.
//   - There are no callbacks. Step() buffers what happened and Events() lists it afterwards, so the
//     caller may create, destroy and change anything while it walks the events, or between steps.
//   - Events that an operation between steps causes (destroying a touching body, disabling a shape,
//     switching a layer pair off, toggling a trigger) are Exit events reported at the head of the
//     next Step's list; their ids may already be stale — test IsValid or use the user data copies.
//   - Zero gravity; dynamic bodies have no friction or damping and restitution 1, so a body hitting
//     a wall leaves with its velocity reflected. The game overwrites ball velocities itself anyway.
//   - Layers 0..31 and a symmetric 32 x 32 collision table (all pairs on at start). A table change
//     takes effect at the next Step: touching pairs that are switched off get their Exit event, and
//     pairs that overlap when switched back on get a fresh Enter (as if they had just touched).
//   - Which pairs produce events: solid vs solid needs at least one dynamic body (kinematic vs
//     static/kinematic is silent); a pair with a trigger is reported whatever the body types (a
//     static laser trigger sees static bricks). Between two non-dynamic bodies a trigger pair needs
//     a real overlap: shapes that only share an edge (a brick resting on the floor) do not count.
//     Triggers never push anything.
//   - Event order is deterministic: the same calls in the same order give the same events in the
//     same order.
//   - Fast path ("swept" bodies): a dynamic body whose only shape is a solid circle and whose layer
//     does not collide with itself (the balls: layer 9, pair (9, 9) off) is not simulated by Box2D
//     but moved by a continuous swept-circle step against the Box2D world. It never tunnels, raises
//     the same events, and treats other dynamic bodies as immovable obstacles. The switch between
//     the two paths is automatic and invisible apart from IsSwept().
//   - A swept body looks static shapes up on the grid given by SetStaticGrid when there is one, and
//     in Box2D's tree otherwise; both give the same shapes in the same order (by shape id, which
//     also settles hits at the same time), so the grid changes the cost and nothing else.
//   - Single-threaded: call everything from the engine's main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Vec.h"

namespace Engine::Physics {

// Handle of a body; generation 0 is never used, so a default handle is invalid.
struct BodyId {
    uint32_t index = 0, generation = 0;
    // True for a handle that was ever issued (it may still be stale: use World::IsValid).
    explicit operator bool() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

// Handle of a shape (a collider attached to one body).
struct ShapeId {
    uint32_t index = 0, generation = 0;
    // True for a handle that was ever issued (it may still be stale: use World::IsValid).
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ShapeId&) const = default;
};

// Static: never moves by itself; Kinematic: moves by velocity or MoveKinematic, pushes dynamics,
// is never pushed; Dynamic: moved by velocity and contacts.
enum class BodyType { Static, Kinematic, Dynamic };

// Everything needed to create a body.
struct BodyDef {
    BodyType type = BodyType::Static;
    Vec2 position;
    float angle = 0;  // radians, counter-clockwise
    Vec2 velocity;    // initial linear velocity (ignored for static bodies)
    int layer = 0;    // 0..31
    bool enabled = true;
    uint64_t userData = 0;  // caller's tag, copied into every event that involves the body
};

// Circle (radius, offset), Box (full size, offset, angle) or convex Polygon (points).
enum class ShapeKind { Circle, Box, Polygon };

// Geometry and flags of a shape, in the body's local frame.
struct ShapeDef {
    ShapeKind kind = ShapeKind::Box;
    Vec2 offset;               // centre of the circle / box; for polygons added to every point
    float angle = 0;           // box rotation, and polygon rotation about `offset` (radians)
    float radius = 0.5f;       // circle radius
    Vec2 size{1, 1};           // box full width and height
    std::vector<Vec2> points;  // polygon: 3..8 points of a convex outline, any winding
    bool isTrigger = false;    // overlap events only, no collision response
    bool enabled = true;       // a disabled shape takes part in nothing (no contacts, rays, overlaps)
};

// World-space axis-aligned bounds.
struct Aabb {
    Vec2 min, max;
};

// What an event reports: solid contacts begin/end, or a trigger overlap begins/ends.
enum class EventType { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };

// One buffered event. A is the more mobile side (dynamic > kinematic > static; for two bodies of
// the same type, the lower shape index): for a ball hitting a wall, A is the ball and B the wall.
struct ContactEvent {
    EventType type;
    BodyId bodyA, bodyB;
    ShapeId shapeA, shapeB;
    // CollisionEnter: the contact point in world space. Trigger events: A's shape centre at the
    // moment the overlap was found. Exit events: zero.
    Vec2 point;
    // CollisionEnter: unit normal pointing from B toward A (B's surface normal where A touched it).
    // Trigger and Exit events: zero.
    Vec2 normal;
    uint64_t userDataA = 0, userDataB = 0;  // the bodies' user data, valid even once they are gone
};

// Result of a ray cast.
struct RayHit {
    BodyId body;
    ShapeId shape;
    Vec2 point;      // where the ray meets the shape's surface
    Vec2 normal;     // unit surface normal at `point`, facing the ray's origin side
    float distance;  // from the origin to `point`
    float fraction;  // distance / maxDistance
};

namespace Detail {
struct WorldState;  // private state, defined in internal/WorldImpl.h
}

// Counters of the last Step, for benchmarks and diagnostics.
struct StepStats {
    int box2dBodies = 0;   // bodies simulated by Box2D
    int sweptBodies = 0;   // bodies moved by the swept-circle path
    int sweptQueries = 0;  // broad-phase queries made by the swept path
};

class World {
public:
    static constexpr int LayerCount = 32;

    // An empty world: zero gravity, all layer pairs colliding.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Creates a body. Allowed any time between steps (there are no callbacks to be inside of).
    BodyId CreateBody(const BodyDef&);
    // Destroys a body and its shapes; its touching pairs get Exit events at the next Step. Stale ids
    // are ignored.
    void DestroyBody(BodyId);
    // True while the body exists.
    bool IsValid(BodyId) const;
    // True while the shape exists.
    bool IsValid(ShapeId) const;

    // Adds a shape to a body; returns an invalid id for a stale body or a degenerate polygon.
    ShapeId AddShape(BodyId, const ShapeDef&);
    // Removes a shape; its touching pairs get Exit events at the next Step.
    void RemoveShape(ShapeId);
    // The body a shape belongs to (invalid for a stale shape).
    BodyId ShapeBody(ShapeId) const;
    // The shapes of a body, in the order they were added.
    std::vector<ShapeId> Shapes(BodyId) const;
    // Makes a shape a trigger or solid. A change ends its current pairs (Exit of the old kind) and
    // pairs still overlapping begin again by the new kind at the next Step.
    void SetShapeTrigger(ShapeId, bool);
    // True for a trigger shape.
    bool IsTrigger(ShapeId) const;
    // Enables or disables a shape; disabling ends its pairs (Exit at the next Step).
    void SetShapeEnabled(ShapeId, bool);
    // True for an enabled shape.
    bool IsEnabled(ShapeId) const;
    // Replaces the geometry (kind, offset, angle, radius, size, points) and keeps the trigger and
    // enabled flags. Touching pairs stay touching if they still overlap.
    void SetShapeGeometry(ShapeId, const ShapeDef&);
    // The shape's geometry and flags as last set.
    ShapeDef Shape(ShapeId) const;
    // World-space bounds of the exact geometry (no collision skin).
    Aabb ShapeBounds(ShapeId) const;

    // Teleports a body (code moved the transform): no sweep, contacts are found at the next Step.
    void SetTransform(BodyId, Vec2 position, float angle);
    // World position of the body origin.
    Vec2 Position(BodyId) const;
    // Rotation in radians.
    float Angle(BodyId) const;
    // Sets the linear velocity (ignored for static bodies).
    void SetVelocity(BodyId, Vec2);
    // Linear velocity.
    Vec2 Velocity(BodyId) const;
    // Moves the body to `target` during the next Step: a kinematic body gets there exactly; a dynamic
    // body travels there as by velocity and may be stopped or deflected by solid contacts. The body's
    // own velocity is untouched (it applies again after that Step). Ignored for static bodies.
    void MoveKinematic(BodyId, Vec2 target);
    // Changes the body type; current pairs end (Exit) and are found again at the next Step.
    void SetBodyType(BodyId, BodyType);
    // The body type.
    BodyType Type(BodyId) const;
    // Enables or disables a body; a disabled body takes part in nothing and keeps its state.
    void SetBodyEnabled(BodyId, bool);
    // True for an enabled body.
    bool IsEnabled(BodyId) const;
    // Moves the body to another layer (0..31); takes effect at the next Step.
    void SetLayer(BodyId, int layer);
    // The body's layer.
    int Layer(BodyId) const;
    // The caller's tag given at creation or by SetUserData.
    uint64_t UserData(BodyId) const;
    // Replaces the caller's tag.
    void SetUserData(BodyId, uint64_t);
    // True when the body is currently moved by the swept-circle fast path (diagnostics and tests).
    bool IsSwept(BodyId) const;

    // Switches collisions between layers a and b on or off (symmetric); applies from the next Step.
    void SetLayerCollision(int a, int b, bool collide);
    // True when layers a and b collide.
    bool LayersCollide(int a, int b) const;
    // Bit mask of the layers that `layer` collides with.
    uint32_t CollisionMask(int layer) const;

    // Advances the world by dt seconds; clears, then fills Events().
    void Step(float dt);
    // The events of the last Step, in a deterministic order.
    const std::vector<ContactEvent>& Events() const;
    // Counters of the last Step.
    const StepStats& Stats() const;

    // Lays a uniform grid of columns x rows cells of `cellSize` from `origin` (the lower left corner)
    // over the static shapes, where swept bodies look up what they may meet instead of Box2D's tree.
    // Static shapes off the grid or larger than a few cells are checked by every ball; shapes of
    // moving bodies stay in the tree. It changes no result, only the cost: a board whose pieces sit
    // on cells gives its own cells. Columns or rows <= 0 or above 65,535 (or a cell size <= 0) remove
    // the grid.
    void SetStaticGrid(Vec2 origin, Vec2 cellSize, int columns, int rows);

    // Fast path switch (on by default). Off, every body is simulated by Box2D: the reference
    // behaviour for tests and benchmarks. Applies from the next Step.
    void SetFastPath(bool enabled);

    // Closest hit of the ray origin + direction * s, 0 <= s <= maxDistance, against enabled shapes
    // on the layers of layerMask (bit n = layer n); triggers are hit only when hitTriggers.
    // `direction` need not be unit length. Where the origin lies:
    //   - inside a shape (deeper than 1e-5 units): that shape is ignored;
    //   - on a shape's surface (within 1e-5 units) and the ray points into it: hit at distance 0,
    //     the normal of the side it enters through (at a corner, the side it crosses most steeply);
    //   - on the surface and the ray points away or runs along it: that shape is ignored.
    // So a ray cast from a point on one brick's edge across it finds that brick, not the next one.
    std::optional<RayHit> RayCast(Vec2 origin, Vec2 direction, float maxDistance, uint32_t layerMask,
                                  bool hitTriggers = true) const;
    // Bodies with an enabled shape (solid or trigger) overlapping the circle, on the layers of
    // layerMask; each body once, ordered by handle index.
    std::vector<BodyId> OverlapCircle(Vec2 center, float radius, uint32_t layerMask) const;

private:
    std::unique_ptr<Detail::WorldState> _impl;
};

}  // namespace Engine::Physics
