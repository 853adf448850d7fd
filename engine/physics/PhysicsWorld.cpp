// PhysicsWorld.cpp — the public World API and its Box2D glue.
//
// Sections
//   1. State, handles and event plumbing
//   2. Box2D callbacks (buffered, never dispatched)
//   3. Box2D objects and local shape building
//   4. Bodies
//   5. Shapes
//   6. Layers
//   7. Step and path classification
//   8. Queries (ray cast, overlap)
// The swept-circle path and the kinematic trigger pass are in SweptStep.cpp.
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "physics/internal/WorldImpl.h"
#include "platform/Log.h"

namespace Engine::Physics {

using Detail::BodyRec;
using Detail::PairInfo;
using Detail::ShapeRec;
using Detail::WorldState;

namespace {

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 ToVec(b2Vec2 v) {
    return {v.x, v.y};
}

// The return after the switch is reached only by a value outside the three enumerators, which is
// then treated as static.
b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}

// Layers serve both as row index into the collision table and as shift count for its bits, so
// callers must pass this check before touching either.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < World::LayerCount;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. State, handles and event plumbing
// ---------------------------------------------------------------------------------------------

namespace Detail {

WorldState::WorldState() : world(b2Vec2(0, 0)), recorder(*this), filter(*this) {
    world.SetContactListener(&recorder);
    world.SetContactFilter(&filter);
    // Sleeping bodies skip contact updates, which would hide a teleport into a trigger.
    world.SetAllowSleeping(false);
    // Slot 0 of both lists is a dummy, so that index 0 in a handle can mean "none". Real slots
    // start at 1, and so do the loops over bodies.
    bodies.resize(1);
    shapes.resize(1);
    // Setting every bit makes each layer collide with all layers, itself included. Since the swept
    // path needs a layer that does not collide with itself, no body can take it until
    // SetLayerCollision has cleared such a bit.
    for (uint32_t& row : table) row = ~0u;
}

// A handle is good only while its slot is alive and the generations match. If slot 3 goes from
// generation 4 to 5 on reuse, a handle holding {3, 4} yields null instead of the new body. The
// pointer refers into the list that CreateBody may grow, so look it up again after creating
// bodies.
BodyRec* WorldState::GetBody(BodyId id) {
    if (id.index == 0 || id.index >= bodies.size()) return nullptr;
    BodyRec& b = bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}

const BodyRec* WorldState::GetBody(BodyId id) const {
    return const_cast<WorldState*>(this)->GetBody(id);
}

ShapeRec* WorldState::GetShape(ShapeId id) {
    if (id.index == 0 || id.index >= shapes.size()) return nullptr;
    ShapeRec& s = shapes[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

const ShapeRec* WorldState::GetShape(ShapeId id) const {
    return const_cast<WorldState*>(this)->GetShape(id);
}

// While a body has a Box2D object, that object holds its current transform and the record's pos
// and angle may be out of date. Without one, the record is the only copy.
b2Transform WorldState::BodyTransform(const BodyRec& b) const {
    if (b.body) return b.body->GetTransform();
    return b2Transform(b.pos, b2Rot(b.angle));
}

// Only static shapes are cached: their geometry is reused while its stamp equals the body's
// xfStamp. Shapes on other bodies are rebuilt on each call, since Box2D moves them without
// touching any stamp. The reference points into the shape's record and is overwritten by the next
// rebuild.
const Geom& WorldState::WorldGeom(uint32_t shapeSlot) {
    ShapeRec& s = shapes[shapeSlot];
    const BodyRec& b = bodies[s.body];
    if (b.type == BodyType::Static && s.geomStamp == b.xfStamp) return s.geom;
    MakeWorldGeom(s.LocalShape(), BodyTransform(b), s.geom);
    s.geomStamp = b.type == BodyType::Static ? b.xfStamp : 0;
    return s.geom;
}

// Puts a pair into one fixed order whatever order the arguments come in: the body with the higher
// rank is A, and on equal rank the lower shape slot. Slots 7 and 4 on two bodies of the same type
// give A = 4. Handles and user data are copied here, so the exit event carries the values from
// when the touch began, even if SetUserData has been called since or a slot has been freed.
PairInfo WorldState::MakePair(uint32_t shapeX, uint32_t shapeY, bool trigger) const {
    const BodyRec& bx = bodies[shapes[shapeX].body];
    const BodyRec& by = bodies[shapes[shapeY].body];
    int rx = Detail::BodyRank(bx.type), ry = Detail::BodyRank(by.type);
    bool xFirst = rx != ry ? rx > ry : shapeX < shapeY;
    uint32_t a = xFirst ? shapeX : shapeY, b = xFirst ? shapeY : shapeX;
    PairInfo p;
    p.shapeA = ShapeHandle(a);
    p.shapeB = ShapeHandle(b);
    p.bodyA = BodyHandle(shapes[a].body);
    p.bodyB = BodyHandle(shapes[b].body);
    p.userDataA = bodies[shapes[a].body].userData;
    p.userDataB = bodies[shapes[b].body].userData;
    p.trigger = trigger;
    return p;
}

void WorldState::EmitEnter(const PairInfo& p, b2Vec2 point, b2Vec2 normalToA) {
    ContactEvent e;
    e.type = p.trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
    e.bodyA = p.bodyA;
    e.bodyB = p.bodyB;
    e.shapeA = p.shapeA;
    e.shapeB = p.shapeB;
    e.point = ToVec(point);
    // Trigger pairs have no meaningful surface normal, so theirs is zero. For collisions the
    // normal must already point from B toward A.
    e.normal = p.trigger ? Vec2{} : ToVec(normalToA);
    e.userDataA = p.userDataA;
    e.userDataB = p.userDataB;
    Emit(e);
}

// Uses only what the pair stored at its start, so it also works while the shapes or bodies are
// being taken apart. Point and normal keep their defaults.
void WorldState::EmitExit(const PairInfo& p) {
    ContactEvent e;
    e.type = p.trigger ? EventType::TriggerExit : EventType::CollisionExit;
    e.bodyA = p.bodyA;
    e.bodyB = p.bodyB;
    e.shapeA = p.shapeA;
    e.shapeB = p.shapeB;
    e.userDataA = p.userDataA;
    e.userDataB = p.userDataB;
    Emit(e);
}

void WorldState::EndOwnPairs(uint32_t shapeSlot) {
    // Pairs Box2D does not know about (kinematic trigger pass, unconfirmed hand-overs).
    for (auto it = pairs.begin(); it != pairs.end();) {
        const PairInfo& p = it->second;
        bool mine = p.shapeA.index == shapeSlot || p.shapeB.index == shapeSlot;
        // An adopted pair already names Box2D as owner, but until BeginContact confirms it there
        // may be no contact to end it, so it is ended here. Confirmed Box2D pairs must be left
        // alone: EndContact reports those, and ending them here as well would lose track of who
        // sends the exit.
        if (mine && (p.owner == PairInfo::Custom || p.adopted)) {
            EmitExit(p);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

// Ends every touch of one shape, whichever side tracks it. Callers run this before they change the
// trigger flag, the enabled flag or the slot itself, because the steps below still read the
// shape's record.
void WorldState::EndShapePairs(uint32_t shapeSlot) {
    EndOwnPairs(shapeSlot);
    // Box2D ends its touching contacts through EndContact.
    DestroyFixture(shapeSlot);
    ShapeRec& s = shapes[shapeSlot];
    ++s.epoch;  // swept bodies touching it end their touch at their next step
    BodyRec& b = bodies[s.body];
    // A swept body has no Box2D contacts; its touches live in its own list. The whole list is
    // ended, not only the entries of this shape.
    if (!b.body) EndSweptTouches(b);
}

void WorldState::EndSweptTouches(BodyRec& b) {
    for (const Touch& t : b.touching) EmitExit(t.info);
    b.touching.clear();
}

// ---------------------------------------------------------------------------------------------
// 2. Box2D callbacks (buffered, never dispatched)
// ---------------------------------------------------------------------------------------------

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // The user pointer of a fixture is the shape slot that CreateFixture stored, which leads back
    // to the records.
    auto sa = uint32_t(fa->GetUserData().pointer), sb = uint32_t(fb->GetUserData().pointer);
    uint64_t key = WorldState::PairKey(sa, sb);
    auto found = _w.pairs.find(key);
    if (found != _w.pairs.end()) {  // a hand-over from the swept path, now confirmed
        // The enter event went out when the touch first began, before the body changed paths, so
        // only the ownership is updated and nothing is emitted a second time.
        found->second.owner = PairInfo::Box2D;
        found->second.adopted = false;
        return;
    }
    bool trigger = fa->IsSensor() || fb->IsSensor();
    PairInfo p = _w.MakePair(sa, sb, trigger);
    p.owner = PairInfo::Box2D;
    _w.pairs.emplace(key, p);
    if (trigger) {
        // Box2D computes no contact points for sensors, so the centre of shape A stands in as the
        // event's point.
        _w.EmitEnter(p, _w.WorldGeom(p.shapeA.index).center, b2Vec2(0, 0));
        return;
    }
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int count = contact->GetManifold()->pointCount;
    b2Vec2 point(0, 0);
    // Averages the manifold's points: contacts at (2, 0) and (4, 0) give (3, 0). With no points
    // the loop does nothing, and the next line falls back to the midpoint between the two body
    // positions.
    for (int i = 0; i < count; ++i) point += (1.0f / float(count)) * wm.points[i];
    if (count == 0) point = 0.5f * (fa->GetBody()->GetPosition() + fb->GetBody()->GetPosition());
    // Box2D's normal points from fixture A to fixture B; ours points from B toward A.
    b2Vec2 normal = p.shapeA.index == sa ? -wm.normal : wm.normal;
    _w.EmitEnter(p, point, normal);
}

// Box2D calls this during its step, but also when a fixture or body is destroyed or disabled, so
// exits can arise between two steps as well.
void ContactRecorder::EndContact(b2Contact* contact) {
    auto sa = uint32_t(contact->GetFixtureA()->GetUserData().pointer);
    auto sb = uint32_t(contact->GetFixtureB()->GetUserData().pointer);
    auto found = _w.pairs.find(WorldState::PairKey(sa, sb));
    // A missing pair is normal here: ToSwept moves pairs to the body's own list before it destroys
    // the Box2D body, and the contacts ending in that moment must not send an exit. Custom pairs
    // belong to the trigger pass and are skipped too.
    if (found == _w.pairs.end() || found->second.owner != PairInfo::Box2D) return;
    _w.EmitExit(found->second);
    _w.pairs.erase(found);
}

// Replaces Box2D's default filter, so the category, mask and group fields of fixtures have no
// effect. Only the layers of the two bodies decide, and they are read afresh from the table at
// each test.
bool LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const ShapeRec& sa = _w.shapes[a->GetUserData().pointer];
    const ShapeRec& sb = _w.shapes[b->GetUserData().pointer];
    return _w.Collide(_w.bodies[sa.body].layer, _w.bodies[sb.body].layer);
}

// ---------------------------------------------------------------------------------------------
// 3. Box2D objects and local shape building
// ---------------------------------------------------------------------------------------------

bool WorldState::WantsFixture(const ShapeRec& s) const {
    // The body's own enabled flag is not asked: a disabled body keeps its fixtures, and Box2D
    // leaves them out of collision through its own flag. CreateFixture relies on the second
    // condition, as it uses the Box2D body unchecked.
    return s.def.enabled && bodies[s.body].body;
}

// Builds the Box2D object from the record. From here on b.body being set means that Box2D holds
// the current position, angle and velocity; the copies in the record go stale until DestroyB2Body
// writes them back.
void WorldState::CreateB2Body(uint32_t bodySlot) {
    BodyRec& b = bodies[bodySlot];
    b2BodyDef def;
    def.type = ToB2(b.type);
    def.position = b.pos;
    def.angle = b.angle;
    if (b.type != BodyType::Static) def.linearVelocity = b.vel;
    def.enabled = b.enabled;
    // With no damping and no gravity, a body keeps its velocity until a contact or a caller
    // changes it.
    def.linearDamping = 0;
    def.angularDamping = 0;
    def.gravityScale = 0;
    // Step and SetLayerCollision walk Box2D's body list and find the record through this slot
    // number.
    def.userData.pointer = bodySlot;
    b.body = world.CreateBody(&def);
    for (uint32_t s : b.shapes) {
        if (WantsFixture(shapes[s])) CreateFixture(s);
    }
}

void WorldState::DestroyB2Body(uint32_t bodySlot) {
    BodyRec& b = bodies[bodySlot];
    if (!b.body) return;
    // The state must be read back before the destroy call, since the record becomes the only copy
    // and ToSwept carries on from it.
    b.pos = b.body->GetPosition();
    b.angle = b.body->GetAngle();
    b.vel = b.body->GetLinearVelocity();
    world.DestroyBody(b.body);  // touching contacts end through EndContact
    b.body = nullptr;
    // Box2D has freed the fixtures along with the body, so the pointers are only cleared. Calling
    // DestroyFixture here would use freed objects.
    for (uint32_t s : b.shapes) {
        if (shapes[s].fixture) GridChanged(s);
        shapes[s].fixture = nullptr;
    }
}

void WorldState::CreateFixture(uint32_t shapeSlot) {
    ShapeRec& s = shapes[shapeSlot];
    if (s.fixture) return;
    b2FixtureDef fd;
    // Box2D clones the shape it is given. Later edits of the record do not reach the fixture,
    // which is why SetShapeGeometry has to update both.
    fd.shape = &s.LocalShape();
    // Box2D mixes friction as a geometric mean and restitution as a maximum, so with these values
    // contacts have no sliding friction and bounce back at full strength.
    fd.friction = 0;
    fd.restitution = 1;
    // Box2D drops restitution below 1 unit/s of approach speed; a grazing ball must still reflect.
    fd.restitutionThreshold = 1e-3f;
    fd.density = 1;
    fd.isSensor = s.def.isTrigger;
    fd.userData.pointer = shapeSlot;
    s.fixture = bodies[s.body].body->CreateFixture(&fd);
    GridChanged(shapeSlot);
}

void WorldState::DestroyFixture(uint32_t shapeSlot) {
    ShapeRec& s = shapes[shapeSlot];
    if (!s.fixture) return;
    bodies[s.body].body->DestroyFixture(s.fixture);
    s.fixture = nullptr;
    GridChanged(shapeSlot);
}

// Fills the shape and returns false for degenerate input, but may already have written to the
// record by then. Callers therefore build into a scratch record and copy it over only on success.
bool WorldState::BuildLocalShape(ShapeRec& s, const ShapeDef& def) const {
    b2Rot rot(def.angle);
    switch (def.kind) {
        case ShapeKind::Circle:
            s.b2type = b2Shape::e_circle;
            s.circle.m_p = ToB2(def.offset);
            s.circle.m_radius = std::max(def.radius, 1e-4f);
            return def.radius > 0;
        case ShapeKind::Box:
            s.b2type = b2Shape::e_polygon;
            // SetAsBox takes half extents: a size of 4 x 2 passes 2 and 1. The lower limit only
            // keeps the shape well formed; a zero or negative size is still reported as degenerate
            // by the return value.
            s.polygon.SetAsBox(std::max(0.5f * def.size.x, 1e-4f), std::max(0.5f * def.size.y, 1e-4f),
                               ToB2(def.offset), def.angle);
            return def.size.x > 0 && def.size.y > 0;
        case ShapeKind::Polygon: {
            std::vector<b2Vec2> pts;
            // Each point is rotated about the shape's origin first and shifted afterwards. With an
            // angle of 90 degrees and an offset of (5, 0), the point (1, 0) ends up at (5, 1).
            for (Vec2 p : def.points) pts.push_back(ToB2(def.offset) + b2Mul(rot, ToB2(p)));
            std::vector<b2Vec2> hull = Detail::ConvexHull(pts, 0.5f * b2_linearSlop);
            // Hulls with more corners than Box2D supports are refused rather than simplified, as
            // are point sets that collapse to a line or to almost no area.
            if (hull.size() < 3 || hull.size() > size_t(b2_maxPolygonVertices) ||
                Detail::PolygonArea(hull) < 1e-6f)
                return false;
            s.b2type = b2Shape::e_polygon;
            s.polygon.Set(hull.data(), int32(hull.size()));
            return true;
        }
    }
    return false;
}

}  // namespace Detail

// ---------------------------------------------------------------------------------------------
// 4. Bodies
// ---------------------------------------------------------------------------------------------

World::World() : _impl(std::make_unique<WorldState>()) {}
// Defined here because destroying the implementation needs its full type, which only the internal
// header provides.
World::~World() = default;

// Takes the most recently freed slot, or appends one, and marks the paths for reclassification. An
// invalid layer falls back to 0 and a static body ignores the requested velocity.
BodyId World::CreateBody(const BodyDef& def) {
    WorldState& w = *_impl;
    uint32_t slot;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    BodyRec& b = w.bodies[slot];
    // The generation is taken out before the record is reset and put back one higher. Without
    // that, handles to the slot's former body would become valid again.
    uint32_t generation = b.generation + 1;
    b = BodyRec{};
    b.generation = generation;
    b.alive = true;
    b.type = def.type;
    b.layer = ValidLayer(def.layer) ? def.layer : 0;
    b.enabled = def.enabled;
    b.userData = def.userData;
    b.pos = ToB2(def.position);
    b.angle = def.angle;
    b.vel = def.type == BodyType::Static ? b2Vec2(0, 0) : ToB2(def.velocity);
    // A new dynamic body on a layer that does not collide with itself starts on the swept path;
    // the next Step's classification settles the rest.
    if (w.fastPath && def.type == BodyType::Dynamic && !w.Collide(b.layer, b.layer)) {
        w.AddSwept(slot);
    } else {
        w.CreateB2Body(slot);
    }
    w.classifyDirty = true;
    return w.BodyHandle(slot);
}

// The order matters: first the pairs Box2D does not know, then the Box2D body or the swept
// touches, and only then are the slots released. All exits are thus sent while the records still
// describe the old body.
void World::DestroyBody(BodyId id) {
    WorldState& w = *_impl;
    BodyRec* b = w.GetBody(id);
    if (!b) return;
    for (uint32_t s : b->shapes) w.EndOwnPairs(s);
    if (b->body) {
        w.DestroyB2Body(id.index);
    } else {
        w.EndSweptTouches(*b);
        w.RemoveSwept(id.index);
    }
    for (uint32_t s : b->shapes) {
        w.shapes[s].alive = false;
        w.shapes[s].def.points.clear();
        w.freeShapes.push_back(s);
    }
    b->shapes.clear();
    b->touching.clear();
    b->alive = false;
    w.freeBodies.push_back(id.index);
    w.classifyDirty = true;
}

bool World::IsValid(BodyId id) const {
    return _impl->GetBody(id) != nullptr;
}
bool World::IsValid(ShapeId id) const {
    return _impl->GetShape(id) != nullptr;
}

// Teleports the body; its velocity and any pending kinematic move stay as they are. Contacts are
// not updated here but in the next step.
void World::SetTransform(BodyId id, Vec2 position, float angle) {
    BodyRec* b = _impl->GetBody(id);
    if (!b) return;
    _impl->MarkStaticDirty(id.index);
    if (b->body) {
        b->body->SetTransform(ToB2(position), angle);
    } else {
        b->pos = ToB2(position);
        b->angle = angle;
    }
    // Invalidates the geometry that WorldGeom cached for the shapes of a static body.
    ++b->xfStamp;
    _impl->GridBodyChanged(*b);
}

Vec2 World::Position(BodyId id) const {
    const BodyRec* b = _impl->GetBody(id);
    if (!b) return {};
    return ToVec(b->body ? b->body->GetPosition() : b->pos);
}

float World::Angle(BodyId id) const {
    const BodyRec* b = _impl->GetBody(id);
    if (!b) return 0;
    return b->body ? b->body->GetAngle() : b->angle;
}

void World::SetVelocity(BodyId id, Vec2 v) {
    BodyRec* b = _impl->GetBody(id);
    if (!b || b->type == BodyType::Static) return;
    if (b->body) {
        b->body->SetLinearVelocity(ToB2(v));
    } else {
        b->vel = ToB2(v);
    }
}

Vec2 World::Velocity(BodyId id) const {
    const BodyRec* b = _impl->GetBody(id);
    if (!b) return {};
    return ToVec(b->body ? b->body->GetLinearVelocity() : b->vel);
}

// Only notes the target, and the last call before a step wins. Step turns it into a velocity for
// Box2D bodies, so that the body sweeps toward the target and pushes what it meets instead of
// jumping.
void World::MoveKinematic(BodyId id, Vec2 target) {
    BodyRec* b = _impl->GetBody(id);
    if (!b || b->type == BodyType::Static) return;
    b->hasMove = true;
    b->moveTarget = ToB2(target);
}

// Ends all touches of the body, since its rank and the path that tracks it may change with the
// type. Touches that still apply begin again with new enter events.
void World::SetBodyType(BodyId id, BodyType type) {
    WorldState& w = *_impl;
    BodyRec* b = w.GetBody(id);
    if (!b || b->type == type) return;
    for (uint32_t s : b->shapes) {
        w.EndOwnPairs(s);
        // Swept bodies remember the epoch of each shape they touch. Raising it makes those records
        // stale, so the touch does not carry over the change.
        ++w.shapes[s].epoch;
    }
    b->type = type;
    if (type == BodyType::Static) b->hasMove = false;
    if (b->body) {
        b->body->SetType(ToB2(type));  // Box2D ends the body's contacts
    } else {
        w.EndSweptTouches(*b);
        if (type != BodyType::Dynamic) {
            if (type == BodyType::Static) b->vel = b2Vec2(0, 0);
            // The body must leave the swept list before it gets a Box2D object; otherwise both
            // paths would move it.
            w.RemoveSwept(id.index);
            w.CreateB2Body(id.index);
        }
    }
    ++b->xfStamp;
    w.MarkStaticDirty(id.index);
    w.GridBodyChanged(*b);
    w.classifyDirty = true;
}

BodyType World::Type(BodyId id) const {
    const BodyRec* b = _impl->GetBody(id);
    return b ? b->type : BodyType::Static;
}

// Disabling ends every touch at once, through the pair map, Box2D or the swept list depending on
// who holds it. The shapes and their fixtures stay in place for when the body is enabled again.
void World::SetBodyEnabled(BodyId id, bool enabled) {
    WorldState& w = *_impl;
    BodyRec* b = w.GetBody(id);
    if (!b || b->enabled == enabled) return;
    if (!enabled) {
        for (uint32_t s : b->shapes) {
            w.EndOwnPairs(s);
            ++w.shapes[s].epoch;
        }
        if (!b->body) w.EndSweptTouches(*b);
    }
    b->enabled = enabled;
    if (b->body) b->body->SetEnabled(enabled);  // disabling ends Box2D contacts
    if (enabled) w.MarkStaticDirty(id.index);
    w.GridBodyChanged(*b);
    w.classifyDirty = true;
}

bool World::IsEnabled(BodyId id) const {
    const BodyRec* b = _impl->GetBody(id);
    return b && b->enabled;
}

void World::SetLayer(BodyId id, int layer) {
    WorldState& w = *_impl;
    BodyRec* b = w.GetBody(id);
    if (!b || !ValidLayer(layer) || b->layer == layer) return;
    // The per-layer counters are kept by the body's current layer, so it is removed under the old
    // layer and added again under the new one. Moving from 2 to 5 lowers counter 2 and raises
    // counter 5; changing the field in between would leave both wrong.
    if (!b->body) w.RemoveSwept(id.index);
    b->layer = layer;
    if (!b->body) w.AddSwept(id.index);
    if (b->body) {
        for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
    w.MarkStaticDirty(id.index);
    w.GridBodyChanged(*b);
    w.classifyDirty = true;
}

int World::Layer(BodyId id) const {
    const BodyRec* b = _impl->GetBody(id);
    return b ? b->layer : 0;
}

uint64_t World::UserData(BodyId id) const {
    const BodyRec* b = _impl->GetBody(id);
    return b ? b->userData : 0;
}

void World::SetUserData(BodyId id, uint64_t data) {
    BodyRec* b = _impl->GetBody(id);
    if (b) b->userData = data;
}

bool World::IsSwept(BodyId id) const {
    const BodyRec* b = _impl->GetBody(id);
    return b && !b->body;
}

// ---------------------------------------------------------------------------------------------
// 5. Shapes
// ---------------------------------------------------------------------------------------------

ShapeId World::AddShape(BodyId id, const ShapeDef& def) {
    WorldState& w = *_impl;
    if (!w.GetBody(id)) return {};
    // The shape is built aside first, so degenerate input takes no slot and leaves the world
    // unchanged.
    ShapeRec probe;
    if (!w.BuildLocalShape(probe, def)) {
        LogWarning(
            std::string("physics: AddShape: degenerate ") +
            (def.kind == ShapeKind::Circle ? "circle" : (def.kind == ShapeKind::Box ? "box" : "polygon")) +
            " (radius, size or points) ignored");
        return {};
    }
    uint32_t slot;
    if (!w.freeShapes.empty()) {
        slot = w.freeShapes.back();
        w.freeShapes.pop_back();
    } else {
        slot = uint32_t(w.shapes.size());
        w.shapes.emplace_back();
    }
    ShapeRec& s = w.shapes[slot];
    // Both numbers survive the reset and go up. The generation rejects old handles to this slot,
    // and the epoch rejects touch records that swept bodies still hold for the shape that used it
    // before.
    uint32_t generation = s.generation + 1, epoch = s.epoch + 1;
    s = std::move(probe);
    s.generation = generation;
    s.epoch = epoch;
    s.alive = true;
    s.body = id.index;
    s.def = def;
    s.fixture = nullptr;
    s.geomStamp = 0;
    w.bodies[id.index].shapes.push_back(slot);
    // A swept body gets no fixture here. If the new shape rules it out, for instance as its second
    // one, the classification at the next step moves it to Box2D and creates the fixtures then.
    if (w.WantsFixture(s)) w.CreateFixture(slot);
    w.MarkStaticDirty(id.index);
    w.classifyDirty = true;
    return w.ShapeHandle(slot);
}

void World::RemoveShape(ShapeId id) {
    WorldState& w = *_impl;
    ShapeRec* s = w.GetShape(id);
    if (!s) return;
    // Must come before the slot is taken off the body's list and released, because it still needs
    // the shape's body and fixture.
    w.EndShapePairs(id.index);
    auto& list = w.bodies[s->body].shapes;
    list.erase(std::find(list.begin(), list.end(), id.index));
    s->alive = false;
    s->def.points.clear();
    w.freeShapes.push_back(id.index);
    w.classifyDirty = true;
}

BodyId World::ShapeBody(ShapeId id) const {
    const ShapeRec* s = _impl->GetShape(id);
    return s ? _impl->BodyHandle(s->body) : BodyId{};
}

std::vector<ShapeId> World::Shapes(BodyId id) const {
    std::vector<ShapeId> out;
    if (const BodyRec* b = _impl->GetBody(id)) {
        for (uint32_t s : b->shapes) out.push_back(_impl->ShapeHandle(s));
    }
    return out;
}

void World::SetShapeTrigger(ShapeId id, bool trigger) {
    WorldState& w = *_impl;
    ShapeRec* s = w.GetShape(id);
    if (!s || s->def.isTrigger == trigger) return;
    // Touches end under the old flag, so an enter event is matched by an exit of the same kind.
    // The fixture is then created anew as a sensor or a solid.
    w.EndShapePairs(id.index);
    s->def.isTrigger = trigger;
    if (w.WantsFixture(*s)) w.CreateFixture(id.index);
    w.MarkStaticDirty(s->body);
    w.classifyDirty = true;
}

bool World::IsTrigger(ShapeId id) const {
    const ShapeRec* s = _impl->GetShape(id);
    return s && s->def.isTrigger;
}

void World::SetShapeEnabled(ShapeId id, bool enabled) {
    WorldState& w = *_impl;
    ShapeRec* s = w.GetShape(id);
    if (!s || s->def.enabled == enabled) return;
    // Ending the touches comes before the flag changes, whereas creating a fixture comes after it,
    // because WantsFixture reads the new flag.
    if (!enabled) w.EndShapePairs(id.index);
    s->def.enabled = enabled;
    if (enabled && w.WantsFixture(*s)) w.CreateFixture(id.index);
    if (enabled) w.MarkStaticDirty(s->body);
    w.classifyDirty = true;
}

bool World::IsEnabled(ShapeId id) const {
    const ShapeRec* s = _impl->GetShape(id);
    return s && s->def.enabled;
}

void World::SetShapeGeometry(ShapeId id, const ShapeDef& def) {
    WorldState& w = *_impl;
    ShapeRec* s = w.GetShape(id);
    if (!s) return;
    ShapeRec probe;
    if (!w.BuildLocalShape(probe, def)) {
        LogWarning("physics: SetShapeGeometry: degenerate geometry ignored");
        return;
    }
    // Boxes and polygons are both Box2D polygons, so only a change to or from a circle needs a new
    // fixture, which ends the shape's current contacts.
    bool sameType = probe.b2type == s->b2type;
    ShapeDef kept = def;
    // The trigger and enabled flags in the argument are ignored; they have setters of their own,
    // which also end the touches.
    kept.isTrigger = s->def.isTrigger;
    kept.enabled = s->def.enabled;
    s->def = kept;
    s->b2type = probe.b2type;
    s->circle = probe.circle;
    s->polygon = probe.polygon;
    s->geomStamp = 0;
    if (s->fixture) {
        b2Body* body = w.bodies[s->body].body;
        if (sameType) {
            // Edit Box2D's copy in place so that touching contacts survive, then refresh the proxies.
            if (s->b2type == b2Shape::e_circle) {
                *static_cast<b2CircleShape*>(s->fixture->GetShape()) = s->circle;
            } else {
                *static_cast<b2PolygonShape*>(s->fixture->GetShape()) = s->polygon;
            }
            // Mass follows from the shape's area, so it has to be recomputed after the edit.
            body->ResetMassData();
            body->SetTransform(body->GetPosition(), body->GetAngle());
        } else {
            w.DestroyFixture(id.index);
            w.CreateFixture(id.index);
        }
    }
    w.MarkStaticDirty(s->body);
    w.GridChanged(id.index);
    w.classifyDirty = true;
}

ShapeDef World::Shape(ShapeId id) const {
    const ShapeRec* s = _impl->GetShape(id);
    return s ? s->def : ShapeDef{};
}

Aabb World::ShapeBounds(ShapeId id) const {
    const ShapeRec* s = _impl->GetShape(id);
    if (!s) return {};
    b2AABB box = Detail::GeomBounds(_impl->WorldGeom(id.index));
    return {ToVec(box.lowerBound), ToVec(box.upperBound)};
}

// ---------------------------------------------------------------------------------------------
// 6. Layers
// ---------------------------------------------------------------------------------------------

void World::SetLayerCollision(int a, int b, bool collide) {
    WorldState& w = *_impl;
    if (!ValidLayer(a) || !ValidLayer(b) || w.Collide(a, b) == collide) return;
    if (collide) {
        // The table is kept symmetric, so either row answers for the pair. For layers 1 and 3, row
        // 1 gets bit 3 (value 8) and row 3 gets bit 1 (value 2).
        w.table[a] |= 1u << b;
        w.table[b] |= 1u << a;
    } else {
        w.table[a] &= ~(1u << b);
        w.table[b] &= ~(1u << a);
    }
    // Box2D re-tests the flagged contacts and re-queries the touched proxies at the next Step.
    for (b2Body* body = w.world.GetBodyList(); body; body = body->GetNext()) {
        int layer = w.bodies[body->GetUserData().pointer].layer;
        if (layer != a && layer != b) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
    w.AllStaticDirty();
    w.classifyDirty = true;
}

bool World::LayersCollide(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && _impl->Collide(a, b);
}

uint32_t World::CollisionMask(int layer) const {
    return ValidLayer(layer) ? _impl->table[layer] : 0;
}

// ---------------------------------------------------------------------------------------------
// 7. Step and path classification
// ---------------------------------------------------------------------------------------------

void World::SetStaticGrid(Vec2 origin, Vec2 cellSize, int columns, int rows) {
    _impl->SetGrid(ToB2(origin), ToB2(cellSize), columns, rows);
}

// Bodies do not move between the paths here. The next step's classification does that; with the
// path off no layer qualifies, and all swept bodies go back to Box2D.
void World::SetFastPath(bool enabled) {
    if (_impl->fastPath == enabled) return;
    _impl->fastPath = enabled;
    _impl->classifyDirty = true;
}

// Runs one step in a fixed order: classification, kinematic moves, Box2D, leftover hand-overs,
// trigger pass, grid and finally the swept bodies, which therefore see the others where this step
// has put them.
void World::Step(float dt) {
    WorldState& w = *_impl;
    w.events.clear();
    // Events raised between steps open this step's list. This happens even when dt is zero,
    // negative or NaN and nothing else runs.
    w.events.swap(w.pending);
    if (!(dt > 0)) return;
    w.inStep = true;
    w.lastDt = dt;
    // Taken before Classify, which clears the flag.
    w.recheckTouches = w.classifyDirty;
    if (w.classifyDirty) w.Classify();

    // Kinematic moves of Box2D bodies become a velocity for this step only.
    w.moveSaved.clear();
    for (b2Body* body = w.world.GetBodyList(); body; body = body->GetNext()) {
        auto slot = uint32_t(body->GetUserData().pointer);
        BodyRec& b = w.bodies[slot];
        if (!b.hasMove) continue;
        b.hasMove = false;
        w.moveSaved.push_back({slot, body->GetLinearVelocity()});
        // The speed that reaches the target in exactly one step: from x = 2 to 2.5 with dt = 1/60
        // it is 30 units per second.
        body->SetLinearVelocity((1.0f / dt) * (b.moveTarget - body->GetPosition()));
    }

    w.world.Step(dt, 8, 3);

    for (const auto& m : w.moveSaved) {
        BodyRec& b = w.bodies[m.slot];
        if (!b.alive || !b.body) continue;
        // Rounding, or Box2D's limit on travel per step, can leave a kinematic body short of the
        // target, so it is placed there exactly. A dynamic body stays where its contacts stopped
        // it.
        if (b.type == BodyType::Kinematic) b.body->SetTransform(b.moveTarget, b.body->GetAngle());
        // Brings back the velocity from before the move, so the body does not coast on at the
        // speed used to reach the target.
        b.body->SetLinearVelocity(m.velocity);
    }
    w.moveSaved.clear();

    // Hand-overs from the swept path that Box2D did not confirm have separated.
    for (auto it = w.pairs.begin(); it != w.pairs.end();) {
        if (it->second.adopted) {
            w.EmitExit(it->second);
            it = w.pairs.erase(it);
        } else {
            ++it;
        }
    }

    w.NonDynamicTriggerPass();
    w.GridPlaceDirty();
    w.SweptStep(dt);

    w.stats.box2dBodies = w.world.GetBodyCount();
    w.stats.sweptBodies = int(w.swept.size());
    w.inStep = false;
}

// The reference shows the list of the latest step. The next Step clears and refills it, so copy
// events that must live longer.
const std::vector<ContactEvent>& World::Events() const {
    return _impl->events;
}
const StepStats& World::Stats() const {
    return _impl->stats;
}

namespace Detail {

// The swept path handles a single solid circle. A body without shapes also qualifies, so a new one
// can wait there for its first shape.
bool WorldState::SweptCandidate(const BodyRec& b) const {
    if (b.type != BodyType::Dynamic || b.shapes.size() > 1) return false;
    if (b.shapes.empty()) return true;
    const ShapeRec& s = shapes[b.shapes[0]];
    return s.b2type == b2Shape::e_circle && !s.def.isTrigger;
}

// Works in two passes: it counts the candidates per layer to choose the swept layers, then moves
// each body whose current path does not match. It also rebuilds the count and trigger list for the
// non-dynamic bodies from scratch.
void WorldState::Classify() {
    classifyDirty = false;
    int perLayer[LayerCount] = {};
    for (size_t i = 1; i < bodies.size(); ++i) {
        if (bodies[i].alive && SweptCandidate(bodies[i])) ++perLayer[bodies[i].layer];
    }
    // A layer is swept when it does not collide with itself nor with a lower swept layer in use, so
    // that swept bodies never need to see one another.
    uint32_t okMask = 0;
    for (int l = 0; l < LayerCount && fastPath; ++l) {
        // Lower layers win. If layers 2 and 3 both hold candidates and collide with each other but
        // not with themselves, 2 becomes swept and the bodies of 3 stay with Box2D.
        if (perLayer[l] == 0 || Collide(l, l) || (table[l] & okMask)) continue;
        okMask |= 1u << l;
    }
    kinematicBodies = 0;
    nonDynamicTriggers.clear();
    for (uint32_t i = 1; i < bodies.size(); ++i) {
        BodyRec& b = bodies[i];
        if (!b.alive) continue;
        bool want = SweptCandidate(b) && ((okMask >> b.layer) & 1u);
        if (want && b.body) ToSwept(i);
        if (!want && !b.body) ToBox2D(i);
        if (b.type == BodyType::Kinematic) ++kinematicBodies;
        if (b.type != BodyType::Dynamic) {
            for (uint32_t s : b.shapes) {
                if (shapes[s].def.isTrigger) nonDynamicTriggers.push_back(s);
            }
        }
    }
}

// The list is sorted by slot and free of duplicates. Adding a body that is already there does
// nothing, which keeps the layer counter at one per body.
void WorldState::AddSwept(uint32_t slot) {
    auto it = std::lower_bound(swept.begin(), swept.end(), slot);
    if (it != swept.end() && *it == slot) return;
    swept.insert(it, slot);
    ++sweptPerLayer[bodies[slot].layer];
}

void WorldState::RemoveSwept(uint32_t slot) {
    auto it = std::lower_bound(swept.begin(), swept.end(), slot);
    if (it == swept.end() || *it != slot) return;
    swept.erase(it);
    --sweptPerLayer[bodies[slot].layer];
}

// Lets queries skip the walk over the swept bodies when none of them is on a requested layer.
uint32_t WorldState::SweptLayerMask() const {
    uint32_t mask = 0;
    for (int l = 0; l < LayerCount; ++l) {
        if (sweptPerLayer[l] > 0) mask |= 1u << l;
    }
    return mask;
}

void WorldState::ToSwept(uint32_t slot) {
    BodyRec& b = bodies[slot];
    // The body's touching pairs move to its own list, so that nothing ends or begins again.
    for (uint32_t s : b.shapes) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            const PairInfo& p = it->second;
            if (p.shapeA.index == s || p.shapeB.index == s) {
                Touch t;
                t.other = p.shapeA.index == s ? p.shapeB : p.shapeA;
                // Remembers the other shape's state at this moment; any later change that raises
                // its epoch marks the touch as outdated.
                t.otherEpoch = shapes[t.other.index].epoch;
                t.trigger = p.trigger;
                t.info = p;
                b.touching.push_back(t);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Comes after the pairs have been moved out, so that the contacts Box2D ends here find no pair
    // and send no exit.
    DestroyB2Body(slot);
    AddSwept(slot);
}

// The reverse of ToSwept: the body's touches go back into the pair map without new enter events,
// so the change of path stays invisible to the listener.
void WorldState::ToBox2D(uint32_t slot) {
    BodyRec& b = bodies[slot];
    RemoveSwept(slot);
    CreateB2Body(slot);
    for (const Touch& t : b.touching) {
        const ShapeRec* other = GetShape(t.other);
        // The other shape was removed, changed or disabled since the touch was recorded, so Box2D
        // could not confirm it and the exit is sent now.
        if (!other || other->epoch != t.otherEpoch || !other->def.enabled) {
            EmitExit(t.info);
            continue;
        }
        PairInfo p = t.info;
        p.owner = PairInfo::Box2D;
        p.adopted = true;  // confirmed by BeginContact during the step, or ended after it
        pairs[PairKey(t.info.shapeA.index, t.info.shapeB.index)] = p;
    }
    b.touching.clear();
}

}  // namespace Detail

// ---------------------------------------------------------------------------------------------
// 8. Queries (ray cast, overlap)
// ---------------------------------------------------------------------------------------------

namespace {

// Box2D reports fixtures in no particular order. Returning the fraction shortens the ray to that
// hit, so later reports can only be nearer and the last one stored is the closest: 0.7 followed by
// 0.4 leaves 0.4.
class ClosestRay : public b2RayCastCallback {
public:
    ClosestRay(const WorldState& w, uint32_t mask, bool triggers) : _w(w), _mask(mask), _triggers(triggers) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        auto slot = uint32_t(f->GetUserData().pointer);
        const ShapeRec& s = _w.shapes[slot];
        // Returning -1 tells Box2D to pass over this fixture and go on with the ray unshortened.
        if (!((_mask >> _w.bodies[s.body].layer) & 1u)) return -1;
        if (s.def.isTrigger && !_triggers) return -1;
        hit = true;
        shape = slot;
        hitPoint = point;
        hitNormal = normal;
        hitFraction = fraction;
        return fraction;
    }
    bool hit = false;
    uint32_t shape = 0;
    b2Vec2 hitPoint{0, 0}, hitNormal{0, 0};
    float hitFraction = 1;

private:
    const WorldState& _w;
    uint32_t _mask;
    bool _triggers;
};

// Gathers the shape slots whose broad-phase boxes meet the query box. Those boxes are larger than
// the shapes, so callers must run an exact test on each slot.
class CollectFixtures : public b2QueryCallback {
public:
    explicit CollectFixtures(std::vector<uint32_t>& out) : _out(out) {}
    bool ReportFixture(b2Fixture* f) override {
        _out.push_back(uint32_t(f->GetUserData().pointer));
        return true;
    }

private:
    std::vector<uint32_t>& _out;
};

// How far from a surface a ray's origin may lie and still count as starting on it: a few float
// steps of board-sized coordinates, far below anything a game would place on purpose.
constexpr float SurfaceTolerance = 1e-5f;

// The surface normal (world space) when a ray from p1 along d starts on the shape's surface and
// points into it; nothing when it starts inside, outside, or leaves or grazes the surface.
// Box2D's own casts skip this case for polygons and only catch the exact one for circles.
std::optional<b2Vec2> EntersAtOrigin(const b2Shape& shape, const b2Transform& xf, b2Vec2 p1, b2Vec2 d) {
    float len = d.Length();
    if (len <= 0) return std::nullopt;
    // Position and direction go into the shape's own space, the direction scaled to length 1 so
    // that the thresholds below do not depend on the ray's length.
    b2Vec2 lp = b2MulT(xf, p1), ld = b2MulT(xf.q, (1.f / len) * d);
    constexpr float Entering = -1e-6f;  // a direction along the surface does not enter
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        b2Vec2 s = lp - c.m_p;
        float dist = s.Length();
        if (dist <= 0 || std::fabs(dist - c.m_radius) > SurfaceTolerance) return std::nullopt;
        b2Vec2 n = (1.f / dist) * s;
        // For a circle of radius 1 at the origin and a start at (1, 0), the normal is (1, 0).
        // Direction (-1, 0) gives -1 and enters; direction (0, 1) gives 0, runs along the surface
        // and is refused.
        if (b2Dot(n, ld) >= Entering) return std::nullopt;
        return b2Mul(xf.q, n);
    }
    if (shape.GetType() != b2Shape::e_polygon) return std::nullopt;
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    float outside = -b2_maxFloat;
    // The largest signed distance to any side is negative inside, positive outside and about 0 on
    // the outline. For a square from -1 to 1 and the point (1, 0.2) the distances are 0, -0.8,
    // -1.2 and -2, so the result is 0.
    for (int i = 0; i < poly.m_count; ++i)
        outside = std::max(outside, b2Dot(poly.m_normals[i], lp - poly.m_vertices[i]));
    if (std::fabs(outside) > SurfaceTolerance) return std::nullopt;
    // Every side the origin lies on (two at a corner) must be crossed inwards.
    int best = -1;
    float bestDot = 0;
    for (int i = 0; i < poly.m_count; ++i) {
        if (b2Dot(poly.m_normals[i], lp - poly.m_vertices[i]) < -SurfaceTolerance) continue;
        float dn = b2Dot(poly.m_normals[i], ld);
        if (dn >= Entering) return std::nullopt;
        // At a corner the side met most directly supplies the normal. At (1, 1) with direction
        // (-0.8, -0.6) the right side gives -0.8 and the top -0.6, so the right side is taken.
        if (best < 0 || dn < bestDot) best = i, bestDot = dn;
    }
    if (best < 0) return std::nullopt;
    return b2Mul(xf.q, poly.m_normals[best]);
}

}  // namespace

// Finds the nearest hit in three stages that share one result: Box2D's tree, the swept bodies,
// then shapes on whose surface the ray starts.
std::optional<RayHit> World::RayCast(Vec2 origin, Vec2 direction, float maxDistance, uint32_t layerMask,
                                     bool hitTriggers) const {
    WorldState& w = *_impl;
    float len = direction.Magnitude();
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones. A direction of almost no length has no usable heading.
    if (!(maxDistance > 0) || len < 1e-9f) return std::nullopt;
    b2Vec2 p1 = ToB2(origin);
    // The direction need not have length 1: (3, 4) with a maximum distance of 10 is scaled by 2,
    // and the ray ends at an offset of (6, 8).
    b2Vec2 p2 = p1 + (maxDistance / len) * ToB2(direction);
    ClosestRay cb(w, layerMask, hitTriggers);
    w.world.RayCast(&cb, p1, p2);
    // Bodies on the swept path are not in Box2D's tree: test them directly.
    if (layerMask & w.SweptLayerMask()) {
        b2RayCastInput in;
        in.p1 = p1;
        in.p2 = p2;
        for (uint32_t slot : w.swept) {
            const BodyRec& b = w.bodies[slot];
            if (!b.enabled || !((layerMask >> b.layer) & 1u)) continue;
            b2Transform xf = w.BodyTransform(b);
            for (uint32_t s : b.shapes) {
                const ShapeRec& sr = w.shapes[s];
                if (!sr.def.enabled || (sr.def.isTrigger && !hitTriggers)) continue;
                // The ray is cut at the best hit so far, so a swept body has to be strictly nearer
                // to replace it.
                in.maxFraction = cb.hit ? cb.hitFraction : 1.0f;
                b2RayCastOutput out;
                if (sr.LocalShape().RayCast(&out, in, xf, 0) && (!cb.hit || out.fraction < cb.hitFraction)) {
                    cb.hit = true;
                    cb.shape = s;
                    cb.hitFraction = out.fraction;
                    cb.hitNormal = out.normal;
                    cb.hitPoint = p1 + out.fraction * (p2 - p1);
                }
            }
        }
    }
    // A ray starting on a surface and pointing into the shape hits it at once.
    if (!cb.hit || cb.hitFraction > 0) {
        auto usable = [&](uint32_t s) {
            const ShapeRec& sr = w.shapes[s];
            return sr.def.enabled && (!sr.def.isTrigger || hitTriggers) &&
                   ((layerMask >> w.bodies[sr.body].layer) & 1u);
        };
        auto tryShape = [&](uint32_t s, const b2Transform& xf) {
            if (!usable(s)) return false;
            auto n = EntersAtOrigin(w.shapes[s].LocalShape(), xf, p1, p2 - p1);
            if (!n) return false;
            cb.hit = true;
            cb.shape = s;
            cb.hitFraction = 0;
            cb.hitNormal = *n;
            cb.hitPoint = p1;
            return true;
        };
        std::vector<uint32_t> near;
        CollectFixtures collect(near);
        b2AABB box;
        box.lowerBound = p1 - b2Vec2(SurfaceTolerance, SurfaceTolerance);
        box.upperBound = p1 + b2Vec2(SurfaceTolerance, SurfaceTolerance);
        w.world.QueryAABB(&collect, box);
        bool found = false;
        for (uint32_t s : near) {
            const BodyRec& b = w.bodies[w.shapes[s].body];
            // The assignment inside the condition is intended: it records the success for the
            // swept search below and ends the loop in one go.
            if (b.enabled && (found = tryShape(s, w.BodyTransform(b)))) break;
        }
        if (!found && (layerMask & w.SweptLayerMask())) {
            for (uint32_t slot : w.swept) {
                const BodyRec& b = w.bodies[slot];
                if (!b.enabled || !((layerMask >> b.layer) & 1u)) continue;
                b2Transform xf = w.BodyTransform(b);
                for (uint32_t s : b.shapes)
                    if ((found = tryShape(s, xf))) break;
                if (found) break;
            }
        }
    }
    if (!cb.hit) return std::nullopt;
    RayHit hit;
    hit.shape = w.ShapeHandle(cb.shape);
    hit.body = w.BodyHandle(w.shapes[cb.shape].body);
    hit.point = ToVec(cb.hitPoint);
    hit.normal = ToVec(cb.hitNormal);
    hit.fraction = cb.hitFraction;
    // The ray is exactly maxDistance long, so a fraction of 0.25 on a ray of 10 is a distance of
    // 2.5.
    hit.distance = cb.hitFraction * maxDistance;
    return hit;
}

// Collects candidates by bounding box, adds the swept bodies that Box2D does not know, and tests
// each shape exactly. Trigger shapes count as well, as nothing here filters them out.
std::vector<BodyId> World::OverlapCircle(Vec2 center, float radius, uint32_t layerMask) const {
    WorldState& w = *_impl;
    std::vector<uint32_t> found;
    b2Vec2 c = ToB2(center);
    std::vector<uint32_t> fixtures;
    CollectFixtures collect(fixtures);
    b2AABB box;
    box.lowerBound = c - b2Vec2(radius, radius);
    box.upperBound = c + b2Vec2(radius, radius);
    w.world.QueryAABB(&collect, box);
    auto test = [&](uint32_t s) {
        const ShapeRec& sr = w.shapes[s];
        const BodyRec& b = w.bodies[sr.body];
        if (!sr.def.enabled || !b.enabled || !((layerMask >> b.layer) & 1u)) return;
        b2Vec2 n(0, 0);
        // The comparison is strict, so a shape whose separation equals the radius is not reported.
        if (Detail::PointSeparation(w.WorldGeom(s), c, &n) < radius) found.push_back(sr.body);
    };
    for (uint32_t s : fixtures) test(s);
    if (layerMask & w.SweptLayerMask()) {
        for (uint32_t slot : w.swept) {
            for (uint32_t s : w.bodies[slot].shapes) test(s);
        }
    }
    // A body with several matching shapes appears several times; sorting brings its entries
    // together so that unique leaves one. The result is therefore in slot order, not by distance.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<BodyId> out;
    out.reserve(found.size());
    for (uint32_t slot : found) out.push_back(w.BodyHandle(slot));
    return out;
}

}  // namespace Engine::Physics
