// StageRecords.h — the stage results in the player database: reading a stage's record, writing a
// result into it, and keeping the results the database refused until a later save writes them.
//
// Contract:
//   - A result is one insert or one update of its PlayerData row, written in one transaction with
//     the removal of the mode's game in progress, so a kill leaves either the game to resume or
//     its result, never neither.
//   - A refusal (locked by another program, read-only, disk full) is logged and never thrown: both
//     stay as they were, the result is kept in the unsaved list, and every later save of the mode
//     first tries the kept results again. Merging takes the best score and the most stars (endless:
//     the best rows), so a result written twice changes nothing.
//   - The unsaved list is the caller's (the play session's: it outlives the scene). Needs Core,
//     never a scene. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "GameCore/GameModeType.h"
#include "GameCore/Records.h"

class StageRecords {
public:
    // The stage's record after the last result (nullopt before one): the row as saved, or, with
    // saved false, the result the database refused and that waits for a retry.
    struct SavedResult {
        GameCore::PlayerData record;
        bool saved = false;
    };

    explicit StageRecords(std::vector<GameCore::PlayerData>& unsaved) : _unsaved(&unsaved) {}

    // The current mode's records of one stage ("0": the endless row); nullopt (logged) when the
    // database cannot be read.
    static std::optional<std::vector<GameCore::PlayerData>> Read(int stage);
    // Writes `result` (with the kept results of `mode`) and drops the mode's game in progress; false
    // when the database refused it (logged; the result is kept for the next save).
    bool Save(GameCore::GameModeType mode, const GameCore::PlayerData& result);
    // See SavedResult.
    const std::optional<SavedResult>& Last() const { return _last; }
    // A new stage has no result yet.
    void ForgetLast() { _last.reset(); }
    // Results waiting for the next save.
    int UnsavedCount() const { return int(_unsaved->size()); }
    // `into` gains what `result` beats: stage modes the best score and the most stars, the endless
    // row the best rows (its Score stays that of the game that made the row). True when it changed.
    static bool Merge(GameCore::PlayerData& into, const GameCore::PlayerData& result);
    // "the result of OneBall stage 3 (score 120, 2 stars)", "the endless result (12 rows, best 30)".
    static std::string Describe(const GameCore::PlayerData& r);

private:
    void KeepUnsaved(const GameCore::PlayerData& result);

    std::vector<GameCore::PlayerData>* _unsaved;
    std::optional<SavedResult> _last;
};
