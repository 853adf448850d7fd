// BallControl.cpp — flight at constant speed, the corrected reflection, the stuck-ball rule, the
// floor rest and the recall's Bezier path.
#include "aim/BallControl.h"

#include "aim/BallBounce.h"
#include "platform/Random.h"
#include "play/PlayBoard.h"

using namespace Engine;

void BallControl::Awake() {
    _moveToBase = false;
    _rest = false;
    _angleZero = false;
    _hitNumber = 1;
    _step = 0;
    _contacPoint.reserve(2);
    _sr = GetComponent<SpriteRenderer>();
    _rb = GetComponent<Rigidbody2D>();
    _cc = GetComponent<CircleCollider2D>();
    _ballHalfSize = _sr ? _sr->GetBounds().size.y * 0.5f : 0.f;
}

void BallControl::Start() {
    Vec3 p = GetTransform().Position();
    _stackPosition.push(p);
    _lastPosition = p;
}

float BallControl::Speed() const {
    return _gameControl ? _gameControl->BallSpeed() : 0.f;
}

Vec2 BallControl::Velocity() const {
    return _rb ? _rb->Velocity() : Vec2{};
}

void BallControl::SetVelocity(Vec2 v) {
    if (_rb) _rb->SetVelocity(v);
}

void BallControl::ShootTo(Vec3 pDirection, PlayBoard* instance, SpritePtr reward) {
    _gameControl = instance;
    if (!instance) return;
    if (instance->IsRewarded() && reward && _sr) _sr->SetSprite(std::move(reward));
    Vec3 p = GetTransform().Position();
    SetVelocity((pDirection - p).xy().Normalized() * instance->BallSpeed());
}

Vec3 BallControl::GetDirection() const {
    return _lastPosition - GetTransform().Position();
}

void BallControl::Update() {
    if (!_gameControl) return;
    if (_rest) {
        SetVelocity({});
        GetTransform().SetPosition(_ballRestPosition);
        return;
    }
    if (_moveToBase) {
        if (_step < int(_points.size())) {
            Vec3 target = _points[size_t(_step)];
            if (_rb) _rb->MovePosition(target.xy());
            _direction = target.xy();
            ++_step;
        }
        _moveToBase = _step < int(_points.size());
        return;
    }
}

// The flight rules run once per fixed step, right before the physics step they steer: a turn
// then plays the same whatever the frame rate or the play speed.
void BallControl::FixedUpdate() {
    if (!_gameControl || _rest || _moveToBase) return;

    float speed = Speed();
    Vec2 v = Velocity();
    _lastFrameVelocity = Vec3(v.x, v.y, 0);
    v = v.Normalized() * speed;
    SetVelocity(v);

    Vec3 p = GetTransform().Position();
    if (p.y < _gameControl->FloorLimite() && !_lost) {
        // Lost under the floor: gone at the end of the frame and never counted.
        _lost = true;
        Destroy(&GetGameObject());
    }

    if (v == Vec2{}) {
        Random& rnd = Random::Shared();
        float a = rnd.Range(-1.f, 1.f);
        float b = rnd.Range(-1.f, 1.f);
        v = Vec2(a, b).Normalized() * speed;
        SetVelocity(v);
    }

    if (_angleZero) {
        _angleZero = false;
        if (BallBounce::NearEdge(p)) {
            // Bouncing on one spot near the edge: head back to the newest earlier bounce point
            // that differs from the last one.
            Vec3 target = BallBounce::EarlierBouncePoint(_lastPosition, _stackPosition);
            SetVelocity((target - p).xy().Normalized() * speed);
        }
    }
}

void BallControl::OnCollisionEnter2D(const Collision2D& collision) {
    if (_moveToBase || _rest) return;
    if (collision.GetContacts(_contacPoint) == 0) return;
    Vec2 n = _contacPoint[0].normal;
    Bounce(Vec3(n.x, n.y, 0));
}

Vec2 BallControl::CorrectDirection(Vec2 r) {
    return BallBounce::CorrectDirection(r, MinComponent, BallBounce::FlatTurn::LeftUp);
}

void BallControl::Bounce(Vec3 n) {
    Vec2 c = CorrectDirection(BallBounce::Reflect(_lastFrameVelocity, n));
    _angleZero = BallBounce::RecordBounce(GetTransform().Position(), _lastPosition, _stackPosition);
    SetVelocity(c.Normalized() * Speed());
}

void BallControl::RestOnBase(Vec3 position) {
    if (_rest) return;  // counted once
    _rest = true;
    _moveToBase = false;
    if (_cc) _cc->SetEnabled(false);
    _ballRestPosition = Vec3(GetTransform().Position().x, position.y + _ballHalfSize, position.z);
    StartRoutine(DestroyObject());
}

Routine BallControl::DestroyObject() {
    while (!_stackPosition.empty()) _stackPosition.pop();
    if (_gameControl) _gameControl->SetBallReturned(_gameControl->BallReturned() + 1);
    co_await WaitForSeconds{RestTime};
    Destroy(&GetGameObject());
}

void BallControl::ReturnToBase(Vec3 basePosition) {
    Vec3 p = GetTransform().Position();
    _points = CalculateCubicBezierPoint(p, p, Vec3(p.x * 0.5f, p.y, 0), basePosition, ReturnSegments);
    _step = 0;
    _moveToBase = true;
}

std::vector<Vec3> BallControl::CalculateCubicBezierPoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, int segment) {
    // A random hold so that recalled balls set off at different moments.
    int k = Random::Shared().Range(5, 13);
    int h = k + 5;
    int n = h + segment;
    Vec3 here = GetTransform().Position();
    std::vector<Vec3> out;
    out.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        if (i < h) {
            out.push_back(here);
            continue;
        }
        float t = float(i) / float(n);
        float s = 1.f - t;
        out.push_back(p0 * (s * s * s) + p1 * (3.f * s * s * t) + p2 * (3.f * s * t * t) + p3 * (t * t * t));
    }
    return out;
}
