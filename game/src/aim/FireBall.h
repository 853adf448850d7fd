// FireBall.h — the ball a fireball item shoots along the line of the ball that hit it: flies at a
// fixed 10 units/s, passes through bricks (its FireBallShadow child destroys every brick it
// touches), reflects off the walls and the floor (limit 0.3), never rests, and after 3 s of game
// time plays its "Fireball" animation, which weakens the shadow and then ends the fireball.
//
// Contract:
//   - Cloned from MakeFireBallTemplate() (tag "fireball", layer PhysicsLayers::FireBall, an Animator with
//     the state "Fireball", a child "FireBallShadow"); ShootTo() must follow the clone and starts
//     the 3 s timer.
//   - Bounce(n) is the corrected reflection. The floor's trigger handler (CatchSpecialBall) calls
//     BounceOffFloor(floor position); the fireball also reflects itself every frame it is below its
//     floor limit (the floor's top less its own radius) while heading down, so it never leaves the
//     board downward and never turns back into the floor.
//   - WeakFireball() and DestroyAfterAnimation() are the animation's events.
#pragma once

#include <vector>

#include "aim/BallBounce.h"
#include "core/Engine.h"

class FireBallShadow;

// The fireball component.
class FireBall : public Engine::Component {
public:
    // Flight speed, world units per second.
    static constexpr float Speed = 10.0f;
    // Smallest allowed component of a reflected direction.
    static constexpr float MinComponent = 0.3f;
    // Game-time seconds before the ending animation starts.
    static constexpr float LifeTime = 3.0f;
    // Edge box beyond which a fireball that keeps bouncing on one spot is freed.
    static constexpr float EdgeX = BallBounce::EdgeX, EdgeTop = BallBounce::EdgeTop,
                           EdgeBottom = BallBounce::EdgeBottom;

    // Velocity = normalise((pDirection - position) in x and y) × Speed; starts the 3 s timer.
    void ShootTo(Engine::Vec3 pDirection);
    // The corrected reflection off a surface of normal n, at full speed.
    void Bounce(Engine::Vec3 collisionNormal);
    // Reflects off the floor (normal: the normalised floor position) when heading down; a
    // fireball already on its way up is left alone, so it never flips back into the floor.
    void BounceOffFloor(Engine::Vec3 floorPosition);
    // Makes the shadow harmless (the ending animation's first event).
    void WeakFireball();
    // Destroys the fireball (the ending animation's last event).
    void DestroyAfterAnimation();
    // _lastPosition - current position.
    Engine::Vec3 GetDirection() const;
    // The y below which the fireball reflects itself off the floor (set before its first frame).
    float FloorLimite() const { return _floorLimite; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
    void OnDestroy() override;

private:
    Engine::Routine DestructionTimer();

    Engine::Rigidbody2D* _rb = nullptr;  // own sibling
    Engine::Vec3 _lastFrameVelocity;
    Engine::Vec3 _lastPosition;
    std::vector<Engine::ContactPoint2D> _contacPoint;
    Engine::Ref<Engine::GameObject> _floor;
    BallBounce::Trail _stackPosition;
    float _floorLimite = -1e9f;
    bool _angleZero = false;
    bool _timerStarted = false;
};
