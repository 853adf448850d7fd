// BallCounters.h — the turn's ball counters and their rules: balls per turn by mode, the balls in
// store and back on the floor, the extra balls collected this turn and the rewarded balls.
//
// Contract:
//   - A plain value owned by GameControl (no scene, no engine): every rule of the counters lives
//     here so that it can be tested alone; GameControl adds the scene's reactions (labels, the end
//     of the turn, the launcher's counter).
//   - MaxBalls is capped at MaxBallLimit; the store never goes below 0; the balls back never pass
//     MaxBalls. The per-mode tables are indexed by the mode; the fourth entry belongs to no mode.
//   - Reward state: 0 none, n > 0 reward balls not launched yet, −100 all launched (the turn's end
//     then restores the mode's starting MaxBalls).
#pragma once

#include <cstdint>
#include <string>

#include "GameCore/GameModeType.h"

class BallCounters {
public:
    // Cap of the balls per turn.
    static constexpr int MaxBallLimit = 999;
    // Reward state once every reward ball has been launched.
    static constexpr int RewardSpent = -100;

    // The mode the tables are read for.
    GameCore::GameModeType Mode() const { return _mode; }
    // Changes the mode the tables are read for.
    void SetMode(GameCore::GameModeType mode) { _mode = mode; }

    // World units per second of a launched ball in this mode.
    float BallSpeed() const { return _ballSpeed[Index()]; }
    // Seconds between two balls of one launch in this mode.
    float ThrowInterval() const { return _throwInterval[Index()]; }
    // Balls per turn now.
    int MaxBalls() const { return _maxBalls[Index()]; }
    // Stores the balls per turn; more than MaxBallLimit becomes MaxBallLimit.
    void SetMaxBalls(int value);
    // Back to the mode's starting balls per turn.
    void RestoreStartMaxBalls() { _maxBalls[Index()] = _startMaxBalls[Index()]; }

    // Balls still in the launcher this turn.
    int Stored() const { return _stored; }
    // Stores max(value, 0) and counts one reward ball down; true when that was the last one (the
    // reward look ends).
    bool SetStored(int value);
    // Balls of this turn back on the floor.
    int Returned() const { return _returned; }
    // Stores min(value, MaxBalls); true when every ball of the turn is back.
    bool SetReturned(int value);
    // Extra balls collected this turn.
    int Extra() const { return _extra; }
    // Stores the extra balls.
    void SetExtra(int value) { _extra = value; }
    // The reward state (see the contract).
    int Reward() const { return _reward; }
    // Grants n reward balls for the next launches.
    void SetReward(int value) { _reward = value; }

    // True when no ball of the turn is out: none back yet and the store full.
    bool AllHome() const { return _returned == 0 && _stored == MaxBalls(); }
    // The turn is over: a spent reward restores the starting balls, then the extra balls join
    // MaxBalls and are cleared.
    void CloseTurn();
    // A recall closes the turn: every ball counts as launched and back.
    void RecallAll();
    // A new turn: none back, the store full.
    void Reset();

    // The ball counter label: "x" + the balls in play ("+n" for extra balls). MultiStream counts
    // the store only; the other modes the store and the balls back.
    std::string CounterText() const;

private:
    int Index() const { return int(_mode); }

    GameCore::GameModeType _mode = GameCore::GameModeType::OneBall;
    float _throwInterval[4] = {0.2f, 0.05f, 0.1f, 0.2f};
    float _ballSpeed[4] = {8, 10, 8, 8};
    int32_t _maxBalls[4] = {1, 40, 30, 20};
    int32_t _startMaxBalls[4] = {1, 40, 30, 20};
    int32_t _stored = 0, _returned = 0, _extra = 0, _reward = 0;
};
