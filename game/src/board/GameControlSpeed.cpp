// GameControlSpeed.cpp — fast-forward: the play speed of a turn in flight. The speed is the time
// scale; the fixed step stays 0.02 s and a frame runs more steps, so a turn played at x4 ends
// exactly as at x1. Panels own the time scale while they are open (0): the speed is x1 there and
// after them, and at the end of every turn.
#include "board/GameControl.h"

using namespace Engine;

void GameControl::StepPlaySpeed() {
    if (!_speedOffered) return;
    _playSpeed = _playSpeed >= 4 ? 1 : _playSpeed * 2;
    if (Time::TimeScale() > 0) Time::SetTimeScale(float(_playSpeed));
}

void GameControl::ResetPlaySpeed() {
    if (_playSpeed == 1) return;
    _playSpeed = 1;
    // A panel that stopped time keeps it stopped; only a running fast-forward comes back to x1.
    if (Time::TimeScale() > 1) Time::SetTimeScale(1);
}

void GameControl::UpdatePlaySpeed() {
    const bool held = _gamePaused || _activePanel != PanelType::None;
    const bool flying = FindWithTag("ball") != nullptr;
    if (held || !flying) {
        ResetPlaySpeed();
        _speedOffered = false;
        if (!flying) _flightSeconds = 0;
        return;
    }
    // Counted at x1 until the button shows, so the offer comes after three seconds of play.
    _flightSeconds += Time::DeltaTime();
    _speedOffered = _flightSeconds >= SpeedOfferSeconds;
    if (_playSpeed > 1 && Time::TimeScale() > 0 && Time::TimeScale() != float(_playSpeed))
        Time::SetTimeScale(float(_playSpeed));
}
