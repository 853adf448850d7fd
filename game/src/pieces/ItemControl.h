// ItemControl.h — one item cell of the board: its kind and counts from the stage's item id, its
// trigger sized by id, its glow or decoration, the spin of counting items, the one-row scroll move,
// and its power-up when an ordinary ball enters it or the end line fires it.
//
// Contract:
//   - Cloned by GameControl's board builder from the item template (PieceTemplates.h); the builder
//     sets the sprite (ItemSprite()[id - 1]) and calls SetData(controller, id, row, col) at once.
//   - SetData configures the kind, the counts, the laser orientation, the sound index and the box
//     trigger's offset and size from the item table (GameCore/ItemTable.h). Ids outside
//     1..GameCore::MaxItemId configure nothing and keep the template's trigger.
//   - Only objects tagged "ball" fire an item; multi-balls and fireballs pass through. The effect
//     templates are the Power field the item template fills (MakeItemTemplate, from MakePowerTemplates()).
//   - Extra balls, fireball, blow-up, floor bounce and multi-balls act once; a power-ball item
//     lives for its charges (one per ball that is not a power ball yet); a laser item fires one
//     beam per ball entry (each replacing the last) and goes 0.1 s after its last shot. The item's
//     sound plays on every entry of the first five kinds, each on a clone of Power.AudioSourceExtra
//     (ItemEffects::PlayItemSound).
//   - ManualTrigger() (end line) sets one ball / one shot and runs the action without a ball: an
//     extra-ball item gives one ball, a power-ball or fireball item bursts, the others fire.
//   - One-ball extra-ball items, power-ball items at their last charge and fireball items without
//     a ball leave a glow burst where they were.
//   - Removal clears the mini-map cell once, at the moment of removal (not when the engine finally
//     destroys the object), so a board redrawn in the same frame keeps its own cells.
#pragma once

#include <vector>

#include "GameCore/ItemTable.h"
#include "core/Engine.h"
#include "pieces/PowerTemplates.h"
#include "pieces/ScrollStep.h"

class PlayBoard;

// The item component.
class ItemControl : public Engine::Component {
public:
    // The item kinds (the item table's).
    using ItemType = GameCore::ItemKind;
    // Seconds a blow-up, multi-ball or spent laser item waits before it goes.
    static constexpr float RemoveDelay = 0.1f;
    // Laser orientation bits (3 = a cross of beams).
    enum ItemOrientation {
        None = GameCore::ItemOrientationBits::None,
        Horizontal = GameCore::ItemOrientationBits::Horizontal,
        Vertical = GameCore::ItemOrientationBits::Vertical
    };

    // Configures a fresh clone from the stage's item id and remembers its stage cell.
    void SetData(Engine::Ref<PlayBoard> instance, int id, int row, int col);
    // Starts a linear move from here to the absolute position `direction` in `seconds`.
    void SetScroll(float seconds, Engine::Vec3 direction);
    // Fires the item without a ball (the end line): one ball / one shot, then the action.
    void ManualTrigger();

    // The stage's item id (0 before SetData).
    int ItemId() const { return _itemId; }
    // The item kind.
    ItemType Type() const { return _type; }
    // Extra balls given, or power-ball charges left.
    int NumBalls() const { return _numBalls; }
    // Laser shots left.
    int LaserBeamCount() const { return _laserBeamCount; }
    // A resumed board: the laser shots this item had left (a fresh item has its id's count).
    void SetLaserBeamCount(int value) { _laserBeamCount = value; }
    // Laser orientation bits.
    int Orientation() const { return _orientation; }
    // Index of the item's sound in GameResource's clips.
    int AudioIndex() const { return _audioIndex; }
    // The item's stage row (mini-map).
    int Row() const { return _row; }
    // The item's stage column (mini-map).
    int Col() const { return _col; }
    // True while a scroll move runs.
    bool IsScrolling() const { return _scroll.Active(); }
    // True once the item has been fired and is going.
    bool IsRemoved() const { return _removed; }
    // The beam this item fired last (empty when none or gone).
    Engine::GameObject* LastLaserBeam() const { return _laserBeam.Get(); }

    // What the item clones when it fires (filled by the item template); the item's sound plays
    // on Power.AudioSourceExtra (AudioExtraControl).
    PowerTemplates Power;
    Engine::SpritePtr SpritePowerBall;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

private:
    void SetItemType();
    void SetUpCollider();
    void ItemAction(Engine::Collider2D* collider);
    void ExtraBallAction();
    void PowerBallAction(Engine::Collider2D* collider);
    void FireBallAction(Engine::Collider2D* collider);
    void BlowUpAction();
    void FloorBounceAction();
    void MultiBallAction();
    void LaserAction();
    // True the first time an effect that acts once fires (counted with GameControl); false after.
    bool FireOnce();
    // Counts one effect fired with GameControl (the report's items by kind).
    void CountFired();
    // The item sprites by id (GameControl's), empty without a controller.
    const std::vector<Engine::SpritePtr>& ItemSprite() const;
    // Switches the trigger and the sprite off at once (effects that go 0.1 s later).
    void Vanish();
    void AttachGlow();
    void GlowBurst();
    const Engine::SpritePtr& GlowSprite() const;
    void RemoveItem(float delay = 0);

    Engine::Ref<PlayBoard> _gameControl;
    int _itemId = 0;
    int _numBalls = 0;
    int _laserBeamCount = 0;
    int _colisionCount = 0;
    int _col = 0, _row = 0;
    int _audioIndex = 0;
    float _rotate = 0;
    ScrollMove _scroll;
    int _orientation = None;
    ItemType _type = ItemType::ExtraBall;
    bool _removed = false;
    Engine::Ref<Engine::GameObject> _laserBeam;
    Engine::BoxCollider2D* _boxCollider2D = nullptr;  // own siblings: live as long as we do
    Engine::SpriteRenderer* _sprRendeder = nullptr;
};
