// Physics2D.h — physics components over the engine's physics world: rigid bodies, colliders,
// contact and trigger callbacks, layer collision switches and ray casts.
//
// Contract:
//   - A collider belongs to the Rigidbody2D on its object or the nearest parent; without one it is
//     static (fixed where its transform is). Its geometry is in its object's local frame, scaled by
//     the object's world scale. The body's layer is its object's layer.
//   - A transform moved by code (or a collider/body switched on) reaches the physics world before the
//     next step or query; after each step, dynamic and kinematic bodies write their position and
//     rotation back to their transforms.
//   - MovePosition (kinematic move) takes the body to the point during the next fixed step.
//   - Contact and trigger callbacks are sent after the step, never inside the physics engine: first
//     all Enter/Exit events of the step in the world's deterministic order. Each side gets its own
//     view: Collision2D::collider is the other collider, otherCollider its own, and the contact
//     normal points towards the receiving side (it is the other's surface normal where it was hit).
//   - A disabled collider or an inactive object takes part in nothing (no contacts, no ray hits).
//   - Layers are 0..31. IgnoreLayerCollision switches a pair (symmetric) from the next step on.
//   - Never hold a Collider2D*/Rigidbody2D* across frames (use Ref<T>).
#pragma once

#include <limits>
#include <vector>

#include "core/Component.h"
#include "core/SpriteRenderer.h"
#include "physics/PhysicsWorld.h"
#include "platform/Vec.h"

namespace Engine {

class Rigidbody2D;

// How a body moves: by velocity and contacts, only by code, or not at all.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// A physics body; its colliders are those on its object and its children without a body of their own.
class Rigidbody2D : public Component {
public:
    // The body type.
    RigidbodyType2D BodyType() const { return _type; }
    // Changes the body type.
    void SetBodyType(RigidbodyType2D type);
    // Linear velocity in world units per second.
    Vec2 Velocity() const;
    // Sets the linear velocity (ignored by static bodies).
    void SetVelocity(Vec2 velocity);
    // The body's world position (the transform's, between steps).
    Vec2 Position() const;
    // Moves the body to the point during the next fixed step (kinematic move).
    void MovePosition(Vec2 target);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsBinding;
    RigidbodyType2D _type = RigidbodyType2D::Dynamic;
    Vec2 _pendingVelocity;  // set before the body exists (before Awake)
};

// Base of the colliders.
class Collider2D : public Component {
public:
    // Centre offset in the object's local frame.
    Vec2 Offset() const { return _offset; }
    // Sets the centre offset.
    void SetOffset(Vec2 offset);
    // True for a trigger (overlap callbacks, no collision response).
    bool IsTrigger() const { return _isTrigger; }
    // Makes the collider a trigger or solid.
    void SetIsTrigger(bool trigger);
    // World bounds of the collider's geometry.
    virtual Bounds GetBounds() const = 0;
    // The body this collider belongs to (nullptr: static collider).
    Rigidbody2D* AttachedRigidbody() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Geometry pieces in the body's frame given the collider's local-to-body placement.
    virtual std::vector<Physics::ShapeDef> MakeShapes(Vec2 offsetInBody, float angleInBody,
                                                      Vec2 scale) const = 0;
    // Re-sends the geometry to the physics world (after a size change).
    void GeometryChanged();

private:
    friend class PhysicsBinding;
    Vec2 _offset;
    bool _isTrigger = false;
    int _bindingSlot = -1;  // physics binding record, engine internal
};

// An axis-aligned (in its object's frame) box collider.
class BoxCollider2D : public Collider2D {
public:
    // Full size in local units (1 × 1 by default).
    Vec2 Size() const { return _size; }
    // Sets the full size.
    void SetSize(Vec2 size);
    Bounds GetBounds() const override;

protected:
    std::vector<Physics::ShapeDef> MakeShapes(Vec2 offsetInBody, float angleInBody,
                                              Vec2 scale) const override;

private:
    Vec2 _size{1, 1};
};

// A circle collider.
class CircleCollider2D : public Collider2D {
public:
    // Radius in local units (0.5 by default), scaled by the larger of |scale.x| and |scale.y|.
    float Radius() const { return _radius; }
    // Sets the radius.
    void SetRadius(float radius);
    Bounds GetBounds() const override;

protected:
    std::vector<Physics::ShapeDef> MakeShapes(Vec2 offsetInBody, float angleInBody,
                                              Vec2 scale) const override;

private:
    float _radius = 0.5f;
};

// A polygon collider: any simple polygon (concave ones are split into triangles); several paths
// may be given for shapes with separate parts.
class PolygonCollider2D : public Collider2D {
public:
    // Number of paths.
    int PathCount() const { return int(_paths.size()); }
    // The points of a path (local units, relative to the offset).
    const std::vector<Vec2>& GetPath(int index) const { return _paths.at(size_t(index)); }
    // Sets or adds (index == PathCount()) a path of at least 3 points.
    void SetPath(int index, std::vector<Vec2> points);
    // Replaces all paths with one.
    void SetPoints(std::vector<Vec2> points);
    Bounds GetBounds() const override;

protected:
    std::vector<Physics::ShapeDef> MakeShapes(Vec2 offsetInBody, float angleInBody,
                                              Vec2 scale) const override;

private:
    std::vector<std::vector<Vec2>> _paths;
};

// One contact point of a collision.
struct ContactPoint2D {
    Vec2 point;                           // world position of the contact
    Vec2 normal;                          // unit normal pointing towards the receiving collider
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // the receiving collider
};

// What OnCollisionEnter2D/Exit2D receive. Valid during the callback only.
struct Collision2D {
    Collider2D* collider = nullptr;         // the other collider
    Collider2D* otherCollider = nullptr;    // this side's collider
    Rigidbody2D* rigidbody = nullptr;       // the other collider's body (nullptr if static)
    Rigidbody2D* otherRigidbody = nullptr;  // this side's body
    GameObject* gameObject = nullptr;       // the other collider's object
    Vec2 relativeVelocity;                  // other's velocity minus this side's, at the callback
    std::vector<ContactPoint2D> contacts;   // one entry on Enter, none on Exit

    // Number of contact points.
    int ContactCount() const { return int(contacts.size()); }
    // The i-th contact.
    const ContactPoint2D& GetContact(int i) const { return contacts.at(size_t(i)); }
    // Copies the contacts into out (reused buffer) and returns their number.
    int GetContacts(std::vector<ContactPoint2D>& out) const {
        out.assign(contacts.begin(), contacts.end());
        return int(out.size());
    }
};

// The result of a ray cast; tests false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;    // the collider hit
    Rigidbody2D* rigidbody = nullptr;  // its body (nullptr if static)
    Vec2 point;                        // where the ray met the surface
    Vec2 normal;                       // surface normal facing the ray's origin side
    float distance = 0;                // from the origin to point
    float fraction = 0;                // distance / maximum distance
    // True when something was hit.
    explicit operator bool() const { return collider != nullptr; }
};

// Static access to the running engine's physics world.
class Physics2D {
public:
    // A mask of every layer.
    static constexpr int AllLayers = -1;
    // An unlimited ray length.
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Closest hit along origin + direction × s, 0 ≤ s ≤ distance, on the layers of layerMask
    // (bit n = layer n). Colliders containing the origin are skipped. An origin on a collider's
    // surface (within 1e-5 units) hits it at distance 0 when the ray points into it, and skips it
    // when the ray points away or runs along the surface (see Physics::World::RayCast).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Infinity,
                                int layerMask = AllLayers);
    // Switches collisions between two layers off (ignore) or on again; symmetric.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    // True when collisions between the two layers are switched off.
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Lays the grid of cells the board's static colliders sit on (origin: the lower left corner), so
    // that balls look them up by cell; it changes no result, only the cost (Physics::World).
    static void SetStaticGrid(Vec2 origin, Vec2 cellSize, int columns, int rows);
    // Whether ray casts hit triggers (true by default).
    static bool QueriesHitTriggers();
    // Sets whether ray casts hit triggers.
    static void SetQueriesHitTriggers(bool hit);
    // Colliders overlapping a circle on the layers of layerMask (one per collider, each once).
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = AllLayers);
};

}  // namespace Engine
