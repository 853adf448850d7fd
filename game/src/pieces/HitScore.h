// HitScore.h — the floating score text a breaking brick leaves: the points rise by a given height
// in 0.3 s, then the text hides and the object goes 0.05 s later.
//
// Contract:
//   - Lives on the floating-score template (PieceTemplates.h) next to a PieceText; the brick clones
//     it where it broke and calls SetData at once. The rise starts from the clone position.
//   - Draws at sorting order 9998, above bricks and items.
#pragma once

#include "core/Engine.h"

class PieceText;

// The floating score component.
class HitScore : public Engine::Component {
public:
    // Seconds of the rise.
    static constexpr float RiseSeconds = 0.3f;
    // Seconds between the end of the rise and the destruction.
    static constexpr float DestroyDelay = 0.05f;

    // Shows `score` and starts the rise of `move` world units upward.
    void SetData(int score, float move);
    // True while the rise runs.
    bool IsRising() const { return _scroll; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    PieceText* _text = nullptr;  // sibling on the same object: lives as long as we do
    float _elapsedTime = 0;
    float _seconds = RiseSeconds;
    bool _scroll = false;
    Engine::Vec3 _startPosition;
    Engine::Vec3 _endPosition;
};
