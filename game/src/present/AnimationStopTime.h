// AnimationStopTime.h — a panel's opening animation calls StopTimeAfterPanelAnimation as its last
// event: the game's time scale becomes 0 (physics, game-time waits and scaled animations stop)
// until the panel's handler sets it back to 1.
#pragma once

#include "core/Engine.h"

class AnimationStopTime : public Engine::Component {
public:
    // Sets the global time scale to 0.
    void StopTimeAfterPanelAnimation() { Engine::Time::SetTimeScale(0); }
};
