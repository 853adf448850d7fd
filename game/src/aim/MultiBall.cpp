// MultiBall.cpp — flight at 8 units/s, the corrected reflection, the floor rest.
#include "aim/MultiBall.h"

#include "board/GameControl.h"
#include "platform/Random.h"

using namespace Engine;

void MultiBall::Awake() {
    _hit = 1;
    _rest = false;
    _contacPoint.reserve(2);
    _rb = GetComponent<Rigidbody2D>();
    _sr = GetComponent<SpriteRenderer>();
}

void MultiBall::Start() {
    _lastPosition = GetTransform().Position();
}

void MultiBall::ShootTo(Vec3 pDirection) {
    Vec3 p = GetTransform().Position();
    if (_rb) _rb->SetVelocity((pDirection - p).xy().Normalized() * Speed);
}

Vec3 MultiBall::GetDirection() const {
    return _lastPosition - GetTransform().Position();
}

void MultiBall::Update() {
    if (!_rb) return;
    if (_rest) {
        _rb->SetVelocity({});
        GetTransform().SetPosition(_restPosition);
        return;
    }
    Vec2 v = _rb->Velocity();
    _lastFrameVelocity = Vec3(v.x, v.y, 0);
    v = v.Normalized() * Speed;
    if (v == Vec2{}) {
        // Stopped dead: any direction; the next frame brings it back to full speed.
        Random& rnd = Random::Shared();
        v = Vec2(rnd.Range(-1.f, 1.f) * Speed, rnd.Range(-1.f, 1.f) * Speed);
    }
    _rb->SetVelocity(v);

    GameControl* gc = GameControl::instance.Get();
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
    float x;
    if (r.x == 0 && r.y < 0)
        x = -1;
    else if (r.x == 0 && r.y > 0)
        x = 1;
    else if (-l < r.x && r.x <= 0)
        x = -l;
    else if (0 <= r.x && r.x < l)
        x = l;
    else
        x = r.x;

    float y;
    if (r.y == 0 && x < 0)
        y = -1;
    else if (r.y == 0 && x > 0)
        y = 1;
    else if (-l < r.y && r.y <= 0)
        y = -l;
    else if (0 <= r.y && r.y < l)
        y = l;
    else
        y = r.y;
    return {x, y};
}

void MultiBall::Bounce(Vec3 n) {
    Vec3 u = _lastFrameVelocity.Normalized();
    Vec3 r = u - n * (2.f * Vec3::Dot(u, n));
    Vec2 c = CorrectDirection(r.xy(), MinComponent);
    if (_rb) _rb->SetVelocity(c.Normalized() * Speed);
}

void MultiBall::RestOnBase(Vec3 position) {
    if (_rest) return;
    _rest = true;
    float half = _sr ? _sr->GetBounds().size.y * 0.5f : 0.f;
    _restPosition = Vec3(GetTransform().Position().x, position.y + half, position.z);
    if (_rb) _rb->SetVelocity({});
    GetTransform().SetPosition(_restPosition);
    StartRoutine(DestroyLater());
}

Routine MultiBall::DestroyLater() {
    co_await WaitForSeconds{RestTime};
    Destroy(&GetGameObject());
}
