// GameControlTurn.cpp — the turn cycle: ball counters and their rules, the end of a turn, the
// board moving down one cell, the recall, the idle win check and the sensor-line handlers.
//
// Sections: counters · end of turn · scrolling · recall · idle win check · sensor lines · mini map.
#include <cmath>

#include "aim/BaseControl.h"
#include "aim/ShooterControl.h"
#include "board/GameControl.h"
#include "board/GameResource.h"
#include "board/PanelControl.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"
#include "ui/UI.h"

using namespace Engine;

namespace {

// Seconds a row takes to move down one cell.
constexpr float ScrollSeconds = 0.05f;
// Seconds between two idle win checks.
constexpr float CheckEndStageInterval = 0.1f;

// Objects of one row share their y; rows are a whole cell apart, so a small tolerance only guards
// against rounding and never joins two rows.
bool SameRow(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

}  // namespace

// ==== counters ==============================================================================

void GameControl::SetBallStored(int value) {
    _ballStored = std::max(value, 0);
    if (_extraBallReward > 0) {
        _extraBallReward -= 1;
        if (_extraBallReward == 0) {
            if (_ballImage && GameResource::instance) _ballImage->SetSprite(GameResource::instance->Ball());
            if (_ballCounter) _ballCounter->SetColor(Color(1, 1, 1, 1));
            _extraBallReward = -100;
        }
    }
    UpdateBallCounterText();
}

void GameControl::SetExtraBall(int value) {
    _extraBall = value;
    UpdateBallCounterText();
}

void GameControl::ResetBallStatus() {
    _ballReturned = 0;
    _ballStored = MaxBalls();
    UpdateBallCounterText();
}

void GameControl::UpdateBallCounterText() {
    const int count = _gameMode == GameModeType::MultiStream ? _ballStored : _ballStored + _ballReturned;
    _strBallCounter.clear();
    _strBallCounter += 'x';
    _strBallCounter += std::to_string(count);
    if (_extraBall > 0) {
        _strBallCounter += " +";
        _strBallCounter += std::to_string(_extraBall);
    }
    if (_ballCounter) _ballCounter->SetText(_strBallCounter);
}

// ==== end of turn ===========================================================================

void GameControl::SetBallReturned(int value) {
    if (_gamePaused) return;
    _ballReturned = std::min(value, MaxBalls());
    if (_ballReturned == MaxBalls()) {
        if (_baseControl) _baseControl->StopBouncingBall();
        if (_extraBallReward == -100) {
            _gameModeMaxBalls[ModeIndex()] = _constantStartMaxBalls[ModeIndex()];
            _extraBallReward = 0;
        }
        if (GameObject* shooter = FindWithTag("shooter")) Destroy(shooter);
        SetMaxBalls(MaxBalls() + _extraBall);
        _scoreHit = 0;
        _extraBall = 0;
        if (_btnDropBall) _btnDropBall->ReturnBallEnabled(false);
        CheckEndStageAllModes();
        if (_baseControl) _baseControl->RestartOneTouch();
    }
    if (_gameMode == GameModeType::OneStream)
        if (GameObject* shooter = FindWithTag("shooter"))
            if (auto* sc = shooter->GetComponent<ShooterControl>()) sc->UpdateText();
    UpdateBallCounterText();
}

bool GameControl::AnyBrickLeft() const {
    // A brick that broke this frame is still in the scene until the frame ends: it no longer counts.
    for (GameObject* o : FindGameObjectsWithTag("brick"))
        if (!o->IsDestroyQueued()) return true;
    return false;
}

void GameControl::CheckEndStageAllModes() {
    if (_gameMode != GameModeType::OneStream && _nextRow < 0 && !AnyBrickLeft() && _ballStored == 0 &&
        _ballReturned == MaxBalls())
        ShowStarPanel(true);
    else
        ScrollBrickItems2();
    ResetBallStatus();
}

// ==== scrolling =============================================================================

void GameControl::ScrollBrickItems2() {
    _scrollCounter += 1;
    DrawNextRow();
    for (GameObject* beam : FindGameObjectsWithTag("laserbeam")) Destroy(beam);
    for (auto& b : _listScrollBrick) {
        if (!b) continue;
        Vec3 p = b->GetTransform().Position();
        b->SetScroll(ScrollSeconds, Vec3(p.x, p.y - _brickHeight, 0));
    }
    for (auto& i : _listScrollItem) {
        if (!i) continue;
        Vec3 p = i->GetTransform().Position();
        i->SetScroll(ScrollSeconds, Vec3(p.x, p.y - _brickHeight, 0));
    }
    ShowRewardedButtonAndMessage();
}

// ==== recall ================================================================================

void GameControl::DropStageRow() {
    // Every ball came back and was counted already: that turn has ended.
    if (_ballReturned == 0 && _ballStored == MaxBalls()) return;
    _ballStored = 0;
    _ballReturned = MaxBalls();
    CheckEndStageAllModes();
    UpdateBallCounterText();
}

// ==== idle win check ========================================================================

void GameControl::FixedUpdate() {
    _timerCheckEndStage += Time::DeltaTime();
    if (_timerCheckEndStage <= CheckEndStageInterval) return;
    if (_nextRow < 0 && _ballReturned == 0 && _ballStored == MaxBalls() && !AnyBrickLeft()) {
        _nextRow = 0;  // disarms the check for this stage
        ShowStarPanel(true);
    }
    _timerCheckEndStage = 0;
}

// ==== sensor lines ==========================================================================

void GameControl::LineAlertEnterBrick(GameObject* brick) {
    if (!brick) return;
    const float y0 = _wpMainCamera.y + _floorPosition + 0.5f * _brickHeight;
    const float rowY = brick->GetTransform().Position().y;
    if (WarningSign) {
        for (GameObject* b : FindGameObjectsWithTag("brick")) {
            Vec3 p = b->GetTransform().Position();
            if (!SameRow(p.y, rowY)) continue;
            GameObject& sign = Instantiate(WarningSign, Vec3(p.x, y0, 0));
            sign.GetTransform().SetParent(&b->GetTransform(), true);
            _listObjects.push_back(&sign);
        }
    }
    if (WarningGlow)
        for (int c = 0; c < GamePlayLayout::Columns; ++c)
            _listObjects.push_back(
                &Instantiate(WarningGlow, Vec3(_wpMainCamera.x + (float(c) + 0.5f) * _brickWidth, y0, 0)));
    PlaySound(GameCore::SoundIndex::Alert);
}

void GameControl::LineAlertLeaveBrick() {
    if (_audioGeneral && _audioGeneral->IsPlaying()) _audioGeneral->Stop();
    for (auto& o : _listObjects) Destroy(o);
    _listObjects.clear();
}

void GameControl::LineEndEnterBrick(GameObject*) {
    LineAlertLeaveBrick();
    ShowStarPanel(false);
}

void GameControl::LineEndEnterItem(GameObject* item) {
    if (!item) return;
    const float rowY = item->GetTransform().Position().y;
    // Collected first: firing an item may remove it (and others) from the scene.
    std::vector<Ref<ItemControl>> row;
    for (GameObject* o : FindGameObjectsWithTag("item"))
        if (SameRow(o->GetTransform().Position().y, rowY))
            if (auto* ic = o->GetComponent<ItemControl>()) row.emplace_back(ic);
    for (auto& ic : row)
        if (ic) ic->ManualTrigger();
}

// ==== mini map ==============================================================================

void GameControl::EraseMiniMapCell(int row, int col, bool brick) {
    GameCore::IntGrid& grid = brick ? _stageMiniMap : _stageMiniMapItem;
    if (row < 0 || col < 0 || row >= grid.Rows() || col >= grid.Cols()) return;
    grid(row, col) = 0;
}
