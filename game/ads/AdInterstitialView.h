// AdInterstitialView.h — the interstitial view: the advert full screen with a countdown in the
// corner; when it runs out the close button appears. Closing reports `closed`; a tap on the
// advert opens its link. The countdown runs on real time, so a paused game does not stop it.
#pragma once

#include "AdProvider.h"
#include "core/Engine.h"
#include "ui/UI.h"

namespace Ads {

// The interstitial view component.
class AdInterstitialView : public Engine::Component {
public:
    // Lays the view out and starts the countdown.
    void Build(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks);
    // Seconds left before the close button appears.
    float SecondsLeft() const { return _left; }
    // True once the close button is there.
    bool CanClose() const { return _left <= 0; }
    // Presses the close button (ignored while the countdown runs).
    void PressClose();
    // The close button (tests press it through the UI).
    Engine::UI::Button* CloseButton() const { return _close.Get(); }

protected:
    void Update() override;

private:
    AdContent _ad;
    PresentCallbacks _callbacks;
    float _left = 0;
    bool _closed = false;
    Engine::Ref<Engine::UI::Text> _countdown;
    Engine::Ref<Engine::UI::Button> _close;
};

}  // namespace Ads
