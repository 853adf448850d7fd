// ExtraBall.h — the pickup an extra-ball item sends down to the floor: it adds its balls to
// GameControl's extra-ball counter as it appears, slides to the floor in moveSeconds, shows "+n"
// there for 0.5 s and goes, clearing the item's mini-map cell.
//
// Contract:
//   - Cloned from MakeExtraBallTemplate() (tag "extraball", a child TextMesh "Text"); SetData()
//     must follow the clone (ItemEffects::ReleaseExtraBalls does both).
//   - The balls are counted once, before the pickup's first frame, through GameControl's
//     SetExtraBall (which refreshes the counter label); they join MaxBalls when the turn ends.
//   - A pickup landing at x >= 2.2 shows its text left-aligned on its middle line, so it stays
//     clear of the right wall; elsewhere the template's alignment holds.
#pragma once

#include "core/Engine.h"
#include "pieces/ScrollStep.h"

class PlayBoard;

namespace Engine::UI {
class TextMesh;
}

// The extra-ball pickup.
class ExtraBall : public Engine::Component {
public:
    // Seconds the count stays on the floor before the pickup goes.
    static constexpr float ShowSeconds = 0.5f;
    // x from which the text turns left-aligned.
    static constexpr float RightEdgeX = 2.2f;

    // Starts the move to moveDirection (an absolute position) and remembers the count and cell.
    void SetData(float moveSeconds, Engine::Vec3 moveDirection, int numBalls, int row, int col);
    // Balls this pickup gives.
    int NumBalls() const { return _numBalls; }
    // True while it slides to the floor.
    bool IsMoving() const { return _move.Active(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int _numBalls = 0;
    int _row = 0, _col = 0;
    ScrollMove _move;
    Engine::Ref<Engine::UI::TextMesh> _textMesh;
    Engine::Ref<PlayBoard> _gameControl;
    bool _counted = false;
};
