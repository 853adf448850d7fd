// BallControl.h — the ordinary ball: flies at the mode's constant speed, reflects by its own rule
// (with a correction that keeps it off flat and vertical paths), frees itself when it keeps
// bouncing on one spot near the edge, rests on the floor (counted once) and follows the recall's
// Bezier path back to the floor.
//
// Contract:
//   - Cloned by ShooterControl from its `ball` template (sprite, circle collider, dynamic body,
//     tag "ball", layer 9); ShootTo() must follow the clone.
//   - It destroys its own object: 0.15 s after landing (counted in GameControl's BallReturned),
//     or at the end of the frame in which it falls below GameControl's FloorLimite (not counted).
//   - Without a GameControl (never shot) it only holds still.
#pragma once

#include <vector>

#include "aim/BallBounce.h"
#include "core/Engine.h"

class PlayBoard;

// The ordinary ball component.
class BallControl : public Engine::Component {
public:
    // Edge box beyond which a ball that keeps bouncing on one spot is freed.
    static constexpr float EdgeX = BallBounce::EdgeX, EdgeTop = BallBounce::EdgeTop,
                           EdgeBottom = BallBounce::EdgeBottom;
    // Smallest allowed component of a reflected direction.
    static constexpr float MinComponent = 0.2f;
    // Seconds a landed ball rests before it is removed.
    static constexpr float RestTime = 0.15f;
    // Curve segments of the recall path (after the random hold).
    static constexpr int ReturnSegments = 15;

    // Launches toward the point pDirection at GameControl's BallSpeed; `reward` is the sprite of a
    // reward ball, used when GameControl's IsRewarded holds.
    void ShootTo(Engine::Vec3 pDirection, PlayBoard* instance, Engine::SpritePtr reward);
    // Damage dealt to a brick per contact (1 at creation).
    int HitNumber() const { return _hitNumber; }
    // Sets the damage per contact.
    void SetHitNumber(int value) { _hitNumber = value; }
    // The way back to the last bounce point: _lastPosition - current position.
    Engine::Vec3 GetDirection() const;
    // Holds the ball on the floor at its own x, counts it as returned and removes it 0.15 s later.
    void RestOnBase(Engine::Vec3 position);
    // Follows the recall path (a random hold, then 16 frames of a cubic Bezier) to basePosition.
    void ReturnToBase(Engine::Vec3 basePosition);

    // The reflected direction r corrected so that neither component is near 0 (not normalised).
    static Engine::Vec2 CorrectDirection(Engine::Vec2 r);
    // True while resting on the floor.
    bool IsResting() const { return _rest; }
    // True while following the recall path.
    bool IsMovingToBase() const { return _moveToBase; }
    // The recall path computed by the last ReturnToBase (one point per frame).
    const std::vector<Engine::Vec3>& ReturnPath() const { return _points; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

private:
    void Bounce(Engine::Vec3 collisionNormal);
    std::vector<Engine::Vec3> CalculateCubicBezierPoint(Engine::Vec3 p0, Engine::Vec3 p1, Engine::Vec3 p2,
                                                        Engine::Vec3 p3, int segment);
    Engine::Routine DestroyObject();
    float Speed() const;
    Engine::Vec2 Velocity() const;
    void SetVelocity(Engine::Vec2 v);

    Engine::Ref<PlayBoard> _gameControl;
    Engine::Rigidbody2D* _rb = nullptr;       // own sibling
    Engine::SpriteRenderer* _sr = nullptr;    // own sibling
    Engine::CircleCollider2D* _cc = nullptr;  // own sibling
    std::vector<Engine::Vec3> _points;
    Engine::Vec2 _direction;
    Engine::Vec3 _lastPosition;
    BallBounce::Trail _stackPosition;
    bool _rest = false;
    bool _angleZero = false;
    bool _moveToBase = false;
    int _hitNumber = 1;
    int _step = 0;
    float _ballHalfSize = 0;
    Engine::Vec3 _ballRestPosition;
    Engine::Vec3 _lastFrameVelocity;
    std::vector<Engine::ContactPoint2D> _contacPoint;
    bool _lost = false;  // fell below the floor limit: destroyed at the end of this frame
};
