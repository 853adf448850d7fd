// CameraControl.h — fixes the main camera's view: a world window 2·aspect·orthoSize wide and
// 2·orthoSize tall, centred on the camera, whatever the screen.
//
// Contract:
//   - Put it on any object of a scene; at Start it sets the main camera's half-height to
//     orthoSize. The engine's view is always 9:16, so an aspect other than 9/16 is logged and the
//     view keeps 9:16 (the world window is then orthoSize·9/16 wide on each side).
//   - ViewHalfExtents gives the window a camera with these values shows (x: half width, y: half
//     height), for code that places things on the screen's edges.
#pragma once

#include "core/Engine.h"

class CameraControl : public Engine::Component {
public:
    // Half the view height in world units.
    float orthoSize = 5;
    // View width / height.
    float aspect = 0.5625f;

    // Half width and half height of the world window for these values.
    static Engine::Vec2 ViewHalfExtents(float orthoSize, float aspect) {
        return {aspect * orthoSize, orthoSize};
    }

protected:
    void Start() override;
};
