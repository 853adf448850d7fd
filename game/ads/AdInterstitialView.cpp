// AdInterstitialView.cpp — the interstitial's layout, countdown and close button.
#include "AdInterstitialView.h"

#include <cmath>

#include "AdOverlay.h"

namespace Ads {

void AdInterstitialView::Build(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks) {
    // The default of 3 keeps the count above zero at the start; at zero Update would return early
    // and never reveal the button.
    BuildFrame(ad, std::move(art), std::move(callbacks), 3);
    _countdown =
        &detail::MakeLabel("AdCountdown", GetTransform(), {1, 1}, {1, 1}, {130, 130}, {-30, -30}, 64, "");
    AddCloseButton([this] { PressClose(); });
    _close->GetGameObject().SetActive(false);
    // Rounded up, so 2.4 s left reads "3" and a running count never reads "0".
    _countdown->SetText(std::to_string(int(std::ceil(_left))));
}

void AdInterstitialView::Update() {
    if (_closed || _left <= 0) return;
    if (CountDown()) {
        if (_countdown) _countdown->SetText(std::to_string(int(std::ceil(_left))));
        return;
    }
    // CountDown has set _left to 0, so later frames return at the top and this swap runs once.
    if (_countdown) _countdown->GetGameObject().SetActive(false);
    if (_close) _close->GetGameObject().SetActive(true);
}

void AdInterstitialView::PressClose() {
    if (_left <= 0) Close();
}

}  // namespace Ads
