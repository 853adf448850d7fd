// AdPump.h — the persistent object that carries the advert service into the engine's frame: it
// pumps the AdManager once per frame (delivering the worker's results on the main thread) and
// holds the screen canvas the advert views draw on, above every scene's own UI.
//
// Contract:
//   - EnsureAdPumpObject() creates the root object "AdManager" (kept across scene loads) with a
//     screen Canvas and an AdPump when an engine Runtime exists and the object does not; it does
//     nothing otherwise. The AdManager calls it; game code does not need to.
//   - AdOverlayRoot() is that object's transform, for the advert views (nullptr without a Runtime).
//   - Main thread only.
#pragma once

#include "GameCore/SortingOrders.h"
#include "core/Engine.h"

namespace Ads {

// Sorting order of the advert canvas: above the game's canvases.
inline constexpr int AdCanvasSortingOrder = GameCore::SortingOrders::AdCanvas;

// Creates the pump object if needed (see the contract).
void EnsureAdPumpObject();
// The transform the advert views are created under, or nullptr without a Runtime.
Engine::Transform* AdOverlayRoot();

// Pumps the AdManager once per frame.
class AdPump : public Engine::Component {
public:
    // Frames pumped so far.
    int Pumps() const { return _pumps; }

protected:
    void Update() override;

private:
    int _pumps = 0;
};

}  // namespace Ads
