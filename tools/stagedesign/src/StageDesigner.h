// StageDesigner.h — generates the stages of a set along a difficulty curve.
//
// Contract:
//   - Design(set, n) is stage n (1-based) of the set: the same set and number give the same
//     stage on every machine (its own seeded source, never the clock).
//   - The curve: rows, brick density and hit counts grow along the set; item kinds and shaped
//     bricks come in one at a time (a stage that brings a kind in features it alone); patterns
//     (bands, pyramids, diamonds, pillars, checkers, frames, zigzags, rings, waves, clusters) and a
//     mirror symmetry vary from stage to stage. MultiStream stages are denser and hit harder.
//   - Every stage passes CheckStage() (TmxMap.h).
#pragma once

#include <string>

#include "GameCore/Stage.h"

namespace StageDesign {

enum class StageSetKind { OneBall, MultiStream };

struct DesignedStage {
    GameCore::Stage stage{1, 12, 7, 0, 0, 0};
    std::string title;
};

// Number of stages of a set: 100 OneBall, 40 MultiStream.
int SetSize(StageSetKind set);
DesignedStage Design(StageSetKind set, int number);
// Provisional star thresholds for a stage (until the bot's calibration): first, second.
void ProvisionalThresholds(StageSetKind set, const GameCore::Stage& stage, int& score1, int& score2);

}  // namespace StageDesign
