// CanvasControl.cpp — the loading indicator of a menu canvas (see the header).
#include "present/CanvasControl.h"

#include "SceneNames.h"
#include "platform/Log.h"

using namespace Engine;

void CanvasControl::Awake() {
    if (!RadialProgress) {
        LogWarning("CanvasControl on \"" + GetGameObject().Name() + "\": no RadialProgress template");
        return;
    }
    // Made off the view; the menus colour it, hide it, and show it while a scene loads.
    GameObject& p = Instantiate(RadialProgress, Vec3(-10, -10, 0));
    p.SetName(ObjectNames::Progress);
    p.GetTransform().SetParent(&GetTransform(), true);
    p.GetTransform().SetLocalScale(Vec3(2, 2, 1));
    _progress = &p;
}
