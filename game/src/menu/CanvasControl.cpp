/*
 * Clones the indicator template under this object when the component wakes, then names, places and
 * scales the clone.
 */
#include "menu/CanvasControl.h"

#include "SceneNames.h"

using namespace Engine;

void CanvasControl::Awake() {
    if (!RadialProgress) return;
    GameObject& p = Instantiate(RadialProgress, &GetTransform());
    p.SetName(ObjectNames::Progress);
    p.GetTransform().SetLocalPosition(Vec3(-10, -10, 0));
    p.GetTransform().SetLocalScale(Vec3(2, 2, 1));
}
