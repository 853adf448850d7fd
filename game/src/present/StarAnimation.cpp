// StarAnimation.cpp — the prize star's zoom and the request for the next star (see the header).
#include "present/StarAnimation.h"

using namespace Engine;

void StarAnimation::ZoomAnimation() {
    if (StarPrizeObject) {
        GameObject& zoom = Instantiate(StarPrizeObject, GetTransform().Position());
        zoom.GetTransform().SetRotation(0);
        if (auto* sr = zoom.GetComponent<SpriteRenderer>()) sr->SetSortingOrder(ZoomSortingOrder);
        zoom.GetTransform().SetParent(&GetTransform(), true);
        if (auto* anim = zoom.GetComponent<Animator>()) anim->Play("StarZoom");
    }
    if (OnZoomed) OnZoomed();
}
