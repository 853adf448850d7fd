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
    _view.SetBallCounter(_balls.CounterText());
}

// ==== end of turn ===========================================================================

void GameControl::SetBallReturned(int value) {
    if (_panels.Paused()) return;
    if (_balls.SetReturned(value)) {
        if (_baseControl) _baseControl->StopBouncingBall();
        if (GameObject* shooter = FindWithTag("shooter")) Destroy(shooter);
        _balls.CloseTurn();
        _stars.EndTurn();
        EndTurnPlaySpeed();
        if (_btnDropBall) _btnDropBall->ReturnBallEnabled(false);
        CheckEndStageAllModes();
        if (_baseControl) _baseControl->RestartOneTouch();
    }
    if (_cursor.mode == GameModeType::OneStream)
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
    if (_cursor.mode != GameModeType::OneStream && _cursor.nextRow < 0 && !AnyBrickLeft() &&
        _balls.Stored() == 0 && _balls.Returned() == MaxBalls())
        ShowStarPanel(true);
    else
        ScrollBrickItems2();
    ResetBallStatus();
    // The next turn starts here unless the stage just ended.
    if (!_result.Shown()) SaveTurnStart();
}

// ==== scrolling =============================================================================

void GameControl::ScrollBrickItems2() {
    _cursor.scrollCounter += 1;
    DrawNextRow();
    for (GameObject* beam : FindGameObjectsWithTag("laserbeam")) Destroy(beam);
    const float h = _geometry.BrickHeight();
    for (const auto& b : _pieces.Bricks()) {
        if (!b) continue;
        Vec3 p = b->GetTransform().Position();
        b->SetScroll(ScrollSeconds, Vec3(p.x, p.y - h, 0));
    }
    for (const auto& i : _pieces.Items()) {
        if (!i) continue;
        Vec3 p = i->GetTransform().Position();
        i->SetScroll(ScrollSeconds, Vec3(p.x, p.y - h, 0));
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
    if (!_result.IdleCheckDue(Time::DeltaTime())) return;
    if (_cursor.nextRow < 0 && _balls.AllHome() && !AnyBrickLeft()) {
        _cursor.nextRow = 0;  // disarms the check for this stage
        ShowStarPanel(true);
    }
}

// ==== sensor lines ==========================================================================

void GameControl::LineAlertEnterBrick(GameObject* brick) {
    if (!brick) return;
    const float y0 = _geometry.SlotZeroY();
    const float rowY = brick->GetTransform().Position().y;
    if (WarningSign) {
        for (GameObject* b : FindGameObjectsWithTag("brick")) {
            Vec3 p = b->GetTransform().Position();
            if (!SameRow(p.y, rowY)) continue;
            GameObject& sign = Instantiate(WarningSign, Vec3(p.x, y0, 0));
            sign.GetTransform().SetParent(&b->GetTransform(), true);
            _pieces.AddMarker(&sign);
        }
    }
    if (WarningGlow)
        for (int c = 0; c < GamePlayLayout::Columns; ++c)
            _pieces.AddMarker(&Instantiate(WarningGlow, Vec3(_geometry.ColumnX(c), y0, 0)));
    PlaySound(GameCore::SoundIndex::Alert);
}

void GameControl::LineAlertLeaveBrick() {
    if (_audioGeneral && _audioGeneral->IsPlaying()) _audioGeneral->Stop();
    _pieces.DestroyMarkers();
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
    _pieces.CountItemFired(kind);
}

int GameControl::ItemsFired(GameCore::ItemKind kind) const {
    return _pieces.ItemsFired(kind);
}
