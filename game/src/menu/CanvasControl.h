// CanvasControl.h — on a menu scene's canvas: makes the scene's loading indicator "Progress".
//
// Contract: creation clones RadialProgress as a child of the canvas, named "Progress", at
// (−10, −10) with scale (2, 2, 1); the scene's controller finds it by name before the first frame,
// colours it and hides it. Without a template nothing is made (and the controller logs the lack).
#pragma once

#include "core/Engine.h"

class CanvasControl : public Engine::Component {
public:
    Engine::Template RadialProgress;  // the indicator's template (set by the scene)

protected:
    void Awake() override;
};
