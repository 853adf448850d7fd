// SpecialBallFloor.h — what the floor does with the power-up balls that reach it: a multi-ball
// rests there (and goes 0.15 s later), a fireball reflects off it. Ordinary balls stay with
// BaseControl.
//
// Contract:
//   - Catch(other, ballRestPosition, floorPosition) is the branch of the floor's trigger handler
//     for tags "multiball" and "fireball"; it returns true when it handled `other`, false for
//     any other tag (nothing happens). BaseControl::OnTriggerEnter2D calls it with its
//     BallRestPosition() and the floor's position.
//   - Until BaseControl calls it, the component form does the same job: put SpecialBallFloor on
//     the "Floor" object (beside BaseControl, whose BallRestPosition it reads). Use one form only.
#pragma once

#include "core/Engine.h"

// The floor's handling of multi-balls and fireballs.
class SpecialBallFloor : public Engine::Component {
public:
    // Rests a multi-ball / reflects a fireball; false (and nothing done) for other tags.
    static bool Catch(Engine::GameObject& other, Engine::Vec3 ballRestPosition, Engine::Vec3 floorPosition);

protected:
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
};
