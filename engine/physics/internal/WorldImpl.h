// WorldImpl.h — private state of Engine::Physics::World, shared by PhysicsWorld.cpp (API and Box2D
// glue) and SweptStep.cpp (the swept-circle path and the kinematic trigger pass).
//
// Representation
//   - Body and shape records live in slot vectors indexed by handle index (slot 0 unused); a
//     generation counter per slot makes stale handles detectable.
//   - A body is either on the Box2D path (`body` non-null, Box2D owns its motion) or on the swept
//     path (`body` null, `pos`/`vel`/`angle` here are authoritative). Classify() moves bodies
//     between the two at the start of a Step.
//   - Touching pairs: pairs found by Box2D or by the kinematic trigger pass live in `pairs`, keyed by
//     the two shape indices; a swept body keeps its own small list `touching`.
//   - Trigger pairs without a dynamic body ("Custom" pairs) are found by our own pass: pairs with
//     a kinematic body every step, pairs of two static bodies only when one of them changed.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "physics/PhysicsWorld.h"
#include "physics/internal/Geometry.h"

namespace Engine::Physics::Detail {

// A pair as it is reported: A, B in event order and the kind it began as.
struct PairInfo {
    ShapeId shapeA, shapeB;
    BodyId bodyA, bodyB;
    uint64_t userDataA = 0, userDataB = 0;
    bool trigger = false;
    enum Owner : uint8_t { Box2D, Custom } owner = Box2D;
    bool adopted = false;     // handed over by a swept body; Box2D has not confirmed it yet
    bool staticPair = false;  // Custom: both bodies static, re-tested only when one of them changes
};

// One entry of a swept body's touching list.
struct Touch {
    ShapeId other;
    uint32_t otherEpoch = 0;  // the other shape's epoch when the touch began
    bool trigger = false;
    bool seen = false;  // touched during the current step
    PairInfo info;      // what the Exit will report
};

struct ShapeRec {
    uint32_t generation = 0;
    bool alive = false;
    uint32_t body = 0;   // body slot
    uint32_t epoch = 1;  // bumped whenever the shape's pairs must end (trigger toggle, disable)
    ShapeDef def;        // as the caller gave it
    b2Shape::Type b2type = b2Shape::e_polygon;
    b2CircleShape circle;          // local geometry, used when b2type is e_circle
    b2PolygonShape polygon;        // local geometry, used when b2type is e_polygon
    b2Fixture* fixture = nullptr;  // null when disabled, on a swept body, or on a disabled body
    // Cached world geometry of shapes on static bodies (valid while geomStamp == body xfStamp).
    Geom geom;
    uint32_t geomStamp = 0;

    const b2Shape& LocalShape() const {
        return b2type == b2Shape::e_circle ? static_cast<const b2Shape&>(circle) : polygon;
    }
};

// What a swept body's step reads comes first, in one cache line: a step walks a thousand of them.
struct alignas(64) BodyRec {
    // Swept path state (authoritative only while body is null).
    b2Vec2 pos{0, 0};
    b2Vec2 vel{0, 0};
    // Pending MoveKinematic for the next Step.
    b2Vec2 moveTarget{0, 0};
    float angle = 0;
    int layer = 0;
    std::vector<Touch> touching;
    bool enabled = true;
    bool hasMove = false;
    bool alive = false;
    uint32_t generation = 0;
    BodyType type = BodyType::Static;
    uint64_t userData = 0;
    std::vector<uint32_t> shapes;  // shape slots, in the order added
    b2Body* body = nullptr;        // Box2D path
    uint32_t xfStamp = 1;          // bumped whenever a static body's transform changes
};

// Uniform grid of the static shapes a ball may meet, so that a ball's look-up costs a few cells
// instead of a walk down Box2D's tree. Shapes on static bodies sit in the cells their bounds cover;
// those too large for a few cells or reaching off the grid (walls, floors) sit in `wide`, and a copy
// of each sits in the cells it reaches, for look-ups that stay on the grid; shapes of
// moving Box2D bodies (kinematic, dynamic) stay off the grid and are found in the tree. Lists hold
// what a look-up needs of each shape, by ascending slot; a shape is placed again whenever any of it
// changes (fixture, body type, transform, geometry, layer, enabled).
struct StaticGrid {
    enum class Place : uint8_t { None, Cells, Wide, Tree };
    struct Item {
        b2AABB bounds;  // the shape's world bounds
        uint32_t slot;
        uint32_t layerBit;  // 1 << the body's layer; 0 while the body is disabled
        // In a cell list: the cell's column, and how many cells the shape reaches left of and below
        // this one (a shape over several cells is taken from the first of them a look-up covers).
        uint16_t column = 0;
        uint16_t left = 0, below = 0;
        bool trigger : 1 = false;
        bool wide : 1 = false;    // a copy of a shape of `wide` in the cells it reaches
        bool shared : 1 = false;  // left, below or wide: some look-ups take it elsewhere or not at all
    };
    static_assert(sizeof(Item) == 32, "one cell entry, half a cache line");
    struct Entry {
        Place place = Place::None;
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // cells covered (Place::Cells) or reached (Place::Wide)
    };
    bool active = false;
    b2Vec2 origin{0, 0};
    b2Vec2 cell{1, 1};
    b2Vec2 inverse{1, 1};  // 1 / cell
    b2Vec2 upper{0, 0};    // the far corner, origin + cells
    int columns = 0, rows = 0;
    b2Vec2 limits{0, 0};                   // columns and rows as floats
    std::vector<std::vector<Item>> cells;  // row-major, columns x rows
    // The cell lists laid end to end, rebuilt whenever one changes, so that a look-up reads each row
    // of its cells as one run: cell i's shapes are flat[cellStart[i] .. cellStart[i + 1]).
    std::vector<Item> flat;
    std::vector<uint32_t> cellStart;
    bool flatDirty = false;
    std::vector<Item> wide;
    std::vector<Entry> entries;      // by shape slot
    std::vector<uint32_t> dirty;     // shape slots to place again before the next sweep
    std::vector<const Item*> taken;  // scratch of a look-up: the entries it takes, as found
    int inTree = 0;                  // shapes with Place::Tree
};

struct WorldState;

// Which side of a pair is A: dynamic > kinematic > static.
inline int BodyRank(BodyType t) {
    return t == BodyType::Dynamic ? 2 : (t == BodyType::Kinematic ? 1 : 0);
}

// Buffers Box2D's begin/end callbacks into events; dispatches nothing.
class ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(WorldState& w) : _w(w) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    WorldState& _w;
};

// Applies the 32 x 32 layer table to Box2D's candidate pairs.
class LayerFilter : public b2ContactFilter {
public:
    explicit LayerFilter(WorldState& w) : _w(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

private:
    WorldState& _w;
};

struct WorldState {
    static constexpr int LayerCount = World::LayerCount;
    WorldState();

    b2World world;
    ContactRecorder recorder;
    LayerFilter filter;
    std::vector<BodyRec> bodies;
    std::vector<ShapeRec> shapes;
    std::vector<uint32_t> freeBodies, freeShapes;
    uint32_t table[LayerCount];  // bit b of table[a]: layers a and b collide
    std::map<uint64_t, PairInfo> pairs;
    std::vector<ContactEvent> events;   // the last Step's
    std::vector<ContactEvent> pending;  // caused between steps, reported at the next Step
    bool inStep = false;
    bool fastPath = true;
    // Set by every change to bodies, shapes, layers or the table. Such a change is also the only
    // thing that can end a swept body's touch without the two parting, so the swept step checks its
    // bodies' touches only in a step that follows one (recheckTouches).
    bool classifyDirty = true;
    bool recheckTouches = true;
    StepStats stats;
    float lastDt = 0.02f;
    // Rebuilt by Classify().
    std::vector<uint32_t> swept;  // slots of bodies on the swept path, ascending
    // What the step of each of `swept` needs of its body's own shape (the first), so that it reads
    // no shape record: refreshed in every step that follows a change (see classifyDirty).
    struct SweptOwn {
        uint32_t shape = 0;       // 0: no shape
        uint32_t generation = 0;  // the shape's, for the pairs it begins without reading its record
        bool enabled = false;
        float radius = 0;
        b2Vec2 offset{0, 0};  // the circle's centre in the body's frame
    };
    std::vector<SweptOwn> sweptOwn;
    const SweptOwn* sweeping = nullptr;        // the body SweepBody is stepping, while it does
    std::vector<uint32_t> nonDynamicTriggers;  // trigger shape slots on static/kinematic bodies
    int kinematicBodies = 0;
    int sweptPerLayer[LayerCount] = {};
    struct SavedMove {
        uint32_t slot;
        b2Vec2 velocity;
    };
    std::vector<SavedMove> moveSaved;
    // Scratch buffers reused by every step.
    struct Candidate {
        b2AABB bounds;  // the shape's exact world bounds
        const Geom* geom;
        uint32_t slot;
        bool trigger;
        bool done;  // trigger already touched during this step
    };
    std::vector<Candidate> sweepCandidates;
    std::vector<uint32_t> doneTriggers;  // scratch of GatherAround
    std::vector<int> nearTriggers;       // scratch of SweepBody: triggers near the path this round
    // The broad-phase box sweepCandidates were gathered from: every shape within `reach` of `centre`
    // (a square of that half-size).
    struct SweepBox {
        b2Vec2 centre{0, 0};
        float reach = 0;
        uint32_t mask = 0;
    };
    std::vector<int> overlaps;  // sweepCandidates a ball is pushed out of
    std::vector<b2Vec2> pushDirections;
    std::vector<uint8_t> passed;  // per candidate: already left along the direction being tried
    std::vector<uint32_t> candidates;
    struct FoundPair {
        uint64_t key;
        uint32_t x, y;
    };
    std::vector<FoundPair> foundPairs;
    std::vector<uint32_t> dirtyStatic;  // shapes of static bodies changed since the last pass
    StaticGrid grid;

    // Handles.
    BodyRec* GetBody(BodyId id);
    const BodyRec* GetBody(BodyId id) const;
    ShapeRec* GetShape(ShapeId id);
    const ShapeRec* GetShape(ShapeId id) const;
    BodyId BodyHandle(uint32_t slot) const { return {slot, bodies[slot].generation}; }
    ShapeId ShapeHandle(uint32_t slot) const { return {slot, shapes[slot].generation}; }

    bool Collide(int a, int b) const { return (table[a] >> b) & 1u; }
    b2Transform BodyTransform(const BodyRec& b) const;
    const Geom& WorldGeom(uint32_t shapeSlot);

    // Event plumbing.
    void Emit(const ContactEvent& e) { (inStep ? events : pending).push_back(e); }
    PairInfo MakePair(uint32_t shapeX, uint32_t shapeY, bool trigger) const;
    // MakePair(own, other) for the swept body being stepped, from what its step holds already.
    PairInfo MakeSweptPair(const BodyRec& b, uint32_t ownSlot, uint32_t otherSlot, bool trigger) const;
    static uint64_t PairKey(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }
    void EmitEnter(const PairInfo& p, b2Vec2 point, b2Vec2 normalToA);
    void EmitExit(const PairInfo& p);
    // Ends the pairs of a shape that this world tracks itself (not Box2D's), with Exit events.
    void EndOwnPairs(uint32_t shapeSlot);
    // Ends every pair of a shape now (Exit events), on every path.
    void EndShapePairs(uint32_t shapeSlot);
    void EndSweptTouches(BodyRec& b);

    // Box2D objects.
    void CreateB2Body(uint32_t bodySlot);
    void DestroyB2Body(uint32_t bodySlot);
    void CreateFixture(uint32_t shapeSlot);
    void DestroyFixture(uint32_t shapeSlot);
    bool WantsFixture(const ShapeRec& s) const;
    bool BuildLocalShape(ShapeRec& s, const ShapeDef& def) const;

    // Step phases.
    bool SweptCandidate(const BodyRec& b) const;
    void AddSwept(uint32_t bodySlot);
    void RemoveSwept(uint32_t bodySlot);
    uint32_t SweptLayerMask() const;
    void Classify();
    void ToSwept(uint32_t bodySlot);
    void ToBox2D(uint32_t bodySlot);
    void NonDynamicTriggerPass();
    void MarkStaticDirty(uint32_t bodySlot);
    void AllStaticDirty();
    void SweptStep(float dt);
    void SweepBody(uint32_t bodySlot, const SweptOwn& own, float dt);
    // A swept body touches a shape: renews the touch, or begins it with its Enter event.
    void TouchShape(BodyRec& b, uint32_t ownSlot, uint32_t otherSlot, bool trigger, b2Vec2 point,
                    b2Vec2 normalToOwn) {
        for (Touch& t : b.touching) {
            if (t.other.index == otherSlot) {
                t.seen = true;
                return;
            }
        }
        BeginTouch(b, ownSlot, otherSlot, trigger, point, normalToOwn);
    }
    void BeginTouch(BodyRec& b, uint32_t ownSlot, uint32_t otherSlot, bool trigger, b2Vec2 point,
                    b2Vec2 normalToOwn);
    void RetouchShape(BodyRec& b, uint32_t ownSlot, uint32_t otherSlot, b2Vec2 point, b2Vec2 normalToOwn);
    // The shapes within reach of centre (a square of that half-size), in sweepCandidates.
    void GatherSweepCandidates(SweepBox& box, b2Vec2 centre, float reach);
    // The shapes within reach of the path from `from` by d.
    void GatherAlong(SweepBox& box, b2Vec2 from, b2Vec2 d, float reach);
    void GatherBox(uint32_t mask, const b2AABB& box);
    // GatherSweepCandidates in place of the shapes along a path, keeping the triggers met; returns
    // the new index of `slot`.
    int GatherAround(SweepBox& box, b2Vec2 centre, float reach, uint32_t slot);
    // Adds a shape to sweepCandidates, kept in ascending slot order: the earliest hit wins, and of
    // hits at the same time (a ball on the seam of two bricks) the lowest shape id, whatever the
    // grid's or the tree's layout. A handful of shapes, mostly found in order: an insertion sort.
    void AddCandidate(const b2AABB& bounds, const Geom* geom, uint32_t slot, bool trigger) {
        sweepCandidates.push_back({bounds, geom, slot, trigger, false});
        Candidate* first = sweepCandidates.data();
        for (Candidate* at = first + sweepCandidates.size() - 1; at != first && (at - 1)->slot > slot; --at)
            std::swap(*at, *(at - 1));
    }
    bool CoverSweep(SweepBox& box, b2Vec2 centre, float reach);
    bool ClearOfSolids(b2Vec2 c, float r) const;
    float ClearDistance(b2Vec2 c, b2Vec2 d, float r);
    void PushOut(BodyRec& b, uint32_t ownSlot, SweepBox& box, b2Vec2& c, float r, b2Vec2& vel,
                 float remaining, int deepest, const Sweep& s);
    bool ShapesOverlap(uint32_t x, uint32_t y);

    // Static grid (StaticGrid.cpp).
    void SetGrid(b2Vec2 origin, b2Vec2 cell, int columns, int rows);
    // A shape's fixture, body type or transform changed: place it again before the next sweep.
    void GridChanged(uint32_t shapeSlot) {
        if (grid.active) grid.dirty.push_back(shapeSlot);
    }
    void GridBodyChanged(const BodyRec& b) {
        if (grid.active) grid.dirty.insert(grid.dirty.end(), b.shapes.begin(), b.shapes.end());
    }
    void GridPlaceDirty();
    void GridGather(const b2AABB& box, uint32_t mask);
};

}  // namespace Engine::Physics::Detail
