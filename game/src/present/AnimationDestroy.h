// AnimationDestroy.h — ends a one-shot effect: the last event of its animation calls
// DestroyAfterAnimation, which destroys the object (at the end of the frame).
#pragma once

#include "core/Engine.h"

class AnimationDestroy : public Engine::Component {
public:
    // Destroys the object carrying this component.
    void DestroyAfterAnimation() { Engine::Destroy(&GetGameObject()); }
};
