// Physics2D.cpp — the physics components and their binding to the physics world.
//
// Sections: geometry helpers · Rigidbody2D · colliders · PhysicsBinding (attachment, sync,
// dispatch) · Physics2D queries.
#include "core/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/internal/PhysicsBinding.h"
#include "core/internal/RuntimeImpl.h"
#include "platform/Log.h"

namespace Engine {

namespace {
// Mirrors rigid bodies and colliders into the physics world and brings the results back.
// Components forward their life cycle and setters to the binding, which keeps a body record per
// simulated object and a collider record per attached collider, linked by slot numbers stored in
// the objects themselves. Sync() pushes transforms, queued moves and changed geometry into the
// world and belongs before a step; AfterStep() writes the simulated poses back, and Dispatch()
// turns the world's contact events into component callbacks. Queries call Sync() first, so they
// see changes made since the last step.
constexpr float DegToRad = 0.017453292519943295f;
constexpr float RadToDeg = 57.29577951308232f;

// For calls that need a running engine: the pointer is dereferenced unchecked, so the current
// Runtime must have its binding.
PhysicsBinding& Binding() {
    return *Runtime::Current().Internal().physics;
}
// For setters that may run while no Runtime exists; the caller then just keeps the value in the
// component.
PhysicsBinding* BindingOrNull() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->Internal().physics.get() : nullptr;
}

// Turns v counter-clockwise by rad: (1, 0) turned by a quarter circle gives (0, 1).
Vec2 Rotate(Vec2 v, float rad) {
    float c = std::cos(rad), s = std::sin(rad);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

Physics::BodyType ToPhysics(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return Physics::BodyType::Dynamic;
        case RigidbodyType2D::Kinematic:
            return Physics::BodyType::Kinematic;
        default:
            return Physics::BodyType::Static;
    }
}

// Returns centre and size, not the two corners: points with x from 1 to 5 give centre 3 and size
// 4. An empty list gives a default Bounds.
Bounds BoundsOfPoints(const std::vector<Vec3>& pts) {
    if (pts.empty()) return {};
    Vec3 lo = pts[0], hi = pts[0];
    for (const Vec3& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

// Shoelace sum, positive for counter-clockwise points and negative for clockwise ones. The unit
// square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1. The sum runs in double to keep
// precision when large products nearly cancel.
float SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return float(a * 0.5);
}

// Walks the corners and wants each to turn the same way, whichever way that is, so both windings
// pass. An L shape fails at its inner corner.
bool IsConvex(const std::vector<Vec2>& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        float cr = Vec2::Cross(b - a, c - b);
        // A nearly straight corner has no reliable sign, so a point in the middle of an edge does
        // not decide anything.
        if (std::fabs(cr) < 1e-9f) continue;
        int s = cr > 0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

// The point is outside only when the three edge tests disagree in sign. A point on an edge gives a
// zero and counts as inside, and the triangle's winding does not matter.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Vec2::Cross(b - a, p - a), d2 = Vec2::Cross(c - b, p - b), d3 = Vec2::Cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Splits a simple polygon into triangles (ear clipping); counter-clockwise input assumed.
std::vector<std::vector<Vec2>> Triangulate(std::vector<Vec2> p) {
    // Each pass cuts off one corner that turns left and has no other vertex in its triangle, then
    // drops that corner's tip. Five points in general position lose two ears in the loop, and the
    // three points left over become the third triangle.
    std::vector<std::vector<Vec2>> out;
    // Clockwise input is turned round here, because the ear test below takes a positive cross
    // product to mean a convex corner.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    size_t guard = 0;
    while (p.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            if (Vec2::Cross(b - a, c - b) <= 1e-12f) continue;  // reflex or flat
            bool inside = false;
            for (size_t j = 0; j < p.size() && !inside; ++j) {
                // The ear's own three corners would count as inside their triangle, so they are
                // left out of the test.
                if (j == i || j == (i + 1) % p.size() || j == (i + p.size() - 1) % p.size()) continue;
                inside = InTriangle(p[j], a, b, c);
            }
            if (inside) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: give up on the rest
    }
    // Adds the last triangle unless it is practically flat. When the loop gave up early more than
    // three points remain, and only the ears cut so far are returned.
    if (p.size() == 3 && std::fabs(SignedArea(p)) > 1e-9f) out.push_back(p);
    return out;
}
}  // namespace

// ==== Rigidbody2D ===========================================================================

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    // Works without a Runtime or a body too: the type is stored first, and NewBody() reads it when
    // the body is made.
    if (type == _type) return;
    _type = type;
    if (PhysicsBinding* b = BindingOrNull()) b->SetBodyType(*this);
}
Vec2 Rigidbody2D::Velocity() const {
    return Binding().Velocity(*this);
}
void Rigidbody2D::SetVelocity(Vec2 velocity) {
    Binding().SetVelocity(*this, velocity);
}
Vec2 Rigidbody2D::Position() const {
    // Reads the transform, not the world, so a target given to MovePosition() shows here only once
    // AfterStep() has written the moved pose back.
    return GetTransform().Position().xy();
}
void Rigidbody2D::MovePosition(Vec2 target) {
    Binding().MovePosition(*this, target);
}
void Rigidbody2D::Awake() {
    Binding().RigidbodyAwake(*this);
}
void Rigidbody2D::OnEnable() {
    Binding().RigidbodyActive(*this, true);
}
void Rigidbody2D::OnDisable() {
    Binding().RigidbodyActive(*this, false);
}
void Rigidbody2D::OnDestroy() {
    Binding().RigidbodyGone(*this);
}

// ==== colliders =============================================================================

void Collider2D::SetOffset(Vec2 offset) {
    _offset = offset;
    GeometryChanged();
}
void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    // Only the flag of the existing shapes changes, with no rebuild. An unattached collider has
    // slot -1, and its flag is read when its shapes are first built.
    if (_bindingSlot >= 0) Binding().ColliderTriggerChanged(*this);
}
Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // Searches from the collider's own object up to the root, so the nearest rigid body wins. A
    // disabled one still counts, but one queued for destruction is passed over.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        for (auto& c : t->GetGameObject().Components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
            if (rb && !rb->IsDestroyQueued()) return rb;
        }
    }
    return nullptr;
}
void Collider2D::GeometryChanged() {
    // Before the collider is attached there is nothing to rebuild: Attach() builds from whatever
    // the fields hold by then.
    if (_bindingSlot >= 0) Binding().ColliderGeometryChanged(*this);
}
void Collider2D::Awake() {
    Binding().ColliderAwake(*this);
}
void Collider2D::OnEnable() {
    Binding().ColliderActive(*this, true);
}
void Collider2D::OnDisable() {
    Binding().ColliderActive(*this, false);
}
void Collider2D::OnDestroy() {
    Binding().ColliderGone(*this);
}

void BoxCollider2D::SetSize(Vec2 size) {
    _size = size;
    GeometryChanged();
}
Bounds BoxCollider2D::GetBounds() const {
    const Transform& t = GetTransform();
    Vec2 h = _size * 0.5f;
    std::vector<Vec3> pts;
    // All four corners go through the transform, so a turned box gets the upright box around it: a
    // unit square at 45 degrees is about 1.41 wide.
    for (Vec2 c : {Vec2(-h.x, -h.y), Vec2(h.x, -h.y), Vec2(h.x, h.y), Vec2(-h.x, h.y)})
        pts.push_back(t.TransformPoint(Vec3(Offset() + c)));
    return BoundsOfPoints(pts);
}
std::vector<Physics::ShapeDef> BoxCollider2D::MakeShapes(Vec2 at, float angle, Vec2 scale) const {
    Physics::ShapeDef d;
    d.kind = Physics::ShapeKind::Box;
    d.offset = at;
    d.angle = angle;
    // A mirrored object has a negative scale, but a size must stay positive: size 2 × 1 at scale
    // (-3, 2) gives 6 × 2.
    d.size = {std::fabs(_size.x * scale.x), std::fabs(_size.y * scale.y)};
    return {d};
}

void CircleCollider2D::SetRadius(float radius) {
    _radius = radius;
    GeometryChanged();
}
Bounds CircleCollider2D::GetBounds() const {
    const Transform& t = GetTransform();
    Vec3 s = t.LossyScale();
    // A circle cannot become an ellipse, so the larger scale counts: radius 0.5 at scale (2, 3)
    // gives 1.5. MakeShapes() uses the same rule, which keeps these bounds in step with the
    // simulated shape.
    float r = _radius * std::max(std::fabs(s.x), std::fabs(s.y));
    return {t.TransformPoint(Vec3(Offset())), Vec3(2 * r, 2 * r, 0)};
}
std::vector<Physics::ShapeDef> CircleCollider2D::MakeShapes(Vec2 at, float, Vec2 scale) const {
    Physics::ShapeDef d;
    d.kind = Physics::ShapeKind::Circle;
    d.offset = at;
    d.radius = _radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return {d};
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    // An index equal to the number of paths appends: with two paths, 2 adds a third and 3 is
    // refused. A refused call logs an error and leaves the paths as they were.
    if (points.size() < 3 || index < 0 || index > int(_paths.size())) {
        LogError("PolygonCollider2D::SetPath: '" + Name() + "': a path needs 3 points and a valid index");
        return;
    }
    if (index == int(_paths.size()))
        _paths.push_back(std::move(points));
    else
        _paths[size_t(index)] = std::move(points);
    GeometryChanged();
}
void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    // With no paths left, index 0 equals the path count, so SetPath() appends the points as the
    // only path.
    _paths.clear();
    SetPath(0, std::move(points));
}
Bounds PolygonCollider2D::GetBounds() const {
    const Transform& t = GetTransform();
    std::vector<Vec3> pts;
    for (auto& path : _paths)
        for (Vec2 p : path) pts.push_back(t.TransformPoint(Vec3(Offset() + p)));
    return BoundsOfPoints(pts);
}
std::vector<Physics::ShapeDef> PolygonCollider2D::MakeShapes(Vec2 at, float angle, Vec2 scale) const {
    std::vector<Physics::ShapeDef> out;
    for (auto& path : _paths) {
        std::vector<Vec2> q;
        // Scale comes before rotation, as in a transform; the other order would skew a turned
        // collider. The collider's offset is already contained in at.
        for (Vec2 p : path) q.push_back(at + Rotate({p.x * scale.x, p.y * scale.y}, angle));
        std::vector<std::vector<Vec2>> pieces;
        // A convex path of up to eight points stays one shape; anything else is cut into
        // triangles. A convex path with nine corners thus becomes seven shapes, and all of them
        // map back to this one collider.
        if (q.size() <= 8 && IsConvex(q))
            pieces.push_back(q);
        else
            pieces = Triangulate(q);
        for (auto& piece : pieces) {
            Physics::ShapeDef d;
            d.kind = Physics::ShapeKind::Polygon;
            d.points = std::move(piece);
            out.push_back(std::move(d));
        }
    }
    return out;
}

// ==== PhysicsBinding: attachment ============================================================

Physics::BodyId PhysicsBinding::BodyOf(const Rigidbody2D& rb) const {
    // The slot belongs to the object, so it may hold an implicit static body or another
    // component's body. Comparing rb makes sure the caller gets its own body or an empty id.
    int slot = rb.GetGameObject()._bodySlot;
    if (slot < 0 || _bodies[size_t(slot)].rb != &rb) return {};
    return _bodies[size_t(slot)].id;
}

int PhysicsBinding::NewBody(GameObject& o, Rigidbody2D* rb) {
    int slot;
    // Freed slots are used again and the vector never shrinks, so the slot numbers kept in objects
    // and collider records stay valid. References into the vector do not: growing it may move the
    // records.
    if (!_freeBodies.empty()) {
        slot = _freeBodies.back();
        _freeBodies.pop_back();
    } else {
        slot = int(_bodies.size());
        _bodies.emplace_back();
    }
    BodyRec& b = _bodies[size_t(slot)];
    b = BodyRec{};
    Transform& t = o.GetTransform();
    Physics::BodyDef def;
    def.type = rb ? ToPhysics(rb->BodyType()) : Physics::BodyType::Static;
    def.position = t.Position().xy();
    def.angle = t.Rotation() * DegToRad;
    def.layer = o.Layer();
    // An implicit static body is always enabled; whether its colliders take part is decided shape
    // by shape in ShapeEnabled().
    def.enabled = rb ? (rb->Enabled() && o.ActiveInHierarchy()) : true;
    // Hands over a velocity that was set before the body existed.
    if (rb) def.velocity = rb->_pendingVelocity;
    // Slot 0 is stored as 1, so zero never stands for a slot.
    def.userData = uint64_t(slot) + 1;
    b.id = _world.CreateBody(def);
    b.object = &o;
    b.rb = rb;
    // The pose was just taken from this version of the transform, so the next Sync() need not push
    // it again.
    b.version = t.Version();
    b.live = true;
    o._bodySlot = slot;
    return slot;
}

void PhysicsBinding::FreeBody(int slot) {
    BodyRec& b = _bodies[size_t(slot)];
    if (!b.live) return;
    // Loops over a copy, because Detach() erases the collider from the very list being walked.
    for (Collider2D* c : std::vector<Collider2D*>(b.colliders)) Detach(*c);
    _world.DestroyBody(b.id);
    if (b.object->_bodySlot == slot) b.object->_bodySlot = -1;
    b = BodyRec{};
    _freeBodies.push_back(slot);
}

void PhysicsBinding::RigidbodyAwake(Rigidbody2D& rb) {
    GameObject& o = rb.GetGameObject();
    int slot = o._bodySlot;
    // The body may exist already: Attach() calls this when a collider wakes before its rigid body,
    // and the later Awake() then ends here.
    if (slot >= 0 && _bodies[size_t(slot)].rb == &rb) return;
    if (slot >= 0 && !_bodies[size_t(slot)].rb) {
        // The object's colliders had an implicit static body: it becomes this body.
        BodyRec& b = _bodies[size_t(slot)];
        b.rb = &rb;
        _world.SetBodyType(b.id, ToPhysics(rb.BodyType()));
        _world.SetBodyEnabled(b.id, rb.Enabled() && o.ActiveInHierarchy());
        _world.SetVelocity(b.id, rb._pendingVelocity);
    } else {
        slot = NewBody(o, &rb);
    }
    // Colliders below that were static (or on another body) now belong here.
    for (Collider2D* c : o.GetComponentsInChildren<Collider2D>(true)) {
        if (c->_bindingSlot < 0) continue;
        // Asks the hierarchy for each collider, since a nested rigid body further down may be the
        // nearer one; its colliders stay where they are.
        if (_colliders[size_t(c->_bindingSlot)].body != slot && c->AttachedRigidbody() == &rb) {
            Detach(*c);
            Attach(*c);
        }
    }
}

void PhysicsBinding::RigidbodyActive(Rigidbody2D& rb, bool) {
    // The flag passed in is ignored. The state is worked out afresh from the component and its
    // object, as an enabled component on an inactive object must still be off.
    Physics::BodyId id = BodyOf(rb);
    if (id) _world.SetBodyEnabled(id, rb.Enabled() && rb.GetGameObject().ActiveInHierarchy() && !rb._removed);
}

void PhysicsBinding::RigidbodyGone(Rigidbody2D& rb) {
    GameObject& o = rb.GetGameObject();
    int slot = o._bodySlot;
    if (slot < 0 || _bodies[size_t(slot)].rb != &rb) return;
    // The list is copied first because FreeBody() detaches the colliders and clears the record.
    // Those that survive are attached again afterwards, to a rigid body higher up or to an
    // implicit static body.
    std::vector<Collider2D*> keep = _bodies[size_t(slot)].colliders;
    FreeBody(slot);
    if (o.IsDestroyQueued()) return;  // the colliders go with the object
    rb._removed = true;               // so AttachedRigidbody() no longer finds it
    for (Collider2D* c : keep)
        if (!c->_removed) Attach(*c);
}

void PhysicsBinding::SetBodyType(Rigidbody2D& rb) {
    Physics::BodyId id = BodyOf(rb);
    if (id) _world.SetBodyType(id, ToPhysics(rb.BodyType()));
}

Vec2 PhysicsBinding::Velocity(const Rigidbody2D& rb) const {
    Physics::BodyId id = BodyOf(rb);
    // Until a body exists the pending value stands in for it, so a velocity set early can be read
    // back at once.
    return id ? _world.Velocity(id) : rb._pendingVelocity;
}

void PhysicsBinding::SetVelocity(Rigidbody2D& rb, Vec2 v) {
    Physics::BodyId id = BodyOf(rb);
    if (id)
        _world.SetVelocity(id, v);
    else
        rb._pendingVelocity = v;
}

void PhysicsBinding::MovePosition(Rigidbody2D& rb, Vec2 target) {
    int slot = rb.GetGameObject()._bodySlot;
    if (slot < 0 || _bodies[size_t(slot)].rb != &rb) return;
    // The move waits for the next Sync(). A second call before then replaces the target, and a
    // rigid body without a body of its own drops the request.
    _bodies[size_t(slot)].moveQueued = true;
    _bodies[size_t(slot)].moveTarget = target;
}

bool PhysicsBinding::ShapeEnabled(const Collider2D& c) const {
    return c.Enabled() && c.GetGameObject().ActiveInHierarchy() && !c._removed;
}

void PhysicsBinding::ColliderAwake(Collider2D& c) {
    if (c._bindingSlot < 0) Attach(c);
}

void PhysicsBinding::Attach(Collider2D& c) {
    int body;
    if (Rigidbody2D* rb = c.AttachedRigidbody()) {
        GameObject& ro = rb->GetGameObject();
        // The collider may wake before the rigid body it belongs to, so the body is made now if
        // needed.
        if (ro._bodySlot < 0 || _bodies[size_t(ro._bodySlot)].rb != rb) RigidbodyAwake(*rb);
        if (c._bindingSlot >= 0) return;  // RigidbodyAwake attached it already
        body = ro._bodySlot;
    } else {
        GameObject& o = c.GetGameObject();
        // With no rigid body above it, the collider rests on a static body made for its own object
        // and shared by that object's other colliders.
        if (o._bodySlot < 0) NewBody(o, nullptr);
        body = o._bodySlot;
    }
    int slot;
    if (!_freeColliders.empty()) {
        slot = _freeColliders.back();
        _freeColliders.pop_back();
    } else {
        slot = int(_colliders.size());
        _colliders.emplace_back();
    }
    ColliderRec& rec = _colliders[size_t(slot)];
    rec = ColliderRec{};
    rec.collider = &c;
    rec.body = body;
    rec.live = true;
    // The slot, the collider and the body must all be recorded before BuildShapes(), which reads
    // each of them.
    c._bindingSlot = slot;
    _bodies[size_t(body)].colliders.push_back(&c);
    BuildShapes(rec);
}

void PhysicsBinding::Detach(Collider2D& c) {
    if (c._bindingSlot < 0) return;
    int slot = c._bindingSlot;
    ColliderRec& rec = _colliders[size_t(slot)];
    for (Physics::ShapeId s : rec.shapes) {
        // With the map entry gone, ColliderOf() returns null for events that still name this
        // shape; Dispatch() relies on that to skip them.
        _shapeToCollider.erase(Key(s));
        _world.RemoveShape(s);
    }
    BodyRec& b = _bodies[size_t(rec.body)];
    std::erase(b.colliders, &c);
    // The body's number is saved because the next line clears the record that holds it.
    int body = rec.body;
    rec = ColliderRec{};
    _freeColliders.push_back(slot);
    c._bindingSlot = -1;
    // An implicit static body exists only for its colliders and goes with the last one. A rigid
    // body's body stays, even with no colliders.
    if (b.live && !b.rb && b.colliders.empty()) FreeBody(body);
}

void PhysicsBinding::BuildShapes(ColliderRec& rec) {
    Collider2D& c = *rec.collider;
    BodyRec& b = _bodies[size_t(rec.body)];
    const Transform& bt = b.object->GetTransform();
    const Transform& ct = c.GetTransform();
    Vec2 at;
    float angle = 0;
    Vec3 s = ct.LossyScale();
    // On the body's own object the body already carries position and rotation, so only the scale
    // is applied: offset (1, 0) at scale 2 gives (2, 0).
    if (&ct == &bt) {
        at = {c.Offset().x * s.x, c.Offset().y * s.y};
    } else {
        // For a collider on a child object the world position is turned back into the body's
        // frame. With the body at (2, 0) turned 90 degrees and the collider's centre at (2, 3),
        // the difference (0, 3) becomes (3, 0).
        float bodyAngle = bt.Rotation() * DegToRad;
        Vec2 world = ct.TransformPoint(Vec3(c.Offset())).xy();
        at = Rotate(world - bt.Position().xy(), -bodyAngle);
        angle = ct.Rotation() * DegToRad - bodyAngle;
    }
    std::vector<Physics::ShapeDef> defs = c.MakeShapes(at, angle, {s.x, s.y});
    bool enabled = ShapeEnabled(c);
    // With an unchanged number of shapes the geometry is replaced in place, which keeps the shape
    // ids and their map entries. Trigger and enabled flags are not touched here; they have their
    // own update calls.
    if (defs.size() == rec.shapes.size()) {
        for (size_t i = 0; i < defs.size(); ++i) _world.SetShapeGeometry(rec.shapes[i], defs[i]);
    } else {
        for (Physics::ShapeId id : rec.shapes) {
            _shapeToCollider.erase(Key(id));
            _world.RemoveShape(id);
        }
        rec.shapes.clear();
        int slot = c._bindingSlot;
        for (auto& d : defs) {
            d.isTrigger = c.IsTrigger();
            d.enabled = enabled;
            Physics::ShapeId id = _world.AddShape(b.id, d);
            // A refused piece is left out and the others still count. Fewer ids than definitions
            // are then stored, so the next build with the same pieces takes this full rebuild
            // again.
            if (!id) {
                LogError("collider on '" + c.Name() +
                         "': a degenerate shape was refused by the physics world");
                continue;
            }
            rec.shapes.push_back(id);
            _shapeToCollider[Key(id)] = slot;
        }
    }
    // What the geometry was built from, to notice changes at Sync.
    rec.version = (&ct == &bt) ? 0 : ct.Version() - bt.Version();
    rec.scaleX = s.x;
    rec.scaleY = s.y;
}

void PhysicsBinding::ColliderActive(Collider2D& c, bool) {
    if (c._bindingSlot < 0) return;
    // As with bodies, the state is worked out afresh instead of taken from the argument.
    bool on = ShapeEnabled(c);
    for (Physics::ShapeId s : _colliders[size_t(c._bindingSlot)].shapes) _world.SetShapeEnabled(s, on);
}

void PhysicsBinding::ColliderGone(Collider2D& c) {
    Detach(c);
}

void PhysicsBinding::ColliderGeometryChanged(Collider2D& c) {
    if (c._bindingSlot >= 0) BuildShapes(_colliders[size_t(c._bindingSlot)]);
}

void PhysicsBinding::ColliderTriggerChanged(Collider2D& c) {
    if (c._bindingSlot < 0) return;
    for (Physics::ShapeId s : _colliders[size_t(c._bindingSlot)].shapes)
        _world.SetShapeTrigger(s, c.IsTrigger());
}

void PhysicsBinding::LayerChanged(GameObject& o) {
    // The layer belongs to the body, so every collider on it shares the layer of the body's
    // object. An object without a body record has nothing to update.
    if (o._bodySlot >= 0) _world.SetLayer(_bodies[size_t(o._bodySlot)].id, o.Layer());
}

void PhysicsBinding::ObjectGone(GameObject& o) {
    if (o._bodySlot >= 0) FreeBody(o._bodySlot);
}

Collider2D* PhysicsBinding::ColliderOf(Physics::ShapeId id) const {
    auto it = _shapeToCollider.find(Key(id));
    if (it == _shapeToCollider.end()) return nullptr;
    return _colliders[size_t(it->second)].collider;
}

// ==== PhysicsBinding: sync ==================================================================

void PhysicsBinding::Sync() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyRec& b = _bodies[i];
        if (!b.live) continue;
        const Transform& t = b.object->GetTransform();
        uint64_t v = t.Version();
        // Only a transform changed since the last exchange is pushed. AfterStep() records the
        // version after its own writes, so simulated poses do not come back as outside moves.
        if (v != b.version) {
            _world.SetTransform(b.id, t.Position().xy(), t.Rotation() * DegToRad);
            b.version = v;
        }
        // Comes after the pose update, so the move starts from the current transform. Clearing the
        // flag makes each request count once.
        if (b.moveQueued) {
            _world.MoveKinematic(b.id, b.moveTarget);
            b.moveQueued = false;
        }
        for (size_t k = 0; k < b.colliders.size(); ++k) {
            Collider2D* c = b.colliders[k];
            ColliderRec& rec = _colliders[size_t(c->_bindingSlot)];
            const Transform& ct = c->GetTransform();
            Vec3 s = ct.LossyScale();
            // A body's pose carries no scale, so a changed scale always means building the shapes
            // again.
            bool changed = s.x != rec.scaleX || s.y != rec.scaleY;
            // The difference of the versions shows a collider moving against its body. Versions 12
            // and 7 give 5; if both rise by one it is still 5 and nothing is rebuilt, but 13 and 7
            // give 6.
            if (!changed && &ct != &t) changed = ct.Version() - t.Version() != rec.version;
            if (changed) BuildShapes(rec);
        }
    }
}

void PhysicsBinding::AfterStep() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyRec& b = _bodies[i];
        // Static and implicit bodies are not moved by the simulation, so their transforms stay in
        // charge.
        if (!b.live || !b.rb || b.rb->BodyType() == RigidbodyType2D::Static) continue;
        if (!_world.IsEnabled(b.id)) continue;
        Transform& t = b.object->GetTransform();
        Vec2 p = _world.Position(b.id);
        Vec3 cur = t.Position();
        // Writes only a real change, so a resting body leaves its transform alone, and keeps z,
        // which the flat world does not know.
        if (p.x != cur.x || p.y != cur.y) t.SetPosition({p.x, p.y, cur.z});
        float deg = _world.Angle(b.id) * RadToDeg;
        // The small tolerance, in degrees, absorbs the rounding of the conversion to radians and
        // back, which would otherwise cause a write after each step.
        if (std::fabs(deg - t.Rotation()) > 1e-4f) t.SetRotation(deg);
        // Must follow both writes, or the next Sync() would take them for outside moves and push
        // them back.
        b.version = t.Version();
    }
}

// ==== PhysicsBinding: dispatch ==============================================================

namespace {
// The components that hear about a collider's contacts: its object's, and its body's object's.
// rb is the collider's attached rigid body (PhysicsBinding::RigidbodyOf).
template <typename F>
void ForReceivers(Runtime::Impl& rt, Collider2D& col, Rigidbody2D* rb, const char* what, F&& call) {
    GameObject& o = col.GetGameObject();
    GameObject* ro = rb ? &rb->GetGameObject() : nullptr;
    if (ro == &o) ro = nullptr;  // heard once
    for (GameObject* g : {&o, ro}) {
        if (!g) continue;
        if (g->IsDestroyQueued() || !g->ActiveInHierarchy()) continue;
        // Index loop: a callback may add components.
        for (size_t i = 0; i < g->Components().size(); ++i) {
            Component* c = g->Components()[i].get();
            // Enabled() is not tested, so a disabled component on an active object still hears of
            // contacts.
            if (!c->IsAlive() || c->IsDestroyQueued() || !c->IsAwake()) continue;
            rt.Guard(c, what, [&] { call(c); });
            // Once a callback has destroyed the object, its remaining components are not told.
            if (g->IsDestroyQueued()) break;
        }
    }
}
}  // namespace

Rigidbody2D* PhysicsBinding::RigidbodyOf(const Collider2D& c) const {
    if (c._bindingSlot >= 0) {
        // The record already names the body, which saves the walk up the hierarchy.
        const ColliderRec& rec = _colliders[size_t(c._bindingSlot)];
        if (rec.live && rec.collider == &c && rec.body >= 0) {
            Rigidbody2D* rb = _bodies[size_t(rec.body)].rb;
            if (!rb) return nullptr;  // the implicit static body: no rigid body above the collider
            if (!rb->IsDestroyQueued()) return rb;
        }
    }
    return c.AttachedRigidbody();  // a body on its way out: the components decide
}

void PhysicsBinding::Dispatch(Runtime::Impl& rt) {
    _events = _world.Events();
    for (const Physics::ContactEvent& e : _events) {
        Collider2D* a = ColliderOf(e.shapeA);
        Collider2D* b = ColliderOf(e.shapeB);
        // An earlier callback may have detached either collider, and its event is then dropped.
        if (!a || !b) continue;
        bool enter =
            e.type == Physics::EventType::CollisionEnter || e.type == Physics::EventType::TriggerEnter;
        if (e.type == Physics::EventType::CollisionEnter || e.type == Physics::EventType::CollisionExit) {
            Rigidbody2D* ra = RigidbodyOf(*a);
            Rigidbody2D* rb = RigidbodyOf(*b);
            // A collider without a rigid body counts as standing still. If a moves at (2, 0)
            // against a wall b, a is told the relative velocity (-2, 0) and b is told (2, 0).
            Vec2 va = ra ? Velocity(*ra) : Vec2{}, vb = rb ? Velocity(*rb) : Vec2{};
            Collision2D ca{b, a, rb, ra, &b->GetGameObject(), vb - va, {}};
            Collision2D cb{a, b, ra, rb, &a->GetGameObject(), va - vb, {}};
            if (enter) {
                ca.contacts.push_back({e.point, e.normal, b, a});
                // The normal is reversed so that each side gets it from its own point of view.
                // Exit events carry no contact points.
                cb.contacts.push_back({e.point, -e.normal, a, b});
            }
            if (enter) {
                ForReceivers(rt, *a, RigidbodyOf(*a), "OnCollisionEnter2D",
                             [&](Component* c) { c->OnCollisionEnter2D(ca); });
                // Looked up again because the callbacks for a have just run and may have detached
                // b.
                if (ColliderOf(e.shapeB) == b)
                    ForReceivers(rt, *b, RigidbodyOf(*b), "OnCollisionEnter2D",
                                 [&](Component* c) { c->OnCollisionEnter2D(cb); });
            } else {
                ForReceivers(rt, *a, RigidbodyOf(*a), "OnCollisionExit2D",
                             [&](Component* c) { c->OnCollisionExit2D(ca); });
                if (ColliderOf(e.shapeB) == b)
                    ForReceivers(rt, *b, RigidbodyOf(*b), "OnCollisionExit2D",
                                 [&](Component* c) { c->OnCollisionExit2D(cb); });
            }
        } else {
            const char* what = enter ? "OnTriggerEnter2D" : "OnTriggerExit2D";
            ForReceivers(rt, *a, RigidbodyOf(*a), what, [&](Component* c) {
                if (enter)
                    c->OnTriggerEnter2D(*b);
                else
                    c->OnTriggerExit2D(*b);
            });
            // Both sides are looked up again, because b's callbacks are handed a itself.
            if (ColliderOf(e.shapeB) == b && ColliderOf(e.shapeA) == a)
                ForReceivers(rt, *b, RigidbodyOf(*b), what, [&](Component* c) {
                    if (enter)
                        c->OnTriggerEnter2D(*a);
                    else
                        c->OnTriggerExit2D(*a);
                });
        }
    }
}

// ==== Physics2D queries =====================================================================

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    PhysicsBinding& b = Binding();
    b.Sync();
    // An endless ray is cut to a finite length the world can work with. A fraction of that made-up
    // length would mean nothing, so it is reported as 0 below.
    float maxd = std::isfinite(distance) ? distance : 1e6f;
    auto hit = Runtime::Current().PhysicsWorld().RayCast(origin, direction, maxd, uint32_t(layerMask),
                                                         b.queriesHitTriggers);
    RaycastHit2D out;
    if (!hit) return out;
    out.collider = b.ColliderOf(hit->shape);
    if (!out.collider) return out;
    out.rigidbody = out.collider->AttachedRigidbody();
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    out.fraction = std::isfinite(distance) ? hit->fraction : 0;
    return out;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    // A layer mask has 32 bits, hence the range. The world stores which layers do collide, so the
    // flag is inverted on the way in and out.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        LogError("Physics2D::IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + ", " +
                 std::to_string(b) + ")");
        return;
    }
    Runtime::Current().PhysicsWorld().SetLayerCollision(a, b, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // An invalid layer counts as not ignored, and unlike the setter this logs nothing.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !Runtime::Current().PhysicsWorld().LayersCollide(a, b);
}

void Physics2D::SetStaticGrid(Vec2 origin, Vec2 cellSize, int columns, int rows) {
    Runtime::Current().PhysicsWorld().SetStaticGrid(origin, cellSize, columns, rows);
}

bool Physics2D::QueriesHitTriggers() {
    // Raycast() passes this setting with each call, so a change applies from the next ray on.
    return Binding().queriesHitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool hit) {
    Binding().queriesHitTriggers = hit;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
    PhysicsBinding& b = Binding();
    b.Sync();
    Physics::World& w = Runtime::Current().PhysicsWorld();
    std::vector<Collider2D*> out;
    // The world answers with bodies, whose enabled shapes are mapped back to colliders. A polygon
    // cut into several triangles has several shapes, so the search through the result keeps its
    // collider from being listed twice.
    for (Physics::BodyId body : w.OverlapCircle(center, radius, uint32_t(layerMask)))
        for (Physics::ShapeId s : w.Shapes(body))
            if (Collider2D* c = b.ColliderOf(s);
                c && w.IsEnabled(s) && std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
    return out;
}

}  // namespace Engine
