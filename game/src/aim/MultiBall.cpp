// MultiBall.cpp — flight at 8 units/s, the corrected reflection, the floor rest.
#include "aim/MultiBall.h"

#include "aim/BallBounce.h"
#include "play/PlayBoard.h"

using namespace Engine;

void MultiBall::Awake() {
    _hit = 1;
    _rest = false;
    _contacPoint.reserve(2);
    _rb = GetComponent<Rigidbody2D>();
    _sr = GetComponent<SpriteRenderer>();
}

void MultiBall::Start() {
    // Gives GetDirection a reference point until the first bounce replaces it.
    _lastPosition = GetTransform().Position();
}

void MultiBall::ShootTo(Vec3 pDirection) {
    Vec3 p = GetTransform().Position();
    // Only the direction to the target counts, not its distance: an offset of (3, 4) becomes (0.6,
    // 0.8) × Speed.
    if (_rb) _rb->SetVelocity((pDirection - p).xy().Normalized() * Speed);
}

Vec3 MultiBall::GetDirection() const {
    return _lastPosition - GetTransform().Position();
}

void MultiBall::Update() {
    if (!_rb) return;
    // Pins a resting ball every frame, so physics cannot push it off its spot before DestroyLater
    // removes it.
    if (_rest) {
        _rb->SetVelocity({});
        GetTransform().SetPosition(_restPosition);
        return;
    }
    Vec2 v = _rb->Velocity();
    // Kept for Bounce, because the velocity read inside a collision callback may already be
    // changed by the solver.
    _lastFrameVelocity = Vec3(v.x, v.y, 0);
    _rb->SetVelocity(BallBounce::FullSpeed(v, Speed));

    PlayBoard* gc = PlayBoard::Current().Get();
    // _lost makes the ball request its destruction only once; without a board there is no floor
    // check.
    if (gc && !_lost && GetTransform().Position().y < gc->FloorLimite()) {
        _lost = true;
        Destroy(&GetGameObject());
    }
}

void MultiBall::OnCollisionEnter2D(const Collision2D& collision) {
    if (_rest) return;
    if (collision.GetContacts(_contacPoint) == 0) return;
    Vec2 n = _contacPoint[0].normal;
    Bounce(Vec3(n.x, n.y, 0));
    _lastPosition = GetTransform().Position();
}

Vec2 MultiBall::CorrectDirection(Vec2 r, float l) {
    return BallBounce::CorrectDirection(r, l, BallBounce::FlatTurn::LeftDown);
}

void MultiBall::Bounce(Vec3 n) {
    Vec2 c = CorrectDirection(BallBounce::Reflect(_lastFrameVelocity, n), MinComponent);
    if (_rb) _rb->SetVelocity(c.Normalized() * Speed);
}

void MultiBall::RestOnBase(Vec3 position) {
    // A repeated call must not move the ball or start a second DestroyLater.
    if (_rest) return;
    _rest = true;
    float half = _sr ? _sr->GetBounds().size.y * 0.5f : 0.f;
    // Keeps the landing x and lifts the centre by half the sprite: position.y -4 and height 0.4
    // give -3.8.
    _restPosition = Vec3(GetTransform().Position().x, position.y + half, position.z);
    if (_rb) _rb->SetVelocity({});
    GetTransform().SetPosition(_restPosition);
    StartRoutine(DestroyLater());
}

Routine MultiBall::DestroyLater() {
    co_await WaitForSeconds{RestTime};
    Destroy(&GetGameObject());
}
