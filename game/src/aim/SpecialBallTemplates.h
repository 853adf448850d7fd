// SpecialBallTemplates.h — the object templates of the power-up balls: the multi-ball and the
// fireball (with its shadow child and its ending animation), and the physics layers they use.
//
// Contract:
//   - Each Make*Template() returns a fresh recipe; art is loaded when a template is cloned.
//   - Layers follow the fixed collision table set by GameResource: multi-balls on 17 (they hit
//     walls, floor and bricks, never balls, items or each other; the pair (17, 17) being off puts
//     them on the physics world's swept fast path), the fireball's solid body on 15 (walls and
//     floor only: it passes through bricks, items, balls and multi-balls), its shadow trigger on 16
//     (sees bricks, not balls).
//   - The fireball's Animator has the one-shot state "Fireball" (FireBallEndSeconds long): its
//     first event calls WeakFireball(), its last DestroyAfterAnimation().
#pragma once

#include "GameCore/PhysicsLayers.h"
#include "core/Engine.h"

// Radius of the multi-ball's and the fireball's circle colliders, world units.
inline constexpr float SpecialBallRadius = 0.09f;
// Radius of the fireball shadow's trigger, world units: a brick it touches goes.
inline constexpr float FireBallShadowRadius = 0.12f;
// Length of the fireball's ending animation, seconds.
inline constexpr float FireBallEndSeconds = 0.3f;

// One multi-ball: sprite "Scene/MultiBall", dynamic body, circle collider, tag "multiball".
Engine::Template MakeMultiBallTemplate();
// The fireball: sprite "Scene/FireBall", dynamic body, circle collider, tag "fireball", FireBall,
// the "Fireball" animation, and the child "FireBallShadow" (glow sprite, static body on layer 16,
// trigger circle, FireBallShadow).
Engine::Template MakeFireBallTemplate();
