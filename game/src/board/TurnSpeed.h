// TurnSpeed.h — fast-forward: the play speed of a turn in flight, as a rule on the time scale.
//
// Contract:
//   - The speed is 1, 2 or 4 game seconds per real second; it becomes the time scale. The fixed
//     step stays 0.02 s and a frame runs more of them, so a turn played at x4 ends exactly as at x1.
//   - Panels own the time scale while they are open (0): a stopped time stays stopped, the speed is
//     x1 there and after them, and at the end of every turn.
//   - Every call takes the time scale as it is and returns the one to set (the same when nothing
//     changes), so the rule runs without a scene.
#pragma once

class TurnSpeed {
public:
    // Seconds of a turn's flight before the speed is offered.
    static constexpr float OfferSeconds = 3.f;

    // 1, 2 or 4.
    int Speed() const { return _speed; }
    // True while balls fly, nothing holds the game and the turn has flown OfferSeconds.
    bool Offered() const { return _offered; }
    // One press: x1 -> x2 -> x4 -> x1; nothing unless offered.
    float Step(float timeScale);
    // Back to x1; only a running fast-forward brings the time scale back to 1.
    float Reset(float timeScale);
    // Once a frame: `held` while a panel holds the game, `flying` while a ball is in the air,
    // `dt` the frame's game seconds.
    float Update(bool held, bool flying, float dt, float timeScale);

private:
    int _speed = 1;
    float _flightSeconds = 0;
    bool _offered = false;
};
