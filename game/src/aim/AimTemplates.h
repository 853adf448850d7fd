// AimTemplates.h — the object templates of aiming and balls (launcher, ball, preview segment, the
// two aim markers) and the set-up of the play scene's "Floor" object.
//
// Contract:
//   - Each Make*Template() returns a fresh recipe; cloning it builds the object with its sprite,
//     collider, body, tag, layer and component. Templates load their art from the resource folder
//     when cloned, not when made, so making them needs no resources.
//   - SetUpFloor(floor) is called once by the scene builder on the object named "Floor", already
//     placed (centre at y -4.28125 for the standard layout). It adds the floor sprite ("Scene/Floor",
//     material with "_HsvBright" = 1), a box collider the size of the sprite as a trigger, layer 8,
//     and a BaseControl whose templates are set from the functions below. Call it before the
//     scene's Awake pass (i.e. from the scene builder); call it once per floor.
//   - The ball template uses layer 9 and the tag "ball"; the launcher the tag "shooter" with a
//     world-space counter text child. Layer collision switches are the scene's business.
#pragma once

#include "core/Engine.h"

// The launcher: sprite "Scene/Launcher", ShooterControl with its ball template, tag "shooter", and
// a child "TextCounter" with a world-space text showing "x" and the balls in store.
Engine::Template MakeShooterTemplate();
// The ordinary ball: sprite "ball" (0.18 units), dynamic body without gravity, circle collider of
// radius 0.09 on layer 9, tag "ball", BallControl.
Engine::Template MakeBallTemplate();
// One dashed preview segment: a tiled "Scene/AimDots" sprite (pivot at its left end, size set by
// BaseControl) with LineTargetScroll; half scale, as BaseControl's segment lengths expect.
Engine::Template MakeMiniBallTemplate();
// The marker at the launch point while aiming ("Scene/SpotLaunch").
Engine::Template MakeShooterSpot0Template();
// The marker at the preview's first hit point ("Scene/SpotHit").
Engine::Template MakeShooterSpot1Template();
// Makes `floor` the aiming base: sprite, trigger box collider on layer 8 and BaseControl.
void SetUpFloor(Engine::GameObject& floor);

// Radius of the ordinary ball's circle collider, world units.
inline constexpr float BallRadius = 0.09f;
// Drawn size of the ordinary ball's sprite, world units.
inline constexpr float BallSpriteSize = 0.18f;
