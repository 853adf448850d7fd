// SweptStep.cpp — the two parts of a Step that Box2D does not do for us.
//
// Sections
//   1. Non-dynamic trigger pass: trigger overlaps between static and kinematic bodies, which Box2D
//      never pairs (it only pairs bodies when one of them is dynamic).
//   2. Swept-circle path: the many small dynamic circles (balls) that never collide with one
//      another. Each is moved by continuous collision against the Box2D world: one broad-phase
//      query per body with a box that covers every direction it can take this step, then up to
//      MaxHits rounds of "earliest time of impact, advance, reflect" with the remaining time.
//      Trigger overlaps are found along the whole path travelled, so a fast ball never skips a
//      thin trigger. Kept out of Box2D's tree, these bodies cost nothing in its broad phase, whose
//      pair search otherwise grows with the square of their number.
//      A body found overlapping solid shapes (a row moved down onto it, a body put inside a brick) is
//      first put clear of all of them at once, by the shortest way found, without spending any of
//      the step's time; each shape it was pushed out of reports a fresh CollisionEnter.
#include <algorithm>
#include <cmath>

#include "physics/internal/WorldImpl.h"

namespace Engine::Physics::Detail {

namespace {

// A swept body is placed this far off a surface it hit, so that the next round starts clear of it.
constexpr float Skin = 1e-4f;
// Overlap deeper than this at the start of a round is pushed out (a kinematic moved into the ball,
// or a teleport); shallower contact counts as touching.
constexpr float StartSlop = 2e-4f;
// Bounces per body per step; the rest of the step is dropped if a body is still boxed in.
constexpr int MaxHits = 4;
// A ball this little inside a shape is not inside it when looking for the way out of an overlap.
constexpr float ClearTolerance = 1e-5f;
// The shapes a ball may meet are those whose bounds reach within this of its sweep box.
constexpr float GatherMargin = 1e-3f;

// A shape whose bounds stay further than a ball's radius from its path this round can neither be
// hit nor overlap the ball, and its sweep is skipped. The margin lies far beyond the rounding of the
// sweep itself (a few float steps of the coordinates; the relative part keeps that true far out),
// so skipping changes no result.
constexpr float CullMargin = 1e-3f;
constexpr float CullRelative = 1e-5f;

// The box a circle of radius r covers moving from p by d, grown by the margin above.
b2AABB PathBox(b2Vec2 p, b2Vec2 d, float r) {
    const b2Vec2 q = p + d;
    const float grow =
        r + CullMargin + CullRelative * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(q.x) + std::fabs(q.y));
    b2AABB box;
    box.lowerBound = b2Min(p, q) - b2Vec2(grow, grow);
    box.upperBound = b2Max(p, q) + b2Vec2(grow, grow);
    return box;
}

class CollectShapes : public b2QueryCallback {
public:
    explicit CollectShapes(std::vector<uint32_t>& out) : _out(out) {}
    bool ReportFixture(b2Fixture* f) override {
        _out.push_back(uint32_t(f->GetUserData().pointer));
        return true;
    }

private:
    std::vector<uint32_t>& _out;
};

// Gathers the shapes a swept body may meet: enabled, on a layer it collides with.
class SweptCollector : public b2QueryCallback {
public:
    SweptCollector(WorldState& w, uint32_t mask, const b2AABB& box) : _w(w), _mask(mask), _box(box) {}
    bool ReportFixture(b2Fixture* f) override {
        auto slot = uint32_t(f->GetUserData().pointer);
        if (_w.grid.active && _w.grid.entries[slot].place != StaticGrid::Place::Tree)
            return true;  // on the grid
        const ShapeRec& s = _w.shapes[slot];
        const BodyRec& b = _w.bodies[s.body];
        if (!((_mask >> b.layer) & 1u) || !b.enabled) return true;
        const Geom& g = _w.WorldGeom(slot);
        // The tree's boxes are fattened; what a ball sees must not depend on by how much.
        const b2AABB bounds = GeomBounds(g);
        if (!b2TestOverlap(bounds, _box)) return true;
        _w.AddCandidate(bounds, &g, slot, s.def.isTrigger);
        return true;
    }

private:
    WorldState& _w;
    uint32_t _mask;
    b2AABB _box;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. Non-dynamic trigger pass
// ---------------------------------------------------------------------------------------------

bool WorldState::ShapesOverlap(uint32_t x, uint32_t y) {
    return GeomOverlap(WorldGeom(x), WorldGeom(y), 1e-4f);
}

void WorldState::MarkStaticDirty(uint32_t bodySlot) {
    const BodyRec& b = bodies[bodySlot];
    if (b.type != BodyType::Static) return;
    dirtyStatic.insert(dirtyStatic.end(), b.shapes.begin(), b.shapes.end());
}

void WorldState::AllStaticDirty() {
    for (uint32_t i = 1; i < bodies.size(); ++i) {
        if (bodies[i].alive) MarkStaticDirty(i);
    }
}

namespace {

void SortUnique(std::vector<WorldState::FoundPair>& found) {
    using F = WorldState::FoundPair;
    std::sort(found.begin(), found.end(), [](const F& a, const F& b) { return a.key < b.key; });
    found.erase(
        std::unique(found.begin(), found.end(), [](const F& a, const F& b) { return a.key == b.key; }),
        found.end());
}

bool Contains(const std::vector<WorldState::FoundPair>& found, uint64_t key) {
    auto it = std::lower_bound(found.begin(), found.end(), key,
                               [](const WorldState::FoundPair& f, uint64_t k) { return f.key < k; });
    return it != found.end() && it->key == key;
}

}  // namespace

void WorldState::NonDynamicTriggerPass() {
    CollectShapes collect(candidates);
    auto usable = [&](uint32_t slot) {
        const ShapeRec& s = shapes[slot];
        return s.alive && s.fixture && bodies[s.body].enabled;
    };
    auto enter = [&](const FoundPair& f, bool staticPair) {
        PairInfo p = MakePair(f.x, f.y, true);
        p.owner = PairInfo::Custom;
        p.staticPair = staticPair;
        pairs.emplace(f.key, p);
        EmitEnter(p, WorldGeom(p.shapeA.index).center, b2Vec2(0, 0));
    };

    // Pairs with a kinematic body: everything is re-tested every step, since kinematics move.
    bool anyKinematicPair = std::any_of(pairs.begin(), pairs.end(), [](const auto& kv) {
        return kv.second.owner == PairInfo::Custom && !kv.second.staticPair;
    });
    if (kinematicBodies > 0 || anyKinematicPair) {
        foundPairs.clear();
        for (uint32_t t : nonDynamicTriggers) {
            if (!usable(t) || !shapes[t].def.isTrigger) continue;
            const BodyRec& bt = bodies[shapes[t].body];
            if (bt.type == BodyType::Dynamic) continue;
            candidates.clear();
            world.QueryAABB(&collect, GeomBounds(WorldGeom(t)));
            for (uint32_t o : candidates) {
                const ShapeRec& so = shapes[o];
                const BodyRec& bo = bodies[so.body];
                if (so.body == shapes[t].body || bo.type == BodyType::Dynamic || !bo.enabled) continue;
                if (bt.type == BodyType::Static && bo.type == BodyType::Static) continue;
                if (!Collide(bt.layer, bo.layer) || !ShapesOverlap(t, o)) continue;
                foundPairs.push_back({PairKey(t, o), t, o});
            }
        }
        SortUnique(foundPairs);
        for (auto it = pairs.begin(); it != pairs.end();) {
            const PairInfo& p = it->second;
            if (p.owner == PairInfo::Custom && !p.staticPair && !Contains(foundPairs, it->first)) {
                EmitExit(p);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
        for (const FoundPair& f : foundPairs) {
            if (!pairs.count(f.key)) enter(f, false);
        }
    }

    // Pairs of two static bodies: only those of shapes that changed since the last pass.
    if (dirtyStatic.empty()) return;
    std::sort(dirtyStatic.begin(), dirtyStatic.end());
    dirtyStatic.erase(std::unique(dirtyStatic.begin(), dirtyStatic.end()), dirtyStatic.end());
    foundPairs.clear();
    for (uint32_t d : dirtyStatic) {
        if (!usable(d) || bodies[shapes[d].body].type != BodyType::Static) continue;
        const ShapeRec& sd = shapes[d];
        candidates.clear();
        world.QueryAABB(&collect, GeomBounds(WorldGeom(d)));
        for (uint32_t o : candidates) {
            const ShapeRec& so = shapes[o];
            const BodyRec& bo = bodies[so.body];
            if (so.body == sd.body || bo.type != BodyType::Static || !bo.enabled) continue;
            if (!sd.def.isTrigger && !so.def.isTrigger) continue;
            if (!Collide(bodies[sd.body].layer, bo.layer) || !ShapesOverlap(d, o)) continue;
            foundPairs.push_back({PairKey(d, o), d, o});
        }
    }
    SortUnique(foundPairs);
    auto dirty = [&](uint32_t slot) {
        return std::binary_search(dirtyStatic.begin(), dirtyStatic.end(), slot);
    };
    for (auto it = pairs.begin(); it != pairs.end();) {
        const PairInfo& p = it->second;
        if (p.owner == PairInfo::Custom && p.staticPair && (dirty(p.shapeA.index) || dirty(p.shapeB.index)) &&
            !Contains(foundPairs, it->first)) {
            EmitExit(p);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    for (const FoundPair& f : foundPairs) {
        if (!pairs.count(f.key)) enter(f, true);
    }
    dirtyStatic.clear();
}

// ---------------------------------------------------------------------------------------------
// 2. Swept-circle path
// ---------------------------------------------------------------------------------------------

void WorldState::SweptStep(float dt) {
    stats.sweptQueries = 0;
    if (recheckTouches || sweptOwn.size() != swept.size()) {
        sweptOwn.resize(swept.size());
        for (size_t i = 0; i < swept.size(); ++i) {
            const BodyRec& b = bodies[swept[i]];
            SweptOwn& own = sweptOwn[i];
            own = SweptOwn{};
            if (b.shapes.empty()) continue;
            const ShapeRec& s = shapes[b.shapes[0]];
            own.shape = b.shapes[0];
            own.generation = s.generation;
            own.enabled = s.def.enabled;
            own.radius = s.circle.m_radius;
            own.offset = s.circle.m_p;
        }
    }
    for (size_t i = 0; i < swept.size(); ++i) {
        sweeping = &sweptOwn[i];
        SweepBody(swept[i], sweptOwn[i], dt);
    }
    sweeping = nullptr;
}

PairInfo WorldState::MakeSweptPair(const BodyRec& b, uint32_t ownSlot, uint32_t otherSlot,
                                   bool trigger) const {
    // The ball's own shape record is read by nothing else in its step: a pair that begins takes the
    // ball's side from the body record and SweptOwn, and reads only the other side's records.
    if (!sweeping || sweeping->shape != ownSlot) return MakePair(ownSlot, otherSlot, trigger);
    const ShapeRec& so = shapes[otherSlot];
    const BodyRec& bo = bodies[so.body];
    const int rOwn = BodyRank(b.type), rOther = BodyRank(bo.type);
    const bool ownFirst = rOwn != rOther ? rOwn > rOther : ownSlot < otherSlot;
    const ShapeId ownShape{ownSlot, sweeping->generation}, otherShape{otherSlot, so.generation};
    const BodyId ownBody{uint32_t(&b - bodies.data()), b.generation}, otherBody{so.body, bo.generation};
    PairInfo p;
    p.shapeA = ownFirst ? ownShape : otherShape;
    p.shapeB = ownFirst ? otherShape : ownShape;
    p.bodyA = ownFirst ? ownBody : otherBody;
    p.bodyB = ownFirst ? otherBody : ownBody;
    p.userDataA = ownFirst ? b.userData : bo.userData;
    p.userDataB = ownFirst ? bo.userData : b.userData;
    p.trigger = trigger;
    return p;
}

void WorldState::BeginTouch(BodyRec& b, uint32_t ownSlot, uint32_t otherSlot, bool trigger, b2Vec2 point,
                            b2Vec2 normalToOwn) {
    Touch t;
    t.other = ShapeHandle(otherSlot);
    t.otherEpoch = shapes[otherSlot].epoch;
    t.trigger = trigger;
    t.seen = true;
    t.info = MakeSweptPair(b, ownSlot, otherSlot, trigger);
    b.touching.push_back(t);
    bool ownIsA = t.info.shapeA.index == ownSlot;
    if (trigger) {
        EmitEnter(t.info, ownIsA ? point : WorldGeom(otherSlot).center, b2Vec2(0, 0));
    } else {
        EmitEnter(t.info, point, ownIsA ? normalToOwn : -normalToOwn);
    }
}

void WorldState::RetouchShape(BodyRec& b, uint32_t ownSlot, uint32_t otherSlot, b2Vec2 point,
                              b2Vec2 normalToOwn) {
    // A shape that moved into the ball struck it anew, even when the two were touching already.
    for (size_t i = 0; i < b.touching.size(); ++i) {
        if (b.touching[i].other.index == otherSlot) {
            EmitExit(b.touching[i].info);
            b.touching.erase(b.touching.begin() + long(i));
            break;
        }
    }
    TouchShape(b, ownSlot, otherSlot, false, point, normalToOwn);
}

void WorldState::GatherSweepCandidates(SweepBox& sweepBox, b2Vec2 centre, float reach) {
    // A hair wider than the reach, so that a shape at exactly the reach is never lost to rounding.
    const float wide = reach + GatherMargin;
    b2AABB box;
    box.lowerBound = centre - b2Vec2(wide, wide);
    box.upperBound = centre + b2Vec2(wide, wide);
    GatherBox(sweepBox.mask, box);
    sweepBox.centre = centre;
    sweepBox.reach = reach;
}

void WorldState::GatherAlong(SweepBox& sweepBox, b2Vec2 from, b2Vec2 d, float reach) {
    const float wide = reach + GatherMargin;
    const b2Vec2 to = from + d;
    b2AABB box;
    box.lowerBound = b2Min(from, to) - b2Vec2(wide, wide);
    box.upperBound = b2Max(from, to) + b2Vec2(wide, wide);
    GatherBox(sweepBox.mask, box);
    sweepBox.reach = -1;  // covers no square: a push gathers its own
}

void WorldState::GatherBox(uint32_t mask, const b2AABB& box) {
    sweepCandidates.clear();
    if (grid.active) GridGather(box, mask);
    if (!grid.active || grid.inTree > 0) {
        SweptCollector collector(*this, mask, box);
        world.QueryAABB(&collector, box);
    }
    ++stats.sweptQueries;
}

int WorldState::GatherAround(SweepBox& sweepBox, b2Vec2 centre, float reach, uint32_t slot) {
    // The triggers met so far this step stay met.
    doneTriggers.clear();
    for (const Candidate& k : sweepCandidates) {
        if (k.done) doneTriggers.push_back(k.slot);
    }
    GatherSweepCandidates(sweepBox, centre, reach);
    int index = -1;
    for (int i = 0; i < int(sweepCandidates.size()); ++i) {
        Candidate& k = sweepCandidates[size_t(i)];
        k.done = std::binary_search(doneTriggers.begin(), doneTriggers.end(), k.slot);
        if (k.slot == slot) index = i;
    }
    return index;
}

bool WorldState::CoverSweep(SweepBox& sweepBox, b2Vec2 centre, float reach) {
    b2Vec2 off = centre - sweepBox.centre;
    if (std::fabs(off.x) + reach <= sweepBox.reach && std::fabs(off.y) + reach <= sweepBox.reach)
        return false;
    GatherSweepCandidates(sweepBox, centre, reach);
    return true;
}

bool WorldState::ClearOfSolids(b2Vec2 c, float r) const {
    for (const Candidate& k : sweepCandidates) {
        b2Vec2 n(0, 0);
        if (!k.trigger && PointSeparation(*k.geom, c, &n) - r < -StartSlop) return false;
    }
    return true;
}

float WorldState::ClearDistance(b2Vec2 c, b2Vec2 d, float r) {
    // Leaves the shapes one after another along d: each convex shape is left once for good, so this
    // ends after at most one round per shape.
    passed.assign(sweepCandidates.size(), 0);
    float t = 0;
    for (size_t round = 0; round < sweepCandidates.size(); ++round) {
        const b2Vec2 p = c + t * d;
        int inside = -1;
        for (int i = 0; i < int(sweepCandidates.size()) && inside < 0; ++i) {
            const Candidate& k = sweepCandidates[i];
            b2Vec2 n(0, 0);
            if (!k.trigger && !passed[i] && PointSeparation(*k.geom, p, &n) - r < -ClearTolerance) inside = i;
        }
        if (inside < 0) break;
        passed[inside] = 1;
        t += ExitDistance(*sweepCandidates[inside].geom, p, d, r);
    }
    return t;
}

void WorldState::PushOut(BodyRec& b, uint32_t ownSlot, SweepBox& sweepBox, b2Vec2& c, float r, b2Vec2& vel,
                         float remaining, int deepest, const Sweep& s) {
    const uint32_t deepestSlot = sweepCandidates[deepest].slot;
    // The ball must see every shape around wherever the push puts it, and along the rest of its step.
    const float travel = r + vel.Length() * remaining + 0.01f;

    // Out of the deepest shape along its own normal, when that lands clear of everything: a single
    // brick moved onto the ball.
    const b2Vec2 n = s.normal;
    const b2Vec2 contact = c - s.separation * n;
    const b2Vec2 next = contact + Skin * n;
    CoverSweep(sweepBox, c, Skin - s.separation + travel);
    if (ClearOfSolids(next, r)) {
        RetouchShape(b, ownSlot, deepestSlot, contact - r * n, n);
        for (const Candidate& k : sweepCandidates) {
            b2Vec2 n2(0, 0);
            if (k.trigger || k.slot == deepestSlot) continue;
            if (PointSeparation(*k.geom, contact, &n2) - r <= b2_polygonRadius) {
                TouchShape(b, ownSlot, k.slot, false, contact - r * n2, n2);
            }
        }
        c = next;
        float vn = b2Dot(vel, n);
        if (vn < 0) vel -= 2.0f * vn * n;  // restitution 1, no friction
        return;
    }

    // Boxed in, say in the seam of two bricks that came down on it: out of one is into the other.
    // Take the shortest way out of all of them at once, trying the way out of each shape, every side
    // and every corner of each, and leaving any other shape that lies across that way.
    b2Vec2 way(0, 0);
    float distance = 0;
    for (int attempt = 0;; ++attempt) {
        overlaps.clear();
        pushDirections.clear();
        for (int i = 0; i < int(sweepCandidates.size()); ++i) {
            const Candidate& k = sweepCandidates[i];
            b2Vec2 out(0, 0);
            if (k.trigger || PointSeparation(*k.geom, c, &out) - r >= -StartSlop) continue;
            overlaps.push_back(i);
            pushDirections.push_back(out);
        }
        for (int o : overlaps) {
            const Geom& g = *sweepCandidates[o].geom;
            pushDirections.insert(pushDirections.end(), g.n, g.n + g.count);
            // Toward each corner too: the way into a notch where two shapes meet at a corner.
            for (int j = 0; j < g.count; ++j) {
                b2Vec2 toCorner = g.v[j] - c;
                if (toCorner.Normalize() > 1e-6f) pushDirections.push_back(toCorner);
            }
        }
        distance = b2_maxFloat;
        for (const b2Vec2& dir : pushDirections) {
            float t = ClearDistance(c, dir, r);
            if (t < distance) distance = t, way = dir;
        }
        // A push beyond the shapes gathered gathers them again and looks once more.
        if (pushDirections.empty() || attempt == 2 || !CoverSweep(sweepBox, c, distance + Skin + travel))
            break;
    }
    if (pushDirections.empty()) return;  // nothing deep enough to push out of after all
    c += (distance + Skin) * way;
    for (int o : overlaps) {
        const Candidate& k = sweepCandidates[o];
        b2Vec2 n2(0, 0);
        PointSeparation(*k.geom, c, &n2);
        RetouchShape(b, ownSlot, k.slot, c - r * n2, n2);
    }
    for (int i = 0; i < int(sweepCandidates.size()); ++i) {
        const Candidate& k = sweepCandidates[i];
        bool pushedFrom = std::find(overlaps.begin(), overlaps.end(), i) != overlaps.end();
        b2Vec2 n2(0, 0);
        if (k.trigger || pushedFrom) continue;
        if (PointSeparation(*k.geom, c, &n2) - r <= b2_polygonRadius) {
            TouchShape(b, ownSlot, k.slot, false, c - r * n2, n2);
        }
    }
    float vn = b2Dot(vel, way);
    if (vn < 0) vel -= 2.0f * vn * way;
}

void WorldState::SweepBody(uint32_t slot, const SweptOwn& own, float dt) {
    BodyRec& b = bodies[slot];
    if (!b.enabled) {
        b.hasMove = false;
        return;
    }
    const bool moving = b.hasMove;
    b2Vec2 vel = moving ? (1.0f / dt) * (b.moveTarget - b.pos) : b.vel;
    b.hasMove = false;
    if (!own.shape || !own.enabled) {  // nothing to collide with: plain motion
        if (!b.touching.empty()) EndSweptTouches(b);
        b.pos = moving ? b.moveTarget : b.pos + dt * vel;
        return;
    }
    const uint32_t ownSlot = own.shape;
    const uint32_t mask = table[b.layer];

    // Touches that can no longer hold (the other side is gone, disabled, switched between trigger
    // and solid, or its layer pair was switched off) end before anything new begins. Only a change
    // to the world since the last step can do that; otherwise every touch still holds.
    if (!recheckTouches) {
        for (Touch& t : b.touching) t.seen = false;
    }
    for (size_t i = 0; recheckTouches && i < b.touching.size();) {
        Touch& t = b.touching[i];
        const ShapeRec* o = GetShape(t.other);
        bool keep = o && o->fixture && o->def.enabled && o->epoch == t.otherEpoch &&
                    o->def.isTrigger == t.trigger && bodies[o->body].enabled &&
                    ((mask >> bodies[o->body].layer) & 1u);
        if (!keep) {
            EmitExit(t.info);
            b.touching.erase(b.touching.begin() + long(i));
            continue;
        }
        t.seen = false;
        ++i;
    }

    // A ball that never turned (most do not) needs no sine: these are b2Rot(0)'s exact values.
    b2Rot turn;
    if (b.angle == 0) {
        turn.s = b.angle, turn.c = 1;
    } else {
        turn.Set(b.angle);
    }
    const b2Vec2 offset = b2Mul(turn, own.offset);
    const float r = own.radius;
    b2Vec2 c = b.pos + offset;
    SweepBox sweepBox;
    sweepBox.mask = mask;
    // What the step may meet lies within `reach` of where it starts, whichever way it bounces. Most
    // balls meet nothing, though, and a straight path cannot reach the shapes off it (no sweep,
    // trigger or touch would find them), so only those along the path are gathered at first; the
    // first hit or overlap gathers all of them, as the step then goes on or pushes out.
    const b2Vec2 start = c;
    const b2Vec2 startVel = vel;
    // Needed only once the ball hits or is pushed: most balls never take the square root.
    auto reach = [&] { return r + startVel.Length() * dt + 0.01f; };
    GatherAlong(sweepBox, c, dt * vel, r + 0.01f);
    bool along = true;

    float remaining = dt;
    int hits = 0;
    int pushes = 0;
    while (!sweepCandidates.empty()) {
        if (along && hits > 0) {
            GatherAround(sweepBox, start, reach(), 0);
            along = false;
        }
        const b2Vec2 d = remaining * vel;
        const b2AABB path = PathBox(c, d, r);
        Sweep best;
        int bestIndex = -1;
        nearTriggers.clear();
        for (int i = 0; i < int(sweepCandidates.size()); ++i) {
            const Candidate& k = sweepCandidates[i];
            if (!b2TestOverlap(k.bounds, path)) continue;
            if (k.trigger) {
                if (!k.done) nearTriggers.push_back(i);
                continue;
            }
            Sweep s = SweepCircle(*k.geom, c, d, r, StartSlop);
            if (s.kind == Sweep::Start) {
                if (best.kind != Sweep::Start || s.separation < best.separation) best = s, bestIndex = i;
            } else if (s.kind == Sweep::Hit && best.kind != Sweep::Start) {
                if (best.kind == Sweep::None || s.t < best.t) best = s, bestIndex = i;
            }
        }
        const float tLimit = best.kind == Sweep::Hit ? best.t : (best.kind == Sweep::Start ? 0.0f : 1.0f);
        for (int i : nearTriggers) {
            Candidate& k = sweepCandidates[size_t(i)];
            Sweep s = SweepCircle(*k.geom, c, d, r, 0.0f);
            if (s.kind == Sweep::Start || (s.kind == Sweep::Hit && s.t <= tLimit)) {
                k.done = true;
                TouchShape(b, ownSlot, k.slot, true, s.kind == Sweep::Hit ? c + s.t * d : c, b2Vec2(0, 0));
            }
        }
        if (best.kind == Sweep::None) {
            c += d;
            remaining = 0;
            break;
        }
        if (best.kind == Sweep::Start) {
            if (along) {
                bestIndex = GatherAround(sweepBox, start, reach(), sweepCandidates[size_t(bestIndex)].slot);
                along = false;
            }
            PushOut(b, ownSlot, sweepBox, c, r, vel, remaining, bestIndex, best);
            // A push takes none of the step's time, and the first one of a step is no bounce: the
            // ball goes on for the whole rest of its step from where it was put.
            if (pushes++ > 0 && ++hits >= MaxHits) break;
            continue;
        }
        const b2Vec2 n = best.normal;
        const b2Vec2 contact = c + best.t * d;
        remaining *= 1.0f - best.t;
        TouchShape(b, ownSlot, sweepCandidates[bestIndex].slot, false, contact - r * n, n);
        // Everything else within Box2D's contact skin at the same instant begins too: a ball hitting
        // the seam between two bricks touches both, as Box2D reports it.
        const b2AABB skin = PathBox(contact, b2Vec2(0, 0), r + b2_polygonRadius);
        for (int i = 0; i < int(sweepCandidates.size()); ++i) {
            const Candidate& k = sweepCandidates[i];
            if (k.trigger || i == bestIndex || !b2TestOverlap(k.bounds, skin)) continue;
            b2Vec2 n2(0, 0);
            if (PointSeparation(*k.geom, contact, &n2) - r <= b2_polygonRadius) {
                TouchShape(b, ownSlot, k.slot, false, contact - r * n2, n2);
            }
        }
        c = contact + Skin * n;
        float vn = b2Dot(vel, n);
        if (vn < 0) vel -= 2.0f * vn * n;  // restitution 1, no friction
        if (++hits >= MaxHits || remaining <= 0) break;
    }
    if (sweepCandidates.empty()) c += remaining * vel;

    if (moving) {
        b.pos =
            hits == 0 && pushes == 0 ? b.moveTarget : c - offset;  // the body's own velocity stays as it was
    } else {
        b.pos = c - offset;
        b.vel = vel;
    }

    // Touches from earlier steps that were not renewed hold while the two are still in contact.
    for (size_t i = 0; i < b.touching.size();) {
        Touch& t = b.touching[i];
        if (!t.seen) {
            b2Vec2 n(0, 0);
            float sep = PointSeparation(WorldGeom(t.other.index), c, &n) - r;
            if (sep > (t.trigger ? 0.0f : b2_linearSlop)) {
                EmitExit(t.info);
                b.touching.erase(b.touching.begin() + long(i));
                continue;
            }
        }
        ++i;
    }
}

}  // namespace Engine::Physics::Detail
