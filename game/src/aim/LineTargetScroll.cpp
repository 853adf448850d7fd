// LineTargetScroll.cpp — the dash scroll of a preview segment.
#include "aim/LineTargetScroll.h"

#include <cmath>

using namespace Engine;

void LineTargetScroll::Awake() {
    _scroll = {0, 0};
    _backwardMove = false;
    _sr = GetComponent<SpriteRenderer>();
    _idMainTex = Material::PropertyToID("_MainTex");
}

void LineTargetScroll::Update() {
    if (!_sr) return;
    float s = std::fmod(2.f * Time::GameTime(), 1.f);
    _scroll.x = s;
    // The short segment is drawn mirrored, so its dashes must run the other way to keep moving
    // away from the launcher like the long one's.
    Vec2 offset = _backwardMove ? Vec2(s, _scroll.y) : Vec2(-s, -_scroll.y);
    _sr->GetMaterial().SetTextureOffset(_idMainTex, offset);
}
