// BallCounters.cpp — the counters' rules (see the header).
#include "board/BallCounters.h"

#include <algorithm>

void BallCounters::SetMaxBalls(int value) {
    _maxBalls[Index()] = value > MaxBallLimit ? MaxBallLimit : value;
}

// Each call takes one off a pending reward, whatever the value: a reward of 2 goes to 1, then to
// 0, which becomes RewardSpent and returns true just once.
bool BallCounters::SetStored(int value) {
    _stored = std::max(value, 0);
    if (_reward <= 0) return false;
    _reward -= 1;
    if (_reward != 0) return false;
    _reward = RewardSpent;
    return true;
}

bool BallCounters::SetReturned(int value) {
    _returned = std::min(value, MaxBalls());
    return _returned == MaxBalls();
}

void BallCounters::CloseTurn() {
    // The restore must come before the extras are added, or it would wipe them out. With 40
    // starting balls, 60 now and 3 extra, the next turn has 43.
    if (_reward == RewardSpent) {
        RestoreStartMaxBalls();
        _reward = 0;
    }
    SetMaxBalls(MaxBalls() + _extra);
    _extra = 0;
}

void BallCounters::RecallAll() {
    _stored = 0;
    _returned = MaxBalls();
}

void BallCounters::Reset() {
    _returned = 0;
    _stored = MaxBalls();
}

std::string BallCounters::CounterText() const {
    const int count = _mode == GameCore::GameModeType::MultiStream ? _stored : _stored + _returned;
    std::string s = "x" + std::to_string(count);
    if (_extra > 0) s += " +" + std::to_string(_extra);
    return s;
}
