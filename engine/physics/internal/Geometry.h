// Geometry.h — private geometry of the physics module: world-space shapes, point separation, the
// swept-circle time of impact, ray casts against circles, and convex hulls. Exact geometry only:
// none of Box2D's polygon skin is added here.
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine::Physics::Detail {

// A shape in world space: a circle, or a convex polygon with counter-clockwise vertices and
// outward unit normals (normal i belongs to the edge from vertex i to vertex i + 1).
struct Geom {
    bool circle = false;
    b2Vec2 center{0, 0};  // circle centre, or polygon centroid
    float radius = 0;     // circle radius; 0 for polygons
    int count = 0;
    b2Vec2 v[b2_maxPolygonVertices];
    b2Vec2 n[b2_maxPolygonVertices];
};

// Transforms a local circle or polygon shape into world space.
inline void MakeWorldGeom(const b2Shape& shape, const b2Transform& xf, Geom& out) {
    if (shape.m_type == b2Shape::e_circle) {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        out.circle = true;
        out.center = b2Mul(xf, c.m_p);
        out.radius = c.m_radius;
        out.count = 0;
        return;
    }
    const auto& p = static_cast<const b2PolygonShape&>(shape);
    out.circle = false;
    out.radius = 0;
    out.count = p.m_count;
    out.center = b2Mul(xf, p.m_centroid);
    for (int i = 0; i < p.m_count; ++i) {
        out.v[i] = b2Mul(xf, p.m_vertices[i]);
        out.n[i] = b2Mul(xf.q, p.m_normals[i]);
    }
}

// World-space bounds of a geometry.
inline b2AABB GeomBounds(const Geom& g) {
    b2AABB box;
    if (g.circle) {
        box.lowerBound = g.center - b2Vec2(g.radius, g.radius);
        box.upperBound = g.center + b2Vec2(g.radius, g.radius);
        return box;
    }
    box.lowerBound = box.upperBound = g.v[0];
    for (int i = 1; i < g.count; ++i) {
        box.lowerBound = b2Min(box.lowerBound, g.v[i]);
        box.upperBound = b2Max(box.upperBound, g.v[i]);
    }
    return box;
}

// Signed distance from p to the surface of g (negative inside) and the outward unit normal of the
// closest feature, pointing toward p.
inline float PointSeparation(const Geom& g, b2Vec2 p, b2Vec2* normal) {
    if (g.circle) {
        b2Vec2 m = p - g.center;
        float len = m.Length();
        *normal = len > 1e-9f ? (1.0f / len) * m : b2Vec2(0, 1);
        return len - g.radius;
    }
    float maxS = -b2_maxFloat;
    int maxI = 0;
    for (int i = 0; i < g.count; ++i) {
        float s = b2Dot(g.n[i], p - g.v[i]);
        if (s > maxS) maxS = s, maxI = i;
    }
    if (maxS <= 0) {  // inside: the least deep face
        *normal = g.n[maxI];
        return maxS;
    }
    float best = b2_maxFloat;
    for (int i = 0; i < g.count; ++i) {
        if (b2Dot(g.n[i], p - g.v[i]) <= 0) continue;  // only faces that see p can be closest
        b2Vec2 a = g.v[i], b = g.v[i + 1 < g.count ? i + 1 : 0];
        b2Vec2 e = b - a;
        float u = b2Dot(p - a, e) / b2Dot(e, e);
        u = u < 0 ? 0 : (u > 1 ? 1 : u);
        b2Vec2 q = a + u * e;
        b2Vec2 m = p - q;
        float d2 = b2Dot(m, m);
        if (d2 < best) {
            best = d2;
            float len = std::sqrt(d2);
            *normal = len > 1e-9f ? (1.0f / len) * m : g.n[i];
        }
    }
    return std::sqrt(best);
}

// True when two shapes overlap by more than `tol`; shapes that merely touch (two bricks sharing an
// edge, a brick resting on the floor) do not.
inline bool GeomOverlap(const Geom& a, const Geom& b, float tol) {
    b2Vec2 n(0, 0);
    if (a.circle && b.circle) return b2Distance(a.center, b.center) < a.radius + b.radius - tol;
    if (a.circle) return PointSeparation(b, a.center, &n) < a.radius - tol;
    if (b.circle) return PointSeparation(a, b.center, &n) < b.radius - tol;
    auto separated = [tol](const Geom& p, const Geom& q) {
        for (int i = 0; i < p.count; ++i) {
            float least = b2_maxFloat;
            for (int j = 0; j < q.count; ++j) least = std::min(least, b2Dot(p.n[i], q.v[j] - p.v[i]));
            if (least >= -tol) return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

// How far a circle of radius r at p must travel along the unit direction d to leave g (0 when it
// does not overlap g). The shape grown by r is the union of the polygon, a band of width r over
// every edge and a disc of radius r at every corner; a line crosses its outline once on the way
// out, either on a moved-out edge (where it leaves) or on a corner disc, whose far side never lies
// beyond that point. So the answer is the largest of those crossings.
inline float ExitDistance(const Geom& g, b2Vec2 p, b2Vec2 d, float r) {
    auto farSide = [&](b2Vec2 centre, float radius) {
        b2Vec2 m = p - centre;
        float b = b2Dot(m, d);
        float disc = b * b - (b2Dot(m, m) - radius * radius);
        return disc < 0 ? 0.0f : -b + std::sqrt(disc);
    };
    if (g.circle) return std::max(0.0f, farSide(g.center, g.radius + r));
    float t = 0;
    for (int i = 0; i < g.count; ++i) {
        t = std::max(t, farSide(g.v[i], r));
        float dn = b2Dot(g.n[i], d);
        if (dn <= 1e-6f) continue;  // this edge's band is not left through its outer side
        float s = (r - b2Dot(g.n[i], p - g.v[i])) / dn;
        b2Vec2 a = g.v[i], e = g.v[i + 1 < g.count ? i + 1 : 0] - a;
        float u = b2Dot(p + s * d - a, e);
        if (u >= 0 && u <= b2Dot(e, e)) t = std::max(t, s);
    }
    return t;
}

// Outcome of sweeping a circle against one shape.
struct Sweep {
    enum Kind { None, Start, Hit } kind = None;
    float t = 0;           // Hit: fraction of the displacement at first touch
    b2Vec2 normal{0, 0};   // unit, from the shape toward the circle
    float separation = 0;  // Start: (negative) separation at the start position
};

// Sweeps a circle of radius r from p0 by displacement d against g. Start when it already overlaps
// deeper than `slop` at p0; Hit with the first touching fraction in [0, 1] when moving into g.
inline Sweep SweepCircle(const Geom& g, b2Vec2 p0, b2Vec2 d, float r, float slop) {
    Sweep out;
    b2Vec2 n0(0, 0);
    float sep = PointSeparation(g, p0, &n0) - r;
    if (sep < -slop) {
        out.kind = Sweep::Start;
        out.normal = n0;
        out.separation = sep;
        return out;
    }
    float dd = b2Dot(d, d);
    if (dd < 1e-14f) return out;
    // Fast reject: moving away from a feature we are beyond the reach of.
    if (sep > std::sqrt(dd)) return out;
    float best = 2.0f;
    b2Vec2 bestN(0, 0);
    auto vertexHit = [&](b2Vec2 c, float R) {
        b2Vec2 m = p0 - c;
        float b = b2Dot(m, d);
        if (b >= 0) return;  // not approaching
        float c2 = b2Dot(m, m) - R * R;
        float t;
        if (c2 <= 0) {
            t = 0;
        } else {
            float disc = b * b - dd * c2;
            if (disc < 0) return;
            t = (-b - std::sqrt(disc)) / dd;
        }
        if (t < best && t <= 1) {
            best = t;
            b2Vec2 q = m + t * d;
            float len = q.Length();
            bestN = len > 1e-9f ? (1.0f / len) * q : n0;
        }
    };
    if (g.circle) {
        vertexHit(g.center, r + g.radius);
    } else {
        for (int i = 0; i < g.count; ++i) {
            float dn = b2Dot(g.n[i], d);
            if (dn >= 0) continue;
            float s = b2Dot(g.n[i], p0 - g.v[i]) - r;
            if (s < -slop) continue;  // already past this face's plane: a vertex decides
            float t = (s > 0 ? s : 0) / -dn;
            if (t >= best || t > 1) continue;
            b2Vec2 a = g.v[i], b = g.v[i + 1 < g.count ? i + 1 : 0];
            b2Vec2 e = b - a;
            float u = b2Dot(p0 + t * d - a, e);
            if (u < 0 || u > b2Dot(e, e)) continue;
            best = t;
            bestN = g.n[i];
        }
        for (int i = 0; i < g.count; ++i) vertexHit(g.v[i], r);
    }
    if (best <= 1) {
        out.kind = Sweep::Hit;
        out.t = best;
        out.normal = bestN;
    }
    return out;
}

// First hit of the segment p1 -> p2 (fraction in [0, maxFraction]) with a circle; a circle
// containing p1 is not hit.
inline bool RayCircle(b2Vec2 c, float radius, b2Vec2 p1, b2Vec2 p2, float maxFraction, float* fraction,
                      b2Vec2* normal) {
    b2Vec2 s = p1 - c;
    float b = b2Dot(s, s) - radius * radius;
    if (b < 0) return false;
    b2Vec2 r = p2 - p1;
    float cc = b2Dot(s, r), rr = b2Dot(r, r);
    float sigma = cc * cc - rr * b;
    if (sigma < 0 || rr < b2_epsilon) return false;
    float a = -(cc + std::sqrt(sigma));
    if (a < 0 || a > maxFraction * rr) return false;
    *fraction = a / rr;
    *normal = s + *fraction * r;
    normal->Normalize();
    return true;
}

// Convex hull of a point cloud, counter-clockwise, with points closer than `weld` merged.
// Fewer than 3 points back means the outline is degenerate.
inline std::vector<b2Vec2> ConvexHull(const std::vector<b2Vec2>& in, float weld) {
    std::vector<b2Vec2> pts;
    for (const b2Vec2& p : in) {
        bool unique = true;
        for (const b2Vec2& q : pts) unique = unique && b2DistanceSquared(p, q) > weld * weld;
        if (unique) pts.push_back(p);
    }
    std::vector<b2Vec2> hull;
    if (pts.size() < 3) return hull;
    // Gift wrapping from the right-most, lowest point.
    size_t start = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        if (pts[i].x > pts[start].x || (pts[i].x == pts[start].x && pts[i].y < pts[start].y)) start = i;
    }
    size_t current = start;
    for (size_t guard = 0; guard <= pts.size(); ++guard) {
        hull.push_back(pts[current]);
        size_t next = current == 0 ? 1 : 0;
        for (size_t j = 0; j < pts.size(); ++j) {
            if (j == current || j == next) continue;
            b2Vec2 e1 = pts[next] - pts[current], e2 = pts[j] - pts[current];
            float c = b2Cross(e1, e2);
            if (c < 0 || (c == 0 && e2.LengthSquared() > e1.LengthSquared())) next = j;
        }
        current = next;
        if (current == start) break;
    }
    // Drop collinear points.
    std::vector<b2Vec2> out;
    for (size_t i = 0; i < hull.size(); ++i) {
        b2Vec2 a = hull[(i + hull.size() - 1) % hull.size()], b = hull[i], c = hull[(i + 1) % hull.size()];
        if (b2Cross(b - a, c - b) > 1e-7f) out.push_back(b);
    }
    return out;
}

// Signed area of a counter-clockwise polygon.
inline float PolygonArea(const std::vector<b2Vec2>& pts) {
    float a = 0;
    for (size_t i = 0; i < pts.size(); ++i) a += b2Cross(pts[i], pts[(i + 1) % pts.size()]);
    return 0.5f * a;
}

}  // namespace Engine::Physics::Detail
