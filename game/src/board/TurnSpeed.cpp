// TurnSpeed.cpp — the fast-forward rule (see TurnSpeed.h).
#include "board/TurnSpeed.h"

float TurnSpeed::Step(float timeScale) {
    if (!_offered) return timeScale;
    _speed = _speed >= 4 ? 1 : _speed * 2;
    return timeScale > 0 ? float(_speed) : timeScale;
}

float TurnSpeed::Reset(float timeScale) {
    if (_speed == 1) return timeScale;
    _speed = 1;
    // A panel that stopped time keeps it stopped; only a running fast-forward comes back to x1.
    return timeScale > 1 ? 1.f : timeScale;
}

float TurnSpeed::Update(bool held, bool flying, float dt, float timeScale) {
    if (held || !flying) {
        timeScale = Reset(timeScale);
        _offered = false;
        if (!flying) _flightSeconds = 0;
        return timeScale;
    }
    // Counted at x1 until the offer shows, so it comes after three seconds of play.
    _flightSeconds += dt;
    _offered = _flightSeconds >= OfferSeconds;
    if (_speed > 1 && timeScale > 0 && timeScale != float(_speed)) return float(_speed);
    return timeScale;
}
