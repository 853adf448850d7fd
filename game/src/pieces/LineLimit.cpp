#include "pieces/LineLimit.h"

using namespace Engine;

void LineLimit::Awake() {
    _contactBrick = false;
    _contactItem = false;
    _layerMaskBrick = GameCore::PhysicsLayers::BrickMask;
    _layerMaskItem = GameCore::PhysicsLayers::ItemMask;
    _timer = 0;
}

void LineLimit::FixedUpdate() {
    float step = Time::DeltaTime();
    _tempInterval = Interval;
    if (step > _tempInterval) _tempInterval = step;
    if (_timer > _tempInterval) {
        RaycastHit2D brick = Cast(_layerMaskBrick);
        if (brick) {
            if (!_contactBrick) StartRoutine(EnterBrickRoutine(&brick.collider->GetGameObject()));
        } else if (_contactBrick) {
            StartRoutine(LeaveBrickRoutine());
        }
        if (_checkItem) {
            RaycastHit2D item = Cast(_layerMaskItem);
            if (item) {
                if (!_contactItem) StartRoutine(EnterItemRoutine(&item.collider->GetGameObject()));
            } else {
                _contactItem = false;
            }
        }
        _timer = 0;
    }
    _timer += step;
}

RaycastHit2D LineLimit::Cast(int layerMask) const {
    // The sensor stands exactly on the left edge of column 0, and a ray that starts on a collider's
    // edge does not report it: start a hair to the left so that a lone brick in column 0 is seen.
    Vec3 p = GetTransform().Position();
    return Physics2D::Raycast(Vec2(p.x - EdgeSlack, p.y), Vec2(1, 0), RayLength + EdgeSlack, layerMask);
}

Routine LineLimit::EnterBrickRoutine(Ref<GameObject> brick) {
    co_await WaitForFixedUpdate{};
    // A brick broken during the wait is not reported; the line stays clear for the next check.
    if (!brick || brick->IsDestroyQueued()) co_return;
    _contactBrick = true;
    EnterBrick.Raise(brick.Get());
}

Routine LineLimit::LeaveBrickRoutine() {
    co_await WaitForFixedUpdate{};
    _contactBrick = false;
    LeaveBrick.Raise();
}

Routine LineLimit::EnterItemRoutine(Ref<GameObject> item) {
    co_await WaitForFixedUpdate{};
    if (!item || item->IsDestroyQueued()) co_return;
    _contactItem = true;
    EnterItem.Raise(item.Get());
}
