// GameControlSpeed.cpp — fast-forward: the play speed of a turn in flight. The speed is the time
// scale; the fixed step stays 0.02 s and a frame runs more steps, so a turn played at x4 ends
// exactly as at x1. Panels own the time scale while they are open (0): the speed is x1 there and
// after them, and at the end of every turn.
#include "board/GameControl.h"

using namespace Engine;

void GameControl::StepPlaySpeed() {
    Time::SetTimeScale(_speed.Step(Time::TimeScale()));
}

void GameControl::ResetPlaySpeed() {
    Time::SetTimeScale(_speed.Reset(Time::TimeScale()));
}

void GameControl::UpdatePlaySpeed() {
    const bool flying = FindWithTag("ball") != nullptr;
    Time::SetTimeScale(_speed.Update(_panels.Holds(), flying, Time::DeltaTime(), Time::TimeScale()));
}
