// StageResult.h — the end of a stage: the message shown once per stage with its outcome, the prize
// stars that spin in one after another on it, and the idle check that finds a board won between
// turns.
//
// Contract: a plain value owned by GameControl (no scene); GameControl shows what it decides.
#pragma once

#include <optional>

class StageResult {
public:
    // Seconds between two idle win checks.
    static constexpr float IdleCheckInterval = 0.1f;
    // World positions of the three prize stars on the message panel.
    static constexpr float PrizePosition[3][2] = {{-1.384f, 0.088f}, {0.054f, 0.088f}, {1.447f, 0.088f}};

    // A new stage: no message yet, no outcome.
    void NewStage() {
        _messages = 0;
        _success = false;
    }
    // True when the message may show now (the first time this stage); records the outcome then.
    bool Open(bool success) {
        if (_messages > 0) return false;
        _messages += 1;
        _success = success;
        return true;
    }
    // True once the message has shown in this stage.
    bool Shown() const { return _messages > 0; }
    // Whether the shown message is a win.
    bool Success() const { return _success; }

    // Prize stars: none placed, none to spin.
    void ResetPrizes() {
        _prizePos = 0;
        _prizeCount = 0;
    }
    // One star already earned before: placed still at the next position.
    int PlaceStill() { return _prizePos++; }
    // `count` new stars spin in after the still ones.
    void SetPrizesToSpin(int count) { _prizeCount = count; }
    // No more stars spin in (the message is left).
    void StopPrizes() { _prizeCount = 0; }
    // The position of the next spinning star (nullopt past the third: nothing more spins).
    std::optional<int> NextSpin() {
        if (_prizePos < 0 || _prizePos > 2) {
            _prizeCount = 0;
            return std::nullopt;
        }
        _prizeCount -= 1;
        return _prizePos++;
    }
    // True while stars remain to spin in.
    bool PrizesLeft() const { return _prizeCount > 0; }

    // The idle check's clock: counts `dt` and is due (and starts again) past IdleCheckInterval.
    bool IdleCheckDue(float dt) {
        _idleSeconds += dt;
        if (_idleSeconds <= IdleCheckInterval) return false;
        _idleSeconds = 0;
        return true;
    }
    void ResetIdleCheck() { _idleSeconds = 0; }

private:
    int _messages = 0;
    bool _success = false;
    int _prizeCount = 0, _prizePos = 0;
    float _idleSeconds = 0;
};
