// LongTurnHint.cpp — the long-turn hint's rule (see LongTurnHint.h).
#include "board/LongTurnHint.h"

bool LongTurnHint::Update(bool recallable, bool held, float dt) {
    _held = held;
    if (!recallable) {
        // The turn is over (or recalled): the hint has done its work.
        _turnSeconds = 0;
        _showing = false;
        return false;
    }
    if (held) return false;
    if (_showing) {
        _shownSeconds += dt;
        if (_shownSeconds >= ShowSeconds) _showing = false;
        return false;
    }
    if (_done) return false;
    _turnSeconds += dt;
    if (_turnSeconds < TurnSeconds) return false;
    _done = _showing = true;
    _shownSeconds = 0;
    return true;
}
