// StarProgress.cpp — points per brick and the star bars' fill (see the header).
#include "board/StarProgress.h"

#include <algorithm>

void StarProgress::StartStage(std::optional<GameCore::StarScore> thresholds) {
    _scoreHit = 0;
    _scoreStage = 0;
    _starCount = 0;
    _levelUp = false;
    _twoGiven = _threeGiven = false;
    _hasThresholds = thresholds.has_value();
    _thresholds = thresholds.value_or(GameCore::StarScore{});
}

void StarProgress::ResetScore() {
    _scoreHit = 0;
    _scoreStage = 0;
    _levelUp = false;
}

StarProgress::Step StarProgress::AddHit() {
    Step step;
    auto clip = [&](int bar, float value) { step.clips[size_t(step.clipCount++)] = {bar, value}; };
    auto earn = [&](int star) { step.earned[size_t(step.earnedCount++)] = star; };

    _scoreHit += 10;
    _scoreStage += _scoreHit;
    if (!_hasThresholds || _thresholds.Score1 <= 0 || _thresholds.Score2 <= 0) return step;

    const float s = _scoreStage, s1 = _thresholds.Score1, s2 = _thresholds.Score2;
    if (s < s1) {
        clip(1, std::max(1 - s / s1, 0.f));
    } else if (s < s1 + s2) {
        if (!_levelUp && !_twoGiven) {
            _levelUp = true;
            _twoGiven = true;
            clip(1, 0);  // the second bar is full once its star is earned
            earn(1);
        }
        clip(2, std::max(1 - (s - s1) / s2, 0.f));
    } else if (!_threeGiven) {
        // A single destruction may jump over both thresholds: it then earns both stars.
        if (!_twoGiven) {
            _twoGiven = true;
            clip(1, 0);
            earn(1);
        }
        _levelUp = false;
        _threeGiven = true;
        clip(2, 0);
        earn(2);
    }
    return step;
}

StarProgress::Restored StarProgress::Restore(float score) {
    Restored r;
    _scoreHit = 0;
    _scoreStage = score;
    _starCount = 0;
    _levelUp = _twoGiven = _threeGiven = false;
    if (!_hasThresholds || _thresholds.Score1 <= 0 || _thresholds.Score2 <= 0) return r;
    // The same bands as AddHit: below the first threshold, between the two, past both.
    const float s1 = _thresholds.Score1, s2 = _thresholds.Score2;
    if (score < s1) {
        r.clip1 = std::max(1 - score / s1, 0.f);
    } else if (score < s1 + s2) {
        _levelUp = _twoGiven = true;
        r.clip1 = 0;
        r.clip2 = std::max(1 - (score - s1) / s2, 0.f);
        r.earned = 1;
    } else {
        _twoGiven = _threeGiven = true;
        r.clip1 = r.clip2 = 0;
        r.earned = 2;
    }
    return r;
}
