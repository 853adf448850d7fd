// LongTurnHint.h — the hint of a long turn, as a rule: the first time a turn's balls have been in
// the air for TurnSeconds, a short hint points at the return-ball button and its key; once per
// save.
//
// Contract:
//   - A turn counts from its shot to the last ball home or a recall (`recallable` false), in real
//     seconds, and not while a panel holds the game; fast-forward does not make it count faster.
//   - The hint shows for ShowSeconds (not counted, and not shown, under a panel), then never again
//     for this save: the caller stores the mark on the frame Update returns true.
//   - No scene: the play scene's LongTurnHintControl hands it the facts once a frame.
#pragma once

class LongTurnHint {
public:
    // A turn in the air this long brings the hint.
    static constexpr float TurnSeconds = 10.f;
    // How long the hint stays.
    static constexpr float ShowSeconds = 5.f;

    // `shownBefore`: the save says the hint was shown already; it never shows then.
    explicit LongTurnHint(bool shownBefore = false) : _done(shownBefore) {}

    // Once a frame. `recallable`: balls are in the air and the return-ball button is there;
    // `held`: a panel holds the game; `dt`: the frame's real seconds. True on the one frame the
    // hint appears.
    bool Update(bool recallable, bool held, float dt);
    // True while the hint is on screen.
    bool Showing() const { return _showing && !_held; }
    // True once the hint has been shown (now or in an earlier game of this save).
    bool Done() const { return _done; }

private:
    float _turnSeconds = 0, _shownSeconds = 0;
    bool _done;
    bool _showing = false, _held = false;
};
