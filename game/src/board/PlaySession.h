// PlaySession.h — what outlives one play scene: the menus' request to resume the game in progress,
// the stage and star thresholds a test or a bug report plays instead of Core's, and the results the
// database refused (a retry reloads the scene, so they must survive it).
//
// Contract:
//   - One session per process, owned by GameControl (GameControl::Session()); every play scene of
//     the process reads and writes the same one. Main thread only.
//   - Reset() puts it back as at program start: tests call it (through GameControl::ResetSession)
//     so that no test sees what an earlier one left.
#pragma once

#include <optional>
#include <vector>

#include "GameCore/Records.h"
#include "GameCore/Stage.h"
#include "GameCore/StarScore.h"

struct PlaySession {
    // The next play scene resumes the mode's saved game (set by the menus' offer, taken back by the
    // scene's start).
    bool resumePending = false;
    // Tests and bug reports: the stage the stage modes play instead of Core's entry.
    std::optional<GameCore::Stage> stageOverride;
    // Tests and bug reports: the star thresholds the stage modes use instead of Core's record.
    std::optional<GameCore::StarScore> starScoreOverride;
    // Results the database refused, oldest first; one per mode and stage (a newer one merges in).
    std::vector<GameCore::PlayerData> unsavedResults;

    void Reset() { *this = PlaySession{}; }
};
