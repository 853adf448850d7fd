// GameControlSpeed.cpp — fast-forward in the scene: the rule is TurnSpeed's (x1 -> x2 -> x4 kept
// for the stage, x1 under panels and for the aim, x4 home over an emptied board); this file hands
// it the time scale and the scene's facts (a ball in the air, a panel holding the game, the board
// emptied for good) and sets the scale it returns.
#include "board/GameControl.h"

using namespace Engine;

void GameControl::StepPlaySpeed() {
    Time::SetTimeScale(_speed.Step(Time::TimeScale()));
}

void GameControl::ResetPlaySpeed() {
    Time::SetTimeScale(_speed.Reset(Time::TimeScale()));
}

void GameControl::EndTurnPlaySpeed() {
    Time::SetTimeScale(_speed.EndTurn(Time::TimeScale()));
}

bool GameControl::BoardDoneForGood() const {
    // The endless game always has a row to come; a stage is done when its last row has entered
    // and its last brick is gone.
    return _cursor.mode != GameModeType::OneStream && _cursor.nextRow < 0 && !AnyBrickLeft();
}

void GameControl::UpdatePlaySpeed() {
    // A ball of the turn in the air; the last ball of a turn that has ended, still resting on the
    // floor, no longer counts (the aim after it runs at x1).
    const bool flying = !_balls.AllHome() && FindWithTag("ball") != nullptr;
    if (flying && !_speed.Homecoming() && !_panels.Holds() && BoardDoneForGood()) _speed.StartHomecoming();
    Time::SetTimeScale(_speed.Update(_panels.Holds(), flying, Time::DeltaTime(), Time::TimeScale()));
}
