// MultiBall.h — one of the ten extra balls a multi-ball item releases: flies at a fixed 8 units/s,
// reflects by the corrected rule (limit 0.2, a flat reflection to the left turns downward), takes
// one off a brick per contact, and rests 0.15 s on the floor before it goes. It is outside the
// player's ball count: never recalled, never counted, never collects items.
//
// Contract:
//   - Cloned from MakeMultiBallTemplate() (tag "multiball", layer PhysicsLayers::MultiBall); the spawner
//     either calls ShootTo(target) or sets the body's velocity directly (speed 8).
//   - RestOnBase(position) is called by the floor's trigger handler (CatchSpecialBall); the ball
//     then holds still at its own x on the floor and destroys itself 0.15 s later. Its collider
//     stays enabled.
//   - A multi-ball that falls below GameControl's FloorLimite (no floor caught it) is destroyed
//     at the end of that frame, so none is left flying under the board.
#pragma once

#include <vector>

#include "core/Engine.h"

// The multi-ball component.
class MultiBall : public Engine::Component {
public:
    // Flight speed, world units per second.
    static constexpr float Speed = 8.0f;
    // Smallest allowed component of a reflected direction.
    static constexpr float MinComponent = 0.2f;
    // Seconds a landed multi-ball rests before it is removed.
    static constexpr float RestTime = 0.15f;

    // Velocity = normalise((pDirection - position) in x and y) × Speed.
    void ShootTo(Engine::Vec3 pDirection);
    // Holds the ball on the floor (at its own x, position.y + half its sprite's height) and removes
    // it 0.15 s later; nothing is counted.
    void RestOnBase(Engine::Vec3 position);
    // Damage dealt to a brick per contact (1 at creation).
    int Hit() const { return _hit; }
    // Sets the damage per contact.
    void SetHit(int value) { _hit = value; }
    // _lastPosition - current position: the way back to the last bounce point.
    Engine::Vec3 GetDirection() const;
    // True while resting on the floor.
    bool IsResting() const { return _rest; }

    // The reflected direction r corrected with limit l so that neither component is near 0 (not
    // normalised); a flat r turns downward when it goes left (the fireball's rule too, l = 0.3).
    static Engine::Vec2 CorrectDirection(Engine::Vec2 r, float l);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

private:
    void Bounce(Engine::Vec3 n);
    Engine::Routine DestroyLater();

    Engine::Rigidbody2D* _rb = nullptr;     // own sibling
    Engine::SpriteRenderer* _sr = nullptr;  // own sibling
    int _hit = 1;
    bool _rest = false;
    Engine::Vec3 _lastPosition;
    Engine::Vec3 _lastFrameVelocity;
    std::vector<Engine::ContactPoint2D> _contacPoint;
    Engine::Vec3 _restPosition;
    bool _lost = false;
};
