// StarAnimation.h — the chain of prize stars on the end-of-stage message: when a prize star's
// spin ends, its animation event calls ZoomAnimation, which puts a zooming copy of the star on
// top of it and asks for the next star (OnZoomed: the star's creator, GameControl, sets it).
//
// Contract:
//   - StarPrizeObject is the prize-star template; it needs an Animator with a "StarZoom" state
//     (the copy removes itself at that state's end, see AnimationDestroy). The copy is a child of
//     this object, unrotated, drawn at sorting order ZoomSortingOrder.
//   - A star without OnZoomed (a still one, or one whose creator is gone) ends the chain.
#pragma once

#include <functional>

#include "GameCore/SortingOrders.h"
#include "core/Engine.h"

class StarAnimation : public Engine::Component {
public:
    static constexpr int ZoomSortingOrder = GameCore::SortingOrders::StarZoom;
    // Template of the prize star.
    Engine::Template StarPrizeObject;
    // Called once the zooming copy is out: the next star, if any.
    std::function<void()> OnZoomed;

    // Spawns the zooming star and requests the next prize star.
    void ZoomAnimation();
};
