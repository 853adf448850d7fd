// GameControlSpeed.cpp — fast-forward in the scene: the rule is TurnSpeed's (x1 -> x2 -> x4, x1
// under panels and between turns); this file hands it the time scale and the scene's facts (a
// ball in the air, a panel holding the game) and sets the scale it returns.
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
