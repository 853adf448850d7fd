// AdRewardedView.cpp — the rewarded advert's layout, countdown, reward and close button.
#include "AdRewardedView.h"

#include <cmath>

#include "AdOverlay.h"

namespace Ads {

namespace {
// Runs one rewarded advert on screen: Build lays out the frame, the countdown label and the close
// button, Update takes unscaled time off _left and reports the reward at zero, and PressClose
// hides the view and reports the close. The _earned and _closed flags gate the last two, so
// neither report repeats and no reward follows a close.
std::string CountdownText(float left) {
    std::string text = CurrentAdWords().rewardIn;
    // Rounds up so that 0 never shows while time is left: 4.2 reads as 5 and 0.2 as 1.
    const std::string seconds = std::to_string(int(std::ceil(left)));
    if (size_t at = text.find("xx"); at != std::string::npos)
        text.replace(at, 2, seconds);
    else
        text += " " + seconds;
    return text;
}
}  // namespace

void AdRewardedView::Build(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks) {
    _ad = ad;
    _callbacks = std::move(callbacks);
    // A missing or negative time becomes 5 seconds.
    _left = ad.seconds > 0 ? ad.seconds : 5;
    detail::BuildFullScreenFrame(*this, ad, std::move(art));
    _progress = &detail::MakeLabel("AdRewardCountdown", GetTransform(), {0.5f, 1}, {0.5f, 1}, {620, 90},
                                   {0, -50}, 54, CountdownText(_left));
    _progress->SetColor({1, 0.8f, 0.03f, 1});
    _close = &detail::BuildCloseButton(*this, {130, 130}, "\u00d7", 90);
    _close->OnClick().AddListener([this] { PressClose(); });
}

void AdRewardedView::Update() {
    if (_closed || _earned) return;
    _left -= Engine::Time::UnscaledDeltaTime();
    if (_left > 0) {
        if (_progress) _progress->SetText(CountdownText(_left));
        return;
    }
    _left = 0;
    _earned = true;
    if (_progress) _progress->SetText(CurrentAdWords().rewardEarned);
    if (_callbacks.earned) _callbacks.earned(_ad.reward);
}

void AdRewardedView::PressClose() {
    if (_closed) return;
    _closed = true;
    GetGameObject().SetActive(false);
    if (_callbacks.closed) _callbacks.closed();
}

}  // namespace Ads
