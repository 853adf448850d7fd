/*
 * Sorts an object that reaches the floor by its tag. A matching tag counts as handled even when
 * the component is missing; the object is then left untouched.
 */
#include "aim/SpecialBallFloor.h"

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
