// GameControlTurn.cpp — the turn cycle: what the scene does when the ball counters change (their
// rules are BallCounters'), the end of a turn, the board moving down one cell, the recall, the
// idle win check and the sensor-line handlers.
//
// Sections: counters · end of turn · scrolling · recall · idle win check · sensor lines.
#include <cmath>

#include "GameCore/SoundIndex.h"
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
    if (_balls.SetStored(value)) _view.SetBallLookNormal();
    UpdateBallCounterText();
}

void GameControl::SetExtraBall(int value) {
    _balls.SetExtra(value);
    UpdateBallCounterText();
}

void GameControl::ResetBallStatus() {
    _balls.Reset();
    UpdateBallCounterText();
}

void GameControl::UpdateBallCounterText() {
    _strBallCounter = _balls.CounterText();
    _view.SetBallCounter(_strBallCounter);
}

// ==== end of turn ===========================================================================

void GameControl::SetBallReturned(int value) {
    if (_gamePaused) return;
    if (_balls.SetReturned(value)) {
        if (_baseControl) _baseControl->StopBouncingBall();
        if (GameObject* shooter = FindWithTag("shooter")) Destroy(shooter);
        _balls.CloseTurn();
        _stars.EndTurn();
        ResetPlaySpeed();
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
    if (_gameMode != GameModeType::OneStream && _nextRow < 0 && !AnyBrickLeft() && _balls.Stored() == 0 &&
        _balls.Returned() == MaxBalls())
        ShowStarPanel(true);
    else
        ScrollBrickItems2();
    ResetBallStatus();
    // The next turn starts here unless the stage just ended.
    if (_showMessageCounter == 0) SaveTurnStart();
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
    if (_balls.AllHome()) return;
    _balls.RecallAll();
    ResetPlaySpeed();
    CheckEndStageAllModes();
    UpdateBallCounterText();
}

// ==== idle win check ========================================================================

void GameControl::FixedUpdate() {
    _timerCheckEndStage += Time::DeltaTime();
    if (_timerCheckEndStage <= CheckEndStageInterval) return;
    if (_nextRow < 0 && _balls.AllHome() && !AnyBrickLeft()) {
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

// ==== items fired ===========================================================================

void GameControl::CountItemFired(GameCore::ItemKind kind) {
    if (int(kind) >= 0 && int(kind) < GameCore::ItemKindCount) ++_itemsFired[size_t(kind)];
}

int GameControl::ItemsFired(GameCore::ItemKind kind) const {
    return int(kind) >= 0 && int(kind) < GameCore::ItemKindCount ? _itemsFired[size_t(kind)] : 0;
}
