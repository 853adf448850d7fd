// ItemControl.cpp — an item cell configured from the item table: its kind, counts and trigger,
// the spin of counting items, the one-row scroll and its removal.
#include "pieces/ItemControl.h"

#include <algorithm>

#include "board/GameControl.h"
#include "pieces/ScrollStep.h"

using namespace Engine;

void ItemControl::Awake() {
    _audioIndex = 0;
    _rotate = 0;
    _colisionCount = 0;
    _scroll = false;
    _boxCollider2D = GetComponent<BoxCollider2D>();
    _sprRendeder = GetComponent<SpriteRenderer>();
}

void ItemControl::SetData(Ref<GameControl> instance, int id, int row, int col) {
    _gameControl = instance;
    _itemId = id;
    _row = row;
    _col = col;
    SetItemType();
    // The trigger is sized at once, so a sensor line checking before our first frame sees the
    // same cell as afterwards.
    SetUpCollider();
}

void ItemControl::SetItemType() {
    const GameCore::ItemRow* s = GameCore::ItemById(_itemId);
    if (!s) return;
    _type = s->kind;
    _numBalls = s->numBalls;
    _laserBeamCount = s->laserBeamCount;
    _orientation = s->orientation;
    _audioIndex = s->audioIndex;
}

void ItemControl::Start() {
    _boxCollider2D = GetComponent<BoxCollider2D>();
    _sprRendeder = GetComponent<SpriteRenderer>();
    SetUpCollider();
}

void ItemControl::SetUpCollider() {
    const GameCore::ItemRow* row = GameCore::ItemById(_itemId);
    if (!_boxCollider2D || !row) return;
    const GameCore::ItemBox& box = GameCore::ColliderBoxOf(*row);
    _boxCollider2D->SetOffset(Vec2(box.offsetX, box.offsetY));
    _boxCollider2D->SetSize(Vec2(box.width, box.height));
}

void ItemControl::FixedUpdate() {
    // Extra-ball and power-ball items of two balls or more spin; a power-ball item stops at its
    // last angle once it is down to one charge.
    if (_numBalls >= 2 && (_type == ItemType::ExtraBall || _type == ItemType::PowerBall)) {
        GetTransform().SetRotation(_rotate);
        _rotate += 3;
        if (_rotate > 359) _rotate = 0;
    }
}

void ItemControl::SetScroll(float seconds, Vec3 direction) {
    _scrollElapsedTime = 0;
    _scrollSeconds = seconds;
    _scrollDirection = direction;
    _scroll = true;
    _scrollStartingPos = GetTransform().Position();
}

void ItemControl::Update() {
    if (!_scroll) return;
    StepScroll(GetTransform(), _scrollElapsedTime, _scrollSeconds, _scrollStartingPos, _scrollDirection,
               _scroll);
}

void ItemControl::OnTriggerEnter2D(Collider2D& other) {
    // Only ordinary balls fire items; multi-balls and fireballs pass through.
    if (other.GetGameObject().CompareTag("ball")) ItemAction(&other);
}

void ItemControl::ManualTrigger() {
    _numBalls = 1;
    _laserBeamCount = 1;
    ItemAction(nullptr);
}

void ItemControl::ItemAction(Collider2D*) {
    // Until the power-ups exist every kind acts as a one-shot that simply goes.
    if (_colisionCount != 0) return;
    _colisionCount = 1;
    RemoveItem();
}

void ItemControl::RemoveItem(float delay) {
    if (_removed) return;
    _removed = true;
    if (GameControl* gc = _gameControl.Get()) gc->EraseMiniMapCell(_row, _col, false);
    Destroy(&GetGameObject(), delay);
}
