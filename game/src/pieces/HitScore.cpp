/*
 * Raises a score text from its spawn point, then hides and destroys it. SetData sets the end point
 * and arms the motion; without it Update does nothing and the object stays.
 */
#include "pieces/HitScore.h"

#include <algorithm>
#include <string>

#include "pieces/PieceTemplates.h"
#include "pieces/PieceText.h"

using namespace Engine;

void HitScore::Awake() {
    _scroll = false;
    _elapsedTime = 0;
    _seconds = RiseSeconds;
    _text = GetComponent<PieceText>();
    // Above bricks and items.
    if (_text) _text->SetSortingOrder(PieceSorting::HitScore);
}

void HitScore::SetData(int score, float move) {
    _endPosition = GetTransform().Position() + Vec3(0, move, 0);
    _scroll = true;
    if (_text) _text->SetText(std::to_string(score));
}

void HitScore::Start() {
    // Update interpolates from this point, so the object must not be moved between SetData and
    // Start.
    _startPosition = GetTransform().Position();
}

void HitScore::Update() {
    if (!_scroll) return;
    if (_elapsedTime < _seconds) {
        float k = std::clamp(_elapsedTime / _seconds, 0.f, 1.f);
        GetTransform().SetPosition(Vec3::Lerp(_startPosition, _endPosition, k));
        _elapsedTime += Time::DeltaTime();
    } else {
        _scroll = false;
        // Hidden at once, because the object itself remains for DestroyDelay.
        if (_text) _text->SetEnabled(false);
        Destroy(&GetGameObject(), DestroyDelay);
    }
}
