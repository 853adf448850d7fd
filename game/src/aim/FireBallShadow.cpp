/*
 * Calls SelfDestruction on the brick owning an entered "brick" collider, unless the shadow is
 * weak.
 */
#include "aim/FireBallShadow.h"

#include "play/BreakablePiece.h"

using namespace Engine;

void FireBallShadow::OnTriggerEnter2D(Collider2D& other) {
    if (_weak || !other.GetGameObject().CompareTag("brick")) return;
    if (auto* brick = other.GetComponentInParent<BreakablePiece>()) brick->SelfDestruction();
}
