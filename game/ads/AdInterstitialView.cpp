// AdInterstitialView.cpp — the interstitial's layout, countdown and close button.
#include "AdInterstitialView.h"

#include <cmath>

#include "AdOverlay.h"

namespace Ads {

void AdInterstitialView::Build(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks) {
    _ad = ad;
    _callbacks = std::move(callbacks);
    // Without a positive duration the countdown falls back to 3 seconds.
    _left = ad.seconds > 0 ? ad.seconds : 3;
    detail::BuildFullScreenFrame(*this, ad, std::move(art));
    _countdown =
        &detail::MakeLabel("AdCountdown", GetTransform(), {1, 1}, {1, 1}, {130, 130}, {-30, -30}, 64, "");
    _close = &detail::BuildCloseButton(*this, {130, 130}, "\u00d7", 90);
    _close->OnClick().AddListener([this] { PressClose(); });
    _close->GetGameObject().SetActive(false);
    // Rounded up, so 2.3 seconds left reads 3 and the label never shows 0 while the button is
    // still hidden.
    _countdown->SetText(std::to_string(int(std::ceil(_left))));
}

void AdInterstitialView::Update() {
    // Once the countdown has reached zero the swap below is done, and further frames have no work.
    if (_closed || _left <= 0) return;
    _left -= Engine::Time::UnscaledDeltaTime();
    if (_left > 0) {
        if (_countdown) _countdown->SetText(std::to_string(int(std::ceil(_left))));
        return;
    }
    // Removes the overshoot of the last frame, so SecondsLeft does not go negative.
    _left = 0;
    if (_countdown) _countdown->GetGameObject().SetActive(false);
    if (_close) _close->GetGameObject().SetActive(true);
}

void AdInterstitialView::PressClose() {
    if (_closed || _left > 0) return;
    // Set before the callback, so a second press cannot report the close again.
    _closed = true;
    GetGameObject().SetActive(false);
    if (_callbacks.closed) _callbacks.closed();
}

}  // namespace Ads
