#include "aim/SpecialBallFloor.h"

#include "aim/BaseControl.h"
#include "aim/FireBall.h"
#include "aim/MultiBall.h"

using namespace Engine;

bool SpecialBallFloor::Catch(GameObject& other, Vec3 ballRestPosition, Vec3 floorPosition) {
    if (other.CompareTag("multiball")) {
        if (auto* mb = other.GetComponent<MultiBall>()) mb->RestOnBase(ballRestPosition);
        return true;
    }
    if (other.CompareTag("fireball")) {
        if (auto* fb = other.GetComponent<FireBall>()) fb->BounceOffFloor(floorPosition);
        return true;
    }
    return false;
}

void SpecialBallFloor::OnTriggerEnter2D(Collider2D& other) {
    Vec3 floorPosition = GetTransform().Position();
    Vec3 rest = floorPosition;
    if (auto* base = GetComponent<BaseControl>()) rest = base->BallRestPosition();
    Catch(other.GetGameObject(), rest, floorPosition);
}
