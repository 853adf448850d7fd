// AdPump.cpp — the advert pump object and its per-frame call.
#include "AdPump.h"

#include "AdManager.h"
#include "core/Runtime.h"
#include "ui/UI.h"

namespace Ads {

namespace {
Engine::Ref<Engine::GameObject>& PumpObject() {
    static Engine::Ref<Engine::GameObject> object;
    return object;
}
}  // namespace

void EnsureAdPumpObject() {
    // Without an engine there is nothing to attach to, so callers may try again later.
    if (!Engine::Runtime::CurrentOrNull()) return;
    // One pump is enough; a second would tick the adverts twice per frame.
    if (PumpObject()) return;
    Engine::GameObject& object = Engine::CreateObject("AdManager");
    Engine::DontDestroyOnLoad(object);
    auto& canvas = object.AddComponent<Engine::UI::Canvas>();
    canvas.SetSortingOrder(AdCanvasSortingOrder);
    object.AddComponent<AdPump>();
    PumpObject() = &object;
}

Engine::Transform* AdOverlayRoot() {
    EnsureAdPumpObject();
    Engine::GameObject* object = PumpObject().Get();
    return object ? &object->GetTransform() : nullptr;
}

void AdPump::Update() {
    // Uses InstanceOrNull() because Instance() would build a new manager on the frame after
    // ResetInstance().
    if (AdManager* manager = AdManager::InstanceOrNull()) {
        manager->Pump();
        ++_pumps;
    }
}

}  // namespace Ads
