// CanvasControl.h — gives a menu canvas its loading indicator: a clone of RadialProgress named
// "Progress", a child of the canvas at twice its size, placed off the view until a menu uses it.
//
// Contract:
//   - Set RadialProgress before the object's Awake (scene builder); the clone is made in Awake,
//     so a menu component's Start can Find("Progress"). Without a template nothing is made
//     (logged).
#pragma once

#include "core/Engine.h"

class CanvasControl : public Engine::Component {
public:
    // Template of the radial progress indicator (present/PresentTemplates.h has the game's).
    Engine::Template RadialProgress;

    // The indicator made at creation (tests false before Awake or without a template).
    Engine::Ref<Engine::GameObject> Progress() const { return _progress; }

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::GameObject> _progress;
};
