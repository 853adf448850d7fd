#include "pieces/ItemControl.h"

#include "pieces/ScrollStep.h"

#include <algorithm>

#include "board/GameControl.h"

using namespace Engine;

namespace {

// One row of the item id table: kind, balls, laser shots, orientation, sound index.
struct ItemSetting {
    ItemControl::ItemType type;
    int numBalls;
    int laserBeamCount;
    int orientation;
    int audioIndex;
};

using T = ItemControl::ItemType;
constexpr ItemSetting ItemSettings[17] = {
    {T::ExtraBall, 1, 0, 0, 3},  {T::ExtraBall, 2, 0, 0, 3}, {T::ExtraBall, 3, 0, 0, 3},
    {T::ExtraBall, 4, 0, 0, 3},  {T::PowerBall, 1, 0, 0, 4}, {T::PowerBall, 2, 0, 0, 4},
    {T::PowerBall, 3, 0, 0, 4},  {T::PowerBall, 4, 0, 0, 4}, {T::PowerBall, 5, 0, 0, 4},
    {T::FireBall, 0, 0, 0, 1},   {T::BlowUp, 0, 0, 0, 2},    {T::TemporaryFloorBounce, 0, 0, 0, 6},
    {T::MultiBalls, 0, 0, 0, 0}, {T::LaserBeam, 0, 5, 1, 0}, {T::LaserBeam, 0, 5, 2, 0},
    {T::LaserBeam, 0, 5, 3, 0},  {T::ExtraBall, 5, 0, 0, 3},
};

bool ValidId(int id) {
    return id >= 1 && id <= 17;
}

}  // namespace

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
    if (!ValidId(_itemId)) return;
    const ItemSetting& s = ItemSettings[_itemId - 1];
    _type = s.type;
    _numBalls = s.numBalls;
    _laserBeamCount = s.laserBeamCount;
    _orientation = s.orientation;
    _audioIndex = s.audioIndex;
}

void ItemControl::Start() {
    _boxCollider2D = GetComponent<BoxCollider2D>();
    _sprRendeder = GetComponent<SpriteRenderer>();
    SetUpCollider();
}

void ItemControl::SetUpCollider() {
    if (!_boxCollider2D || !ValidId(_itemId)) return;
    const Vec2* entry = GameControl::ItemColliderSize[ColliderRowById[_itemId - 1]];
    _boxCollider2D->SetOffset(entry[0]);
    _boxCollider2D->SetSize(entry[1]);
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
    StepScroll(GetTransform(), _scrollElapsedTime, _scrollSeconds, _scrollStartingPos, _scrollDirection, _scroll);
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
