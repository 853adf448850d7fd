// AdInterstitialView.h — the interstitial view: the advert full screen with a countdown in the
// corner; when it runs out the close button appears. Closing reports `closed`; a tap on the
// advert opens its link. The countdown runs on real time, so a paused game does not stop it.
#pragma once

#include "AdFullScreenView.h"

namespace Ads {

// The interstitial view component.
// SecondsLeft() counts down to the close button.
class AdInterstitialView : public AdFullScreenView {
public:
    // Lays the view out and starts the countdown.
    void Build(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks);
    // True once the close button is there.
    bool CanClose() const { return _left <= 0; }
    // Presses the close button (ignored while the countdown runs).
    void PressClose();

protected:
    void Update() override;

private:
    Engine::Ref<Engine::UI::Text> _countdown;
};

}  // namespace Ads
