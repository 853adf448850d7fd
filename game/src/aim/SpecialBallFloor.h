// SpecialBallFloor.h — what the floor does with the power-up balls that reach it: a multi-ball
// rests there (and goes 0.15 s later), a fireball reflects off it. Ordinary balls stay with
// BaseControl.
//
// Contract:
//   - Catch(other, ballRestPosition, floorPosition) is the branch of the floor's trigger handler
//     for tags "multiball" and "fireball"; it returns true when it handled `other`, false for
//     any other tag (nothing happens). BaseControl::OnTriggerEnter2D calls it with its
//     BallRestPosition() and the floor's position.
#pragma once

#include "core/Engine.h"

// The floor's handling of multi-balls and fireballs.
class SpecialBallFloor {
public:
    // Rests a multi-ball / reflects a fireball; false (and nothing done) for other tags.
    static bool Catch(Engine::GameObject& other, Engine::Vec3 ballRestPosition, Engine::Vec3 floorPosition);
};
