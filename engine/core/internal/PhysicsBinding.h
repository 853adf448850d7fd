// PhysicsBinding.h — ties Rigidbody2D/Collider2D components to bodies and shapes of the physics
// world: attachment, transform sync both ways, and dispatch of the buffered events. Internal.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Physics2D.h"
#include "core/Runtime.h"
#include "physics/PhysicsWorld.h"

namespace Engine {

class GameObject;

class PhysicsBinding {
public:
    explicit PhysicsBinding(Physics::World& world) : _world(world) {}

    // Rigid bodies.
    void RigidbodyAwake(Rigidbody2D& rb);
    void RigidbodyActive(Rigidbody2D& rb, bool active);
    void RigidbodyGone(Rigidbody2D& rb);
    void SetBodyType(Rigidbody2D& rb);
    Vec2 Velocity(const Rigidbody2D& rb) const;
    void SetVelocity(Rigidbody2D& rb, Vec2 v);
    void MovePosition(Rigidbody2D& rb, Vec2 target);

    // Colliders.
    void ColliderAwake(Collider2D& c);
    void ColliderActive(Collider2D& c, bool active);
    void ColliderGone(Collider2D& c);
    void ColliderGeometryChanged(Collider2D& c);
    void ColliderTriggerChanged(Collider2D& c);

    // Objects.
    void LayerChanged(GameObject& o);
    void ObjectGone(GameObject& o);

    // Before a step or query: moved transforms and changed scales reach the world.
    void Sync();
    // After a step: bodies write their positions back.
    void AfterStep();
    // Sends the step's events to the components.
    void Dispatch(Runtime::Impl& rt);

    // The collider of a shape (nullptr when unknown).
    Collider2D* ColliderOf(Physics::ShapeId id) const;
    // The rigid body a collider is attached to, as Collider2D::AttachedRigidbody() finds it, read
    // from the attachment records (the component scan's dynamic_casts cost more than the contact
    // callbacks themselves with a thousand balls in flight).
    Rigidbody2D* RigidbodyOf(const Collider2D& c) const;
    // The body of a rigid body component (invalid when it has none).
    Physics::BodyId BodyOf(const Rigidbody2D& rb) const;
    // Whether ray casts hit triggers.
    bool queriesHitTriggers = true;

private:
    struct BodyRec {
        Physics::BodyId id;
        GameObject* object = nullptr;  // the transform the body follows
        Rigidbody2D* rb = nullptr;     // null: the implicit static body of the object's colliders
        std::vector<Collider2D*> colliders;
        uint64_t version = 0;  // transform version when last synced
        bool moveQueued = false;
        Vec2 moveTarget;
        bool live = false;
    };
    struct ColliderRec {
        Collider2D* collider = nullptr;
        int body = -1;
        std::vector<Physics::ShapeId> shapes;
        uint64_t version = 0;          // child collider: versions between it and the body when built
        float scaleX = 1, scaleY = 1;  // world scale the geometry was built with
        bool live = false;
    };

    int NewBody(GameObject& object, Rigidbody2D* rb);
    void FreeBody(int slot);
    void Attach(Collider2D& c);
    void Detach(Collider2D& c);
    void BuildShapes(ColliderRec& rec);
    bool ShapeEnabled(const Collider2D& c) const;
    static uint64_t Key(Physics::ShapeId id) { return (uint64_t(id.index) << 32) | id.generation; }

    Physics::World& _world;
    std::vector<BodyRec> _bodies;
    std::vector<int> _freeBodies;
    std::vector<ColliderRec> _colliders;
    std::vector<int> _freeColliders;
    std::unordered_map<uint64_t, int> _shapeToCollider;
    std::vector<Physics::ContactEvent> _events;  // copy: callbacks may step queries
};

}  // namespace Engine
