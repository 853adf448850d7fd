// Transform.cpp — composing positions, rotations and scales through the hierarchy.
#include "core/Transform.h"

#include <cassert>
#include <cmath>

#include "core/GameObject.h"
#include "core/internal/RuntimeImpl.h"
#include "platform/Log.h"

namespace Engine {

namespace {
// Converts points, rotations and scales between an object's local frame and the world by walking
// its parent links. Only local values are stored: world getters compose them on each call, and
// world setters convert to the parent's frame before calling the local setters. Apply and Unapply
// handle one level, and the point conversions chain them along the hierarchy. Each effective
// change bumps a per-transform counter that Version adds up over the ancestors. SetParent relinks
// the tree and also brings the object's active state in line with its new parent.
constexpr float DegToRad = 0.017453292519943295f;

// local → parent frame: scale, rotate, translate.
Vec3 Apply(const Transform& t, Vec3 p) {
    Vec3 s = t.LocalScale();
    // Scale comes before rotation, so it acts along the local axes. With scale (2, 1), rotation 90
    // and position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    float x = p.x * s.x, y = p.y * s.y;
    float r = t.LocalRotation() * DegToRad;
    float c = std::cos(r), sn = std::sin(r);
    Vec3 lp = t.LocalPosition();
    return {lp.x + c * x - sn * y, lp.y + sn * x + c * y, lp.z + p.z * s.z};
}

// parent frame → local: the inverse of Apply.
Vec3 Unapply(const Transform& t, Vec3 p) {
    Vec3 lp = t.LocalPosition();
    float x = p.x - lp.x, y = p.y - lp.y;
    float r = -t.LocalRotation() * DegToRad;
    float c = std::cos(r), sn = std::sin(r);
    float rx = c * x - sn * y, ry = sn * x + c * y;
    Vec3 s = t.LocalScale();
    // An axis with zero scale cannot be inverted, so it yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.f; };
    return {div(rx, s.x), div(ry, s.y), div(p.z - lp.z, s.z)};
}
}  // namespace

Vec3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

void Transform::SetLocalPosition(Vec3 local) {
    // Writing an equal value leaves the version alone, so it does not register as a change.
    if (local.x == _localPosition.x && local.y == _localPosition.y && local.z == _localPosition.z) return;
    _localPosition = local;
    Touch();
}

float Transform::Rotation() const {
    // Angles are summed without wrapping: 270 under a parent at 180 reads 450.
    return _parent ? _parent->Rotation() + _localRotation : _localRotation;
}

void Transform::SetRotation(float degrees) {
    SetLocalRotation(_parent ? degrees - _parent->Rotation() : degrees);
}

void Transform::SetLocalRotation(float degrees) {
    if (degrees == _localRotation) return;
    _localRotation = degrees;
    Touch();
}

void Transform::SetLocalScale(Vec3 scale) {
    if (scale.x == _localScale.x && scale.y == _localScale.y && scale.z == _localScale.z) return;
    _localScale = scale;
    Touch();
}

Vec3 Transform::LossyScale() const {
    Vec3 s = _localScale;
    // Multiplies axis by axis and ignores rotation between levels. A child turned 90 degrees under
    // a parent scaled (2, 1) still reports x scale 2, though its x axis lies along the parent's
    // unscaled y.
    for (const Transform* p = _parent; p; p = p->_parent) {
        Vec3 ps = p->_localScale;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // This check must come before any relinking: the world getters follow parent links until null,
    // so a cycle would never end.
    for (Transform* p = parent; p; p = p->_parent) {
        if (p == this) {
            LogError("Transform::SetParent: '" + _owner->Name() +
                     "' cannot become a child of itself or of its own child");
            return;
        }
    }
    // World values are read while the old parent is still linked, since they are computed through
    // it.
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (worldPositionStays) {
        Vec3 ps = _parent ? _parent->LossyScale() : Vec3(1, 1, 1);
        // Under a zero-scaled parent axis the world scale is kept as the local one, unlike in
        // Unapply, which returns 0.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        // For example, world scale 3 under a parent of scale 2 is stored as 1.5.
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        _localRotation = _parent ? worldRot - _parent->Rotation() : worldRot;
        _localPosition = _parent ? _parent->InverseTransformPoint(worldPos) : worldPos;
    }
    Touch();
    // Activity follows the new parent.
    if (Runtime* rt = Runtime::CurrentOrNull()) {
        GameObject& o = *_owner;
        // The cached flag still reflects the old parent here. Comparing it with the state under
        // the new one means the callbacks run only on a real switch.
        bool before = o._activeInHierarchy;
        bool after = o._activeSelf && (!_parent || _parent->_owner->_activeInHierarchy);
        if (before != after) {
            if (after)
                rt->Internal().Activated(o);
            else
                rt->Internal().Deactivated(o);
        }
    }
}

Transform& Transform::GetChild(int i) const {
    assert(i >= 0 && i < int(_children.size()) && "Transform::GetChild: index out of range");
    // The checked access throws std::out_of_range for a bad index when the assert is compiled out.
    return *_children.at(size_t(i));
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->_children)
            if (c->_owner->Name() == part) {
                // The first match in attachment order wins and there is no backtracking: if two
                // children are named "a" and only the second has a "b", "a/b" is not found.
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path never leaves this transform and gives nullptr. A trailing slash is harmless:
    // "a/" finds "a".
    return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Goes from the inside out: this level first, then each parent.
    Vec3 p = Apply(*this, local);
    return _parent ? _parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Goes in the opposite order to TransformPoint: the outermost parent is undone first and this
    // level last.
    Vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    return Unapply(*this, p);
}

Vec3 Transform::TransformDirection(Vec3 local) const {
    // Uses only the summed rotation, so the vector keeps its length and a negative scale does not
    // flip it.
    float r = Rotation() * DegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {c * local.x - s * local.y, s * local.x + c * local.y, local.z};
}

uint64_t Transform::Version() const {
    uint64_t v = 0;
    // Summing up the chain lets a moved parent show in its descendants' versions without visiting
    // them.
    for (const Transform* t = this; t; t = t->_parent) v += t->_version;
    return v;
}

}  // namespace Engine
