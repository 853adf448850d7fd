// FireBall.cpp — flight at 10 units/s, the corrected reflection with the stuck rule, the floor
// limit and the 3 s ending.
#include "aim/FireBall.h"
#include "SceneNames.h"

#include "aim/BallBounce.h"
#include "aim/FireBallShadow.h"
#include "play/PlayBoard.h"

using namespace Engine;

void FireBall::Awake() {
    _angleZero = false;
    _contacPoint.reserve(2);
    _rb = GetComponent<Rigidbody2D>();
}

void FireBall::Start() {
    GameObject* floor = Find(ObjectNames::Floor);
    _floor = floor;
    if (floor) {
        auto* fc = floor->GetComponentInParent<Collider2D>();
        float floorHalf = fc ? fc->GetBounds().size.y * 0.5f : 0.f;
        auto* own = GetComponent<Collider2D>();
        float ownHalf = own ? own->GetBounds().size.y * 0.5f : 0.f;
        _floorLimite = floor->GetTransform().Position().y + floorHalf - ownHalf;
    }
    _lastPosition = GetTransform().Position();
}

void FireBall::ShootTo(Vec3 pDirection) {
    Vec3 p = GetTransform().Position();
    if (_rb) _rb->SetVelocity((pDirection - p).xy().Normalized() * Speed);
    if (!_timerStarted) {
        _timerStarted = true;
        StartRoutine(DestructionTimer());
    }
}

Vec3 FireBall::GetDirection() const {
    return _lastPosition - GetTransform().Position();
}

void FireBall::Update() {
    if (!_rb) return;
    Vec2 v = _rb->Velocity();
    _lastFrameVelocity = Vec3(v.x, v.y, 0);
    _rb->SetVelocity(BallBounce::FullSpeed(v, Speed));

    Vec3 p = GetTransform().Position();
    if (GameObject* floor = _floor.Get(); floor && p.y < _floorLimite)
        BounceOffFloor(floor->GetTransform().Position());

    if (_angleZero) {
        _angleZero = false;
        if (BallBounce::NearEdge(p)) {
            Vec3 target = BallBounce::EarlierBouncePoint(_lastPosition, _stackPosition);
            // At the mode's ball speed; the next frame brings it back to 10.
            PlayBoard* gc = PlayBoard::Current().Get();
            float speed = gc ? gc->BallSpeed() : Speed;
            _rb->SetVelocity((target - p).xy().Normalized() * speed);
        }
    }
}

void FireBall::OnCollisionEnter2D(const Collision2D& collision) {
    if (collision.GetContacts(_contacPoint) == 0) return;
    Vec2 n = _contacPoint[0].normal;
    Bounce(Vec3(n.x, n.y, 0));
    _lastPosition = GetTransform().Position();
}

void FireBall::Bounce(Vec3 n) {
    Vec2 c = BallBounce::CorrectDirection(BallBounce::Reflect(_lastFrameVelocity, n), MinComponent,
                                          BallBounce::FlatTurn::LeftDown);
    _angleZero = BallBounce::RecordBounce(GetTransform().Position(), _lastPosition, _stackPosition);
    Vec2 v = c.Normalized() * Speed;
    if (_rb) _rb->SetVelocity(v);
    // The reflected direction holds for the rest of this frame's rules (the floor limit may
    // reflect again next frame if the fireball is still below it).
    _lastFrameVelocity = Vec3(v.x, v.y, 0);
}

void FireBall::BounceOffFloor(Vec3 floorPosition) {
    Vec2 v = _rb ? _rb->Velocity() : Vec2{};
    if (v.y >= 0) return;
    _lastFrameVelocity = Vec3(v.x, v.y, 0);
    Bounce(floorPosition.Normalized());
}

Routine FireBall::DestructionTimer() {
    co_await WaitForSeconds{LifeTime};
    if (auto* animator = GetComponent<Animator>(); animator && animator->HasState("Fireball"))
        animator->Play("Fireball");
    else
        DestroyAfterAnimation();  // no ending animation: end at once rather than fly forever
}

void FireBall::WeakFireball() {
    if (auto* shadow = GetComponentInChildren<FireBallShadow>(true)) shadow->SetWeak(true);
}

void FireBall::DestroyAfterAnimation() {
    Destroy(&GetGameObject());
}

void FireBall::OnDestroy() {
    while (!_stackPosition.empty()) _stackPosition.pop();
}
