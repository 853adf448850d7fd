// ItemControl.cpp — an item cell configured from the item table: its kind, counts and trigger,
// its glow or decoration, the spin of counting items, the one-row scroll, its power-up and its
// removal.
#include "pieces/ItemControl.h"

#include <algorithm>

#include "aim/BallControl.h"
#include "pieces/ItemEffects.h"
#include "play/PlayBoard.h"

using namespace Engine;

void ItemControl::Awake() {
    _audioIndex = 0;
    _rotate = 0;
    _colisionCount = 0;
    _scroll.Stop();
    // Fetched here as well as in Start, because SetData runs before the first frame and
    // SetUpCollider does nothing without the box.
    _boxCollider2D = GetComponent<BoxCollider2D>();
    _sprRendeder = GetComponent<SpriteRenderer>();
}

void ItemControl::SetData(Ref<PlayBoard> instance, int id, int row, int col) {
    // The controller is stored before SetItemType runs, because the glow attached there looks up
    // its sprite through it.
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
    // An unknown id leaves the field defaults, an extra-ball item with no balls, so it neither
    // glows nor spins.
    if (!s) return;
    _type = s->kind;
    _numBalls = s->numBalls;
    _laserBeamCount = s->laserBeamCount;
    _orientation = s->orientation;
    _audioIndex = s->audioIndex;
    // Single-use items glow; the blow-up's fuse sparks and a ball bounces above the floor bounce.
    switch (_type) {
        case ItemType::ExtraBall:
        case ItemType::PowerBall:
            // Items with two or more balls spin instead (see FixedUpdate). A power-ball item that
            // starts with more charges gets its glow in PowerBallAction when one is left.
            if (_numBalls == 1) AttachGlow();
            break;
        case ItemType::FireBall:
            AttachGlow();
            break;
        case ItemType::BlowUp:
            ItemEffects::AttachDecoration(Power.BombSpark, GetTransform(), "BombSpark");
            break;
        case ItemType::TemporaryFloorBounce:
            ItemEffects::AttachDecoration(Power.BounceBall, GetTransform(), "ItemBounceBall");
            break;
        default:
            break;
    }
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
        // The angle runs 0, 3, 6 up to 357; the next value, 360, is above 359 and wraps to 0, so a
        // full turn takes 120 fixed steps.
        _rotate += 3;
        if (_rotate > 359) _rotate = 0;
    }
}

void ItemControl::SetScroll(float seconds, Vec3 direction) {
    _scroll.Start(GetTransform(), seconds, direction);
}

void ItemControl::Update() {
    _scroll.Step(GetTransform());
}

void ItemControl::OnTriggerEnter2D(Collider2D& other) {
    // Only ordinary balls fire items; multi-balls and fireballs pass through.
    if (other.GetGameObject().CompareTag("ball")) ItemAction(&other);
}

void ItemControl::ManualTrigger() {
    // Forcing both counts to one makes this the last shot whatever was left: ExtraBallAction takes
    // its one-ball branch, and LaserAction counts down from 1 to 0 and removes the item. The null
    // collider then tells the power-ball and fireball actions that there is no ball to work on.
    _numBalls = 1;
    _laserBeamCount = 1;
    ItemAction(nullptr);
}

void ItemControl::ItemAction(Collider2D* collider) {
    // A cell that is already going (its removal waits 0.1 s) fires nothing more.
    if (_removed) return;
    switch (_type) {
        case ItemType::ExtraBall:
            ItemEffects::PlayItemSound(Power.AudioSourceExtra, _audioIndex);
            ExtraBallAction();
            break;
        case ItemType::PowerBall:
            // The sound is left to PowerBallAction, which plays it only when a charge is really
            // used.
            PowerBallAction(collider);
            break;
        case ItemType::FireBall:
            ItemEffects::PlayItemSound(Power.AudioSourceExtra, _audioIndex);
            FireBallAction(collider);
            break;
        case ItemType::BlowUp:
            ItemEffects::PlayItemSound(Power.AudioSourceExtra, _audioIndex);
            BlowUpAction();
            break;
        case ItemType::TemporaryFloorBounce:
            ItemEffects::PlayItemSound(Power.AudioSourceExtra, _audioIndex);
            FloorBounceAction();
            break;
        case ItemType::MultiBalls:
            ItemEffects::PlayItemSound(Power.AudioSourceExtra, _audioIndex);
            MultiBallAction();
            break;
        case ItemType::LaserBeam:
            LaserAction();
            break;
    }
}

void ItemControl::CountFired() {
    if (PlayBoard* gc = _gameControl.Get()) gc->CountItemFired(_type);
}

void ItemControl::ExtraBallAction() {
    if (!FireOnce()) return;
    // The row and column go along because the pickup clears the same mini-map cell when it is
    // destroyed.
    ItemEffects::ReleaseExtraBalls(Power.ExtraBall, GetTransform().Position(), _numBalls, _row, _col);
    if (_numBalls == 1)
        GlowBurst();
    else
        RemoveItem();
}

void ItemControl::PowerBallAction(Collider2D* collider) {
    // Without a ball there is nothing to power up, so the item bursts with no sound and without
    // being counted as fired.
    if (!collider) {
        GlowBurst();
        return;
    }
    auto* ball = collider->GetGameObject().GetComponent<BallControl>();
    // A power ball passes without using a charge.
    if (!ball || !ItemEffects::MakePowerBall(*ball, SpritePowerBall)) return;
    ItemEffects::PlayItemSound(Power.AudioSourceExtra, _audioIndex);
    CountFired();
    // Traced from three charges: the first ball leaves 2 and shows sprites[5], the second leaves
    // 1, adds the glow and shows sprites[4], and the third leaves 0 and bursts. FireOnce is not
    // used here, since it would stop the item after its first charge.
    --_numBalls;
    if (_numBalls == 1) AttachGlow();
    if (_numBalls > 0) {
        const auto& sprites = ItemSprite();
        // Sprite number _numBalls + 3 is the power-ball item with that many charges.
        if (_sprRendeder && size_t(_numBalls + 3) < sprites.size())
            _sprRendeder->SetSprite(sprites[size_t(_numBalls + 3)]);
    } else {
        GlowBurst();
    }
}

void ItemControl::FireBallAction(Collider2D* collider) {
    // This burst comes before FireOnce, so a fireball item set off by the end line is not counted
    // as fired.
    if (!collider) {
        GlowBurst();
        return;
    }
    if (!FireOnce()) return;
    Vec3 d(0, 0, 0);
    if (auto* ball = collider->GetGameObject().GetComponent<BallControl>()) d = ball->GetDirection();
    ItemEffects::ShootFireBall(Power.FireBall, GetTransform().Position(), d);
    RemoveItem();
}

void ItemControl::BlowUpAction() {
    if (!FireOnce()) return;
    // The object outlives its effect by RemoveDelay, so its trigger and sprite go off now;
    // otherwise it would stay visible under the explosion.
    Vanish();
    ItemEffects::BlowUp(Power.Explosion, GetTransform().Position());
    RemoveItem(RemoveDelay);
}

void ItemControl::FloorBounceAction() {
    if (!FireOnce()) return;
    ItemEffects::StartFloorBounce();
    RemoveItem();
}

void ItemControl::MultiBallAction() {
    if (!FireOnce()) return;
    Vanish();
    ItemEffects::ReleaseMultiBalls(Power.MultiBall, GetTransform().Position());
    RemoveItem(RemoveDelay);
}

void ItemControl::LaserAction() {
    CountFired();
    ItemEffects::FireLaser(Power.LaserBeam, GetTransform().Position(), _orientation, _laserBeam);
    // With two shots left, the first entry leaves 1 and the item stays; the second reaches 0 and
    // starts the removal. The test is <= 0 so that an item whose count was already zero also goes
    // after one shot.
    if (--_laserBeamCount <= 0) RemoveItem(RemoveDelay);
}

bool ItemControl::FireOnce() {
    // The counter is raised before the caller starts its effect, so a second call returns false
    // and the caller stops there. CountFired is reached only on the first call, which keeps the
    // report at one per item.
    if (_colisionCount != 0) return false;
    _colisionCount = 1;
    CountFired();
    return true;
}

void ItemControl::Vanish() {
    if (_boxCollider2D) _boxCollider2D->SetEnabled(false);
    if (_sprRendeder) _sprRendeder->SetEnabled(false);
}

const SpritePtr& ItemControl::GlowSprite() const {
    // The function returns a reference, so the empty sprite must be static to outlive the call. It
    // stands in when there is no board or when the list has no entry for this kind.
    static const SpritePtr none;
    PlayBoard* gc = _gameControl.Get();
    if (!gc) return none;
    const auto& glows = gc->ItemBallGlow();
    // The glow list is indexed by the numeric value of the kind, so its order must match the order
    // of ItemKind.
    size_t i = size_t(_type);
    return i < glows.size() ? glows[i] : none;
}

const std::vector<SpritePtr>& ItemControl::ItemSprite() const {
    static const std::vector<SpritePtr> none;
    PlayBoard* gc = _gameControl.Get();
    return gc ? gc->ItemSprite() : none;
}

void ItemControl::AttachGlow() {
    ItemEffects::AttachGlow(Power.ItemBallGlow, GetTransform(), GlowSprite());
}

void ItemControl::GlowBurst() {
    // The burst is an object of its own, not a child, so it can play on after RemoveItem takes the
    // item away.
    ItemEffects::GlowBurst(Power.ItemBallGlowDestroyed, GetTransform().Position(), GlowSprite());
    RemoveItem();
}

void ItemControl::RemoveItem(float delay) {
    // The first call settles the delay: later calls neither clear the cell again nor reschedule
    // the destruction.
    if (_removed) return;
    _removed = true;
    if (PlayBoard* gc = _gameControl.Get()) gc->EraseMiniMapCell(_row, _col, false);
    Destroy(&GetGameObject(), delay);
}
