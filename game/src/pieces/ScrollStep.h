// ScrollStep.h — one frame of the linear move that bricks and items make when the board moves
// down a cell. Shared so that both kinds of piece always arrive together, on the same frame.
#pragma once

#include <algorithm>

#include "core/Time.h"
#include "core/Transform.h"

// Moves `t` from `start` towards `destination` over `seconds`; `elapsed` counts the move's time.
// Whatever the frame times were, the move ends exactly on the destination and clears `scrolling`.
inline void StepScroll(Engine::Transform& t, float& elapsed, float seconds, Engine::Vec3 start,
                       Engine::Vec3 destination, bool& scrolling) {
    if (elapsed < seconds) {
        float k = std::clamp(elapsed / seconds, 0.f, 1.f);
        t.SetPosition(Engine::Vec3::Lerp(start, destination, k));
        elapsed += Engine::Time::DeltaTime();
    } else {
        t.SetPosition(destination);
        scrolling = false;
    }
}
