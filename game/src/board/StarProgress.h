// StarProgress.h — the stage score and the three stars: 10 × k points for the k-th brick of a
// turn, and the fill of the second and third star bars against the stage's two thresholds.
//
// Contract:
//   - A plain value owned by GameControl (no scene): AddHit() returns what the bars must show and
//     which stars were just earned; GameControl's view draws them. The first star is given by the
//     stage's opening fill (CountStar), not by points.
//   - Each star is earned once per stage; a single hit that jumps over both thresholds earns both.
//   - Without thresholds (endless, or a stage with none) the score still counts, no bar moves.
//   - Bar clips are 0 (full) .. 1 (empty); bar index 0..2.
#pragma once

#include <array>
#include <optional>

#include "GameCore/StarScore.h"

class StarProgress {
public:
    // What one destroyed brick changed: bar clips to apply in order, then stars earned in order.
    struct Step {
        int clipCount = 0;
        std::array<std::pair<int, float>, 3> clips{};
        int earnedCount = 0;
        std::array<int, 2> earned{};
    };

    // A new stage: score 0, no star, these thresholds (none: the bars stay as they are).
    void StartStage(std::optional<GameCore::StarScore> thresholds);
    // A new game in this scene: score and turn step 0 (the stars stay).
    void ResetScore();
    // The turn is over: the next brick is worth 10 again.
    void EndTurn() { _scoreHit = 0; }
    // One destroyed brick: adds its points and moves the bars.
    Step AddHit();
    // A resumed stage: the score of its saved turn start, the second and third stars as that score
    // earned them (none counted: the caller shows each, which counts it). Returns the clips of
    // bars 1 and 2 and how many of those two stars were earned.
    struct Restored {
        float clip1 = 1, clip2 = 1;
        int earned = 0;
    };
    Restored Restore(float score);
    // Counts one earned star (the glow of star `index` is shown by the caller).
    void CountStar() { _starCount += 1; }

    // Points of the last destroyed brick this turn.
    float ScoreHit() const { return _scoreHit; }
    // The stage score.
    float ScoreStage() const { return _scoreStage; }
    // Stars earned in this stage so far.
    int StarCount() const { return _starCount; }

private:
    float _scoreHit = 0, _scoreStage = 0;
    GameCore::StarScore _thresholds;
    bool _hasThresholds = false;
    int _starCount = 0;
    bool _levelUp = false;
    bool _twoGiven = false, _threeGiven = false;
};
