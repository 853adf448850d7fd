// TurnSpeed.cpp — the fast-forward rule (see TurnSpeed.h).
#include "board/TurnSpeed.h"

namespace {

// A panel that stopped time keeps it stopped; only a running fast-forward comes back to x1.
float AtOne(float timeScale) {
    return timeScale > 1 ? 1.f : timeScale;
}

}  // namespace

float TurnSpeed::Step(float timeScale) {
    if (!_offered) return timeScale;
    _chosen = _chosen >= 4 ? 1 : _chosen * 2;
    return timeScale > 0 ? float(Speed()) : timeScale;
}

float TurnSpeed::Reset(float timeScale) {
    _chosen = 1;
    return EndTurn(timeScale);
}

float TurnSpeed::EndTurn(float timeScale) {
    _homecoming = false;
    _offered = false;
    _flightSeconds = 0;
    return AtOne(timeScale);
}

float TurnSpeed::Update(bool held, bool flying, float dt, float timeScale) {
    if (!flying) return EndTurn(timeScale);
    if (held) {
        _offered = false;
        return AtOne(timeScale);
    }
    // Counted at x1 until the offer shows, so it comes after three seconds of play.
    _flightSeconds += dt;
    _offered = !_homecoming && (_chosen > 1 || _flightSeconds >= OfferSeconds);
    const float speed = float(Speed());
    if (timeScale > 0 && timeScale != speed) return speed;
    return timeScale;
}
