// BallBounce.cpp — reflection, correction, full speed and the stuck-ball rule of the balls.
#include "aim/BallBounce.h"

#include "platform/Random.h"

using namespace Engine;

namespace BallBounce {

namespace {

// A component closer to zero than `l` pushed out to ±l (zero itself to −l); others unchanged.
float AtLeast(float c, float l) {
    if (-l < c && c <= 0) return -l;
    if (0 <= c && c < l) return l;
    return c;
}

}  // namespace

// Only the direction of lastVelocity counts, and n must be unit length for a true mirror: (3, -4)
// off (0, 1) gives (0.6, 0.8).
Vec2 Reflect(Vec3 lastVelocity, Vec3 n) {
    Vec3 u = lastVelocity.Normalized();
    Vec3 r = u - n * (2.f * Vec3::Dot(u, n));
    return r.xy();
}

Vec2 CorrectDirection(Vec2 r, float l, FlatTurn flat) {
    float x;
    if (r.x == 0 && r.y < 0)
        x = -1;
    else if (r.x == 0 && r.y > 0)
        x = 1;
    else
        x = AtLeast(r.x, l);

    const float flatLeft = flat == FlatTurn::LeftDown ? -1.f : 1.f;
    float y;
    if (r.y == 0 && x < 0)
        y = flatLeft;
    else if (r.y == 0 && x > 0)
        y = -flatLeft;
    else
        y = AtLeast(r.y, l);
    return {x, y};
}

Vec2 FullSpeed(Vec2 v, float speed) {
    v = v.Normalized() * speed;
    if (v == Vec2{}) {
        // Stopped dead: any direction; the next frame brings it back to full speed.
        Random& rnd = Random::Shared();
        v = Vec2(rnd.Range(-1.f, 1.f) * speed, rnd.Range(-1.f, 1.f) * speed);
    }
    return v;
}

bool NearEdge(Vec3 p) {
    return p.x >= EdgeX || p.x <= -EdgeX || p.y >= EdgeTop || p.y <= EdgeBottom;
}

bool RecordBounce(Vec3 p, Vec3& lastPosition, Trail& trail) {
    // Measured before lastPosition is overwritten, or p would be compared with itself.
    const bool angleZero = Vec3::Angle(lastPosition, p) == 0.f;
    lastPosition = p;
    trail.push(p);
    return angleZero;
}

Vec3 EarlierBouncePoint(Vec3 lastPosition, Trail& trail) {
    Vec3 target = lastPosition;
    // Skips repeats of the last bounce: trail A, B, B with last B returns A and leaves the trail
    // empty.
    while (!trail.empty() && target == lastPosition) {
        target = trail.top();
        trail.pop();
    }
    return target;
}

}  // namespace BallBounce
