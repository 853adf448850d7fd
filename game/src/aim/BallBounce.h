// BallBounce.h — the bounce rules the ordinary ball, the multi-ball and the fireball share: the
// mirror reflection off a contact normal, the correction that keeps a reflected direction off flat
// and vertical paths, the full-speed rule of a flying ball, and the stuck-ball rule (a ball that
// keeps bouncing on one spot near the board's edge heads back to an earlier bounce point).
//
// Contract:
//   - Pure functions of their arguments, except FullSpeed, which draws from Random::Shared() when
//     the ball has stopped dead.
//   - The trail is each ball's own stack of bounce points; RecordBounce pushes to it and
//     EarlierBouncePoint pops from it.
#pragma once

#include <stack>
#include <vector>

#include "core/Engine.h"

namespace BallBounce {

// Edge box beyond which a ball that keeps bouncing on one spot is freed.
inline constexpr float EdgeX = 2.72f, EdgeTop = 3.32f, EdgeBottom = -3.52f;

// Which way a reflection that came out exactly flat (y = 0) is turned.
enum class FlatTurn {
    LeftDown,  // heading left: down; heading right: up
    LeftUp,    // heading left: up; heading right: down
};

// The bounce points of one ball, newest on top.
using Trail = std::stack<Engine::Vec3, std::vector<Engine::Vec3>>;

// The mirror image of the normalised lastVelocity off a surface of normal n (x and y).
Engine::Vec2 Reflect(Engine::Vec3 lastVelocity, Engine::Vec3 n);

// r corrected with limit l so that neither component is near 0 (not normalised): a component
// within l of 0 becomes ±l, a vertical r becomes ±1 in x, a flat one ±1 in y as `flat` says.
Engine::Vec2 CorrectDirection(Engine::Vec2 r, float l, FlatTurn flat);

// v at `speed`; a ball stopped dead gets a random direction (up to `speed` in each component,
// brought back to full speed the next frame).
Engine::Vec2 FullSpeed(Engine::Vec2 v, float speed);

// True when p lies on or beyond the edge box.
bool NearEdge(Engine::Vec3 p);

// Records a bounce at p: pushes it onto the trail and makes it the last bounce point. True when
// it stands at no angle from the previous one (the ball may be stuck).
bool RecordBounce(Engine::Vec3 p, Engine::Vec3& lastPosition, Trail& trail);

// The newest earlier bounce point that differs from lastPosition, popping the trail down to it
// (lastPosition itself when the trail runs out).
Engine::Vec3 EarlierBouncePoint(Engine::Vec3 lastPosition, Trail& trail);

}  // namespace BallBounce
