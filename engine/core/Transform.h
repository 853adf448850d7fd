// Transform.h — position, z rotation and scale of a game object, and its place in the hierarchy.
//
// Contract:
//   - Every GameObject has exactly one Transform (a member, not a component); it lives and dies
//     with the object. Positions are 3D (z only orders nothing and is carried for the port's
//     sake); rotation is about z, in degrees, counter-clockwise; scale is per axis.
//   - World values are composed through the parents on each call (hierarchies are shallow).
//   - Moving a transform that carries a physics body teleports the body before the next physics
//     step or query.
//   - SetParent refuses cycles (logged) and keeps the world position by default.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Vec.h"

namespace Engine {

class GameObject;

// Position, rotation and scale in the parent's frame, and the parent/children links.
class Transform {
public:
    // The owning object.
    GameObject& GetGameObject() const { return *_owner; }

    // World position.
    Vec3 Position() const;
    // Sets the world position.
    void SetPosition(Vec3 world);
    // Position in the parent's frame.
    Vec3 LocalPosition() const { return _localPosition; }
    // Sets the position in the parent's frame.
    void SetLocalPosition(Vec3 local);
    // Moves by a world-space offset.
    void Translate(Vec3 delta) { SetPosition(Position() + delta); }

    // World rotation about z, degrees counter-clockwise.
    float Rotation() const;
    // Sets the world rotation about z (degrees).
    void SetRotation(float degrees);
    // Rotation about z relative to the parent (degrees).
    float LocalRotation() const { return _localRotation; }
    // Sets the rotation relative to the parent (degrees).
    void SetLocalRotation(float degrees);

    // Scale relative to the parent.
    Vec3 LocalScale() const { return _localScale; }
    // Sets the scale relative to the parent.
    void SetLocalScale(Vec3 scale);
    // Approximate world scale: the product of the scales up the hierarchy.
    Vec3 LossyScale() const;

    // The parent transform (nullptr at the root).
    Transform* Parent() const { return _parent; }
    // Re-parents (nullptr: to the root); keeps the world position/rotation/scale when asked.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Number of direct children.
    int ChildCount() const { return int(_children.size()); }
    // The i-th child in the order they were attached (no bounds check beyond an assert).
    Transform& GetChild(int i) const;
    // The direct child with this name, or a path "a/b" of names (nullptr when none).
    Transform* Find(std::string_view path) const;
    // The root of this hierarchy.
    Transform& Root();
    // True when this is other or lies below it.
    bool IsChildOf(const Transform& other) const;

    // Local point → world point.
    Vec3 TransformPoint(Vec3 local) const;
    // World point → local point.
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Local direction → world direction (rotation only).
    Vec3 TransformDirection(Vec3 local) const;
    // The object's local +y axis in world space.
    Vec3 Up() const { return TransformDirection({0, 1, 0}); }
    // The object's local +x axis in world space.
    Vec3 Right() const { return TransformDirection({1, 0, 0}); }

    // Counts every change to this transform or one above it (engine internal: change detection).
    uint64_t Version() const;

private:
    friend class GameObject;
    friend class Runtime;
    explicit Transform(GameObject* owner) : _owner(owner) {}
    void Touch() { ++_version; }

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition;
    float _localRotation = 0;
    Vec3 _localScale{1, 1, 1};
    uint64_t _version = 1;
};

}  // namespace Engine
