// FireBallShadow.h — the fireball's trigger: every brick that enters it is destroyed at once,
// whatever its count, until the fireball's ending animation makes it weak.
//
// Contract:
//   - Lives on the fireball's child "FireBallShadow", which carries its own static body on layer
//     PhysicsLayers::FireBallShadow (so it overlaps the brick layer while the fireball's solid body does not)
//     and a trigger circle; the child follows the fireball.
//   - Reacts only to colliders tagged "brick" with a BreakablePiece (a brick) on them or
//     their parents.
#pragma once

#include "core/Engine.h"

// The fireball's brick-destroying trigger.
class FireBallShadow : public Engine::Component {
public:
    // While set, touched bricks are left alone.
    void SetWeak(bool value) { _weak = value; }
    // True once the shadow is weak.
    bool Weak() const { return _weak; }

protected:
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

private:
    bool _weak = false;
};
