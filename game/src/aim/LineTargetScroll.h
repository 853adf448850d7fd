// LineTargetScroll.h — scrolls the dashes of one preview segment along it by shifting the texture
// offset "_MainTex" of the segment's own material, two texture widths per second of game time.
//
// Contract: lives on a preview segment beside its SpriteRenderer (found in Awake; without one it
// does nothing). Game time drives it, so the dashes stand still while the game is paused.
#pragma once

#include "core/Engine.h"

// The dash scroller component.
class LineTargetScroll : public Engine::Component {
public:
    // Scrolls the other way (the short segment is drawn mirrored).
    void SetBackwardMove(bool value) { _backwardMove = value; }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::SpriteRenderer* _sr = nullptr;  // own sibling, holds _mat
    Engine::Vec2 _scroll;
    bool _backwardMove = false;
    int _idMainTex = 0;
};
