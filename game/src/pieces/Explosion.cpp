/*
 * Fits a trigger box to the board on creation, then passes hits to the bricks that enter it until
 * a timer routine sets the shared over flag. The object outlives that flag so its animation can
 * finish.
 */
#include "pieces/Explosion.h"

#include "pieces/BoardArea.h"
#include "pieces/BrickControl.h"

using namespace Engine;

void Explosion::Awake() {
    // Sized where it was cloned, before the first physics step sees it.
    auto* box = GetComponent<BoxCollider2D>();
    if (!box) return;
    const BoardArea area = BoardArea::Current();
    const Vec3 p = GetTransform().Position();
    // Half the width is 1.5 − 0.1 = 1.4 cells, which reaches 0.9 of a cell into each neighbour.
    const Vec2 half = area.cell * (float(CellsAcross) * 0.5f - EdgeMargin);
    BoardBox covered = area.Clip({p.x - half.x, p.x + half.x, p.y - half.y, p.y + half.y});
    Vec2 size = covered.Size();
    if (size.x <= 0 || size.y <= 0) {
        // Set off outside the board: nothing of the board to cover.
        box->SetEnabled(false);
        return;
    }
    // The offset is relative to the object, and clipping at an edge moves the box's centre away
    // from it.
    box->SetOffset(covered.Center() - p.xy());
    box->SetSize(size);
}

void Explosion::Start() {
    _explosionOver = false;
    if (auto* fx = GetGameObject().GetComponentInChildren<Animator>()) fx->Play("Explosion");
    StartRoutine(AfterExplosion());
    Destroy(&GetGameObject(), LifeSeconds);
}

Routine Explosion::AfterExplosion() {
    co_await WaitForSeconds{ActiveSeconds};
    _explosionOver = true;
}

void Explosion::OnTriggerEnter2D(Collider2D& other) {
    if (_explosionOver || !other.GetGameObject().CompareTag("brick")) return;
    if (auto* brick = other.GetComponentInParent<BrickControl>()) brick->Hit(HitNumber);
}
