// BreakablePiece.h — a board piece that a ball can destroy outright, whatever its count: what the
// fireball's trigger needs of a brick without knowing the brick.
//
// Contract: SelfDestruction() runs the piece's own destruction (its effects once, then the object
// goes); the piece decides what a second call does.
#pragma once

#include "core/Engine.h"

// A piece that can be destroyed at once.
class BreakablePiece : public Engine::Component {
public:
    // Destroys the piece now, with the effects of a destroyed piece.
    virtual void SelfDestruction() = 0;
};
