// LaserBeam.h — the beam a laser item fires from its cell along its row, its column or both: every
// brick that one of its triggers covers takes 15 hits, and the beam flashes ("LaserOn") with each.
//
// Contract:
//   - Cloned from MakeLaserBeamTemplate() at the item's position, unrotated, unscaled; SetType()
//     with the orientation bits (1 row, 2 column, 3 cross) must follow the clone. The beam's two box
//     triggers (component order: row, column) are sized then to span the board inside the walls,
//     from the floor's top to the top slot (BoardArea), one cell thick less a margin, so a beam at
//     any edge or corner hits only cells of the board and never a neighbouring row or column.
//   - The visuals are cloned then too: one arm for a single beam (the centre piece hidden), the
//     centre piece and four arms for a cross, each arm reaching from the centre piece's edge (or
//     spanning the row / column) to the board's edge.
//   - The beam ends when its own "LaserOn" state ends (its event calls DestroyAfterAnimation), when
//     the same item fires again, or when the turn cycle removes every "laserbeam"; any destruction
//     takes the visuals with it.
//   - Hits come from the physics world's trigger contacts: no query and no allocation per brick.
//   - Each arm object keeps its whole-length sprite (switched off, for its bounds) and draws as
//     child pieces: its two caps and body pieces of ArmPieceCells cells counted from the board's
//     edge, so beams fired from cells of the board reuse the same few images.
#pragma once

#include <vector>

#include "core/Engine.h"

// The laser beam component.
class LaserBeam : public Engine::Component {
public:
    // Visual of a horizontal beam (set by the template).
    Engine::Template LaserHorizontal;
    // Visual of a vertical beam (set by the template).
    Engine::Template LaserVertical;

    // Hits dealt to each brick the beam touches.
    static constexpr int HitNumber = 15;
    // Thickness of a trigger as a share of the cell: clear of the neighbouring rows and columns.
    static constexpr float TriggerThickness = 0.8f;
    // Length of one body piece of an arm, in cells (see AddVisual).
    static constexpr float ArmPieceCells = 4.f;

    // Enables the row trigger (bit 0) and / or the column trigger (bit 1) and clones the visuals.
    void SetType(int value);
    // Destroys the beam (and its visuals).
    void DestroyAfterAnimation();

    // The beam's visuals (tests).
    const std::vector<Engine::Ref<Engine::GameObject>>& Visuals() const { return _listObject; }
    // The row (0) and column (1) triggers.
    Engine::BoxCollider2D* Trigger(int index) const;

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnDestroy() override;

private:
    Engine::GameObject& AddVisual(const Engine::Template& t, Engine::Vec2 center, Engine::Vec2 size);
    void PlayLaserOn();

    std::vector<Engine::BoxCollider2D*> _bc;  // own siblings: live as long as we do
    Engine::SpriteRenderer* _sr = nullptr;
    Engine::Animator* _animator = nullptr;
    float _spriteHalfSize = 0;
    std::vector<Engine::Ref<Engine::GameObject>> _listObject;
    std::vector<Engine::Ref<Engine::Animator>> _listAnimator;
};
