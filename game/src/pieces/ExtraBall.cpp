#include "pieces/ExtraBall.h"

#include <algorithm>
#include <string>

#include "play/PlayBoard.h"
#include "ui/TextMesh.h"

using namespace Engine;

void ExtraBall::SetData(float moveSeconds, Vec3 moveDirection, int numBalls, int row, int col) {
    _moveSeconds = moveSeconds;
    _moveDirection = moveDirection;
    _numBalls = numBalls;
    _row = row;
    _col = col;
    _move = true;
    _moveStartingPos = GetTransform().Position();
    _moveElapsedTime = 0;
}

void ExtraBall::Start() {
    _gameControl = PlayBoard::Current();
    if (PlayBoard* gc = _gameControl.Get(); gc && !_counted) {
        _counted = true;
        gc->SetExtraBall(gc->ExtraBall() + _numBalls);
    }
    _textMesh = GetGameObject().GetComponentInChildren<UI::TextMesh>(true);
}

void ExtraBall::Update() {
    if (!_move) return;
    if (_moveElapsedTime < _moveSeconds) {
        float t = std::clamp(_moveElapsedTime / _moveSeconds, 0.f, 1.f);
        GetTransform().SetPosition(Vec3::Lerp(_moveStartingPos, _moveDirection, t));
        _moveElapsedTime += Time::DeltaTime();
        return;
    }
    GetTransform().SetPosition(_moveDirection);
    _move = false;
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
    if (PlayBoard* gc = _gameControl.Get()) gc->EraseMiniMapCell(_row, _col, false);
}
