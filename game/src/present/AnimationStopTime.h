// AnimationStopTime.h — a panel's opening animation calls StopTimeAfterPanelAnimation as its last
// event: the game's time scale becomes 0 (physics, game-time waits and scaled animations stop)
// until the panel's handler sets it back to 1.
//
// No panel of the game has an opening animation today: the pause and the mini map stop time in
// their handlers at once, and the end-of-stage message only sets the pause flag (its prize stars
// animate in game time). A panel that gains a show animation ends it with this event.
#pragma once

#include "core/Engine.h"

class AnimationStopTime : public Engine::Component {
public:
    // Sets the global time scale to 0.
    void StopTimeAfterPanelAnimation() { Engine::Time::SetTimeScale(0); }
};
