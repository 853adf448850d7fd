/*
 * Adds the pickup's balls to the board's counter once, slides the pickup down, then shows the
 * count until it is destroyed. SetData must run before Start, because Start reads the ball count.
 */
#include "pieces/ExtraBall.h"

#include <string>

#include "play/PlayBoard.h"
#include "ui/TextMesh.h"

using namespace Engine;

void ExtraBall::SetData(float moveSeconds, Vec3 moveDirection, int numBalls, int row, int col) {
    _numBalls = numBalls;
    _row = row;
    _col = col;
    _move.Start(GetTransform(), moveSeconds, moveDirection);
}

void ExtraBall::Start() {
    _gameControl = PlayBoard::Current();
    if (PlayBoard* gc = _gameControl.Get(); gc && !_counted) {
        _counted = true;
        // The current total is read and written back with this pickup's share, so several pickups
        // add up.
        gc->SetExtraBall(gc->ExtraBall() + _numBalls);
    }
    _textMesh = GetGameObject().GetComponentInChildren<UI::TextMesh>(true);
}

void ExtraBall::Update() {
    if (!_move.Step(GetTransform())) return;
    if (UI::TextMesh* text = _textMesh.Get()) {
        text->SetText("+" + std::to_string(_numBalls));
        if (GetTransform().Position().x >= RightEdgeX) {
            text->SetAnchor(UI::TextAnchor::MiddleLeft);
            text->SetAlignment(UI::TextMesh::LineAlignment::Left);
        }
    }
    Destroy(&GetGameObject(), ShowSeconds);
}

void ExtraBall::OnDestroy() {
    // The board may already be gone here, so the reference is checked first.
    if (PlayBoard* gc = _gameControl.Get()) gc->EraseMiniMapCell(_row, _col, false);
}
