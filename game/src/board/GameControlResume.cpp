// GameControlResume.cpp — the game in progress: the board and counters written at the start of
// every turn, removed when the stage ends, and drawn again instead of a new board when the menus'
// offer asked for it. A resume never improves on the saved turn start: the save is that turn's
// start and is replaced only when the next turn starts.
//
// Sections: request · capture · save and drop · resume.
#include <cmath>

#include "GameCore/Core.h"
#include "board/GameControl.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace Engine;

// ==== request ===============================================================================

void GameControl::ResumeNextGame(bool value) {
    _session.resumePending = value;
}

bool GameControl::ResumeRequested() {
    return _session.resumePending;
}

// ==== capture ===============================================================================

GameCore::SavedGameState GameControl::CaptureTurnStart() const {
    GameCore::SavedGameState s;
    s.mode = _cursor.mode;
    s.stageIndex = _cursor.mode == GameModeType::OneStream ? 0 : _cursor.numStage;
    s.nextRow = _cursor.nextRow;
    s.scrollCounter = int32_t(std::lround(_cursor.scrollCounter));
    s.rowCounter = _cursor.randomRowCounter;
    s.maxItemsRow = GameCore::Core::Instance().MaxRandomItemsRow();
    s.maxBalls = MaxBalls();
    s.reward = _balls.Reward();
    s.score = int32_t(std::lround(_stars.ScoreStage()));
    s.stars = _stars.StarCount();
    s.random = Random::Shared().State();

    // Slot 0 is the end line's row; a piece moving down counts at the slot it moves to.
    auto cell = [&](const Transform& t, bool moving, int32_t& slot, int32_t& col) {
        return _geometry.CellOf(t.Position(), moving, slot, col);
    };
    const auto& bricks = _pieces.Bricks();
    for (size_t i = 0; i < bricks.size(); ++i) {
        const auto& b = bricks[i];
        if (!b || b->GetGameObject().IsDestroyQueued() || b->HitCounter() < 1) continue;
        GameCore::SavedBrick sb;
        if (!cell(b->GetTransform(), b->IsScrolling(), sb.slot, sb.col)) continue;
        sb.value = _pieces.LookOf(i)[0];
        sb.sprite = _pieces.LookOf(i)[1];
        sb.hits = b->HitCounter();
        sb.row = b->Row();
        sb.stageCol = b->Col();
        s.bricks.push_back(sb);
    }
    for (const auto& item : _pieces.Items()) {
        if (!item || item->GetGameObject().IsDestroyQueued() || item->IsRemoved()) continue;
        GameCore::SavedItem si;
        if (!cell(item->GetTransform(), item->IsScrolling(), si.slot, si.col)) continue;
        si.id = item->ItemId();
        // A power ball that has lost charges is the power-ball id of the charges left.
        if (item->Type() == GameCore::ItemKind::PowerBall)
            for (int id = 1; id <= GameCore::MaxItemId; ++id)
                if (const auto* r = GameCore::ItemById(id);
                    r->kind == GameCore::ItemKind::PowerBall && r->numBalls == item->NumBalls())
                    si.id = id;
        si.lasers = item->LaserBeamCount();
        si.row = item->Row();
        si.stageCol = item->Col();
        s.items.push_back(si);
    }
    return s;
}

// ==== save and drop =========================================================================

void GameControl::SaveTurnStart() {
    // Core logs a refused write; the game goes on with the previous turn start saved.
    GameCore::Core::Instance().SaveGame(CaptureTurnStart());
}

void GameControl::DropSavedGame() {
    GameCore::Core::Instance().DropSavedGame(_cursor.mode);
}

// ==== resume ================================================================================

bool GameControl::ResumeSavedGame(float floorPosition) {
    GameCore::Core& core = GameCore::Core::Instance();
    const std::optional<GameCore::SavedGameState> saved = core.ReadSavedGame(_cursor.mode);
    if (!saved) {
        LogWarning("GameControl: no game in progress to resume; a new game starts");
        return false;
    }
    const GameCore::SavedGameState& s = *saved;
    const bool endless = _cursor.mode == GameModeType::OneStream;
    if (!endless && s.stageIndex != _cursor.numStage) {
        LogWarning("GameControl: the game in progress is stage " + std::to_string(s.stageIndex + 1) +
                   ", not stage " + std::to_string(_cursor.numStage + 1) + "; a new game starts");
        return false;
    }
    const GameCore::Stage* stage = endless ? nullptr : CurrentStage();
    if (!endless && (!stage || s.nextRow >= stage->height)) {
        LogWarning("GameControl: the game in progress does not fit stage " +
                   std::to_string(_cursor.numStage + 1) + "; it was dropped and a new game starts");
        core.DropSavedGame(_cursor.mode);
        return false;
    }

    if (endless) {
        _cursor.numStage = 0;
        _cursor.randomRowCounter = s.rowCounter;
        core.MaxRandomItemsRow(s.maxItemsRow);
    }
    LayOutStage(floorPosition, false);
    _cursor.nextRow = s.nextRow;
    _cursor.scrollCounter = float(s.scrollCounter);
    SetMaxBalls(s.maxBalls);
    _balls.SetReward(s.reward);

    auto at = [&](int slot, int col) { return _geometry.CellCentre(slot, col); };
    for (const GameCore::SavedBrick& b : s.bricks)
        DrawBrick(b.value, b.sprite, b.hits, at(b.slot, b.col), b.row, b.stageCol);
    for (const GameCore::SavedItem& i : s.items)
        if (ItemControl* ic = DrawItem(i.id, at(i.slot, i.col), i.row, i.stageCol);
            ic && ic->Type() == GameCore::ItemKind::LaserBeam && i.lasers > 0 &&
            i.lasers < ic->LaserBeamCount())
            ic->SetLaserBeamCount(i.lasers);

    if (endless) {
        _view.SetEndlessScore(_cursor.randomRowCounter);
    } else {
        // Cells of rows already on the board that are gone from it leave the mini map.
        auto onBoard = [&](int row, int col, bool brick) {
            if (brick) {
                for (const auto& b : s.bricks)
                    if (b.row == row && b.stageCol == col) return true;
            } else {
                for (const auto& i : s.items)
                    if (i.row == row && i.stageCol == col) return true;
            }
            return false;
        };
        for (int row = std::max(0, s.nextRow + 1); row < stage->height; ++row)
            for (int col = 0; col < stage->width; ++col) {
                if (stage->brick(row, col) >= 1 && !onBoard(row, col, true)) EraseMiniMapCell(row, col, true);
                if (stage->brick(row, col) < 1 && stage->item(row, col) >= 1 && !onBoard(row, col, false))
                    EraseMiniMapCell(row, col, false);
            }
        const StarProgress::Restored r = _stars.Restore(float(s.score));
        SetStarBarClip(1, r.clip1);
        SetStarBarClip(2, r.clip2);
        for (int k = 0; k < r.earned; ++k) ShowStarLevelGlow(1 + k);
        _view.SetStageScore(s.score);
    }
    ResetBallStatus();
    // Last: the draws of this turn go on from where the saved turn's began.
    Random::Shared().SetState(s.random);
    _cursor.resumed = true;
    Log("GameControl: resumed " +
        std::string(endless ? "the endless game" : "stage " + std::to_string(_cursor.numStage + 1)) +
        " at its saved turn start (" + std::to_string(s.bricks.size()) + " bricks, " +
        std::to_string(s.items.size()) + " items)");
    return true;
}
