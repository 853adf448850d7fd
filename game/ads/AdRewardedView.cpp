// AdRewardedView.cpp — the rewarded advert's layout, countdown, reward and close button.
#include "AdRewardedView.h"

#include <cmath>

#include "AdOverlay.h"

namespace Ads {

namespace {
// Runs a rewarded advert on the shared full-screen view. Build lays out the frame, the countdown
// label and the close button; Update then rewrites the label until CountDown() returns false. That
// frame shows the earned words and reports the reward, while closing stays with the button.
std::string CountdownText(float left) {
    std::string text = CurrentAdWords().rewardIn;
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once no time is left.
    const std::string seconds = std::to_string(int(std::ceil(left)));
    if (size_t at = text.find("xx"); at != std::string::npos)
        text.replace(at, 2, seconds);
    else
        text += " " + seconds;
    return text;
}
}  // namespace

void AdRewardedView::Build(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks) {
    BuildFrame(ad, std::move(art), std::move(callbacks), 5);
    _progress = &detail::MakeLabel("AdRewardCountdown", GetTransform(), {0.5f, 1}, {0.5f, 1}, {620, 90},
                                   {0, -50}, 54, CountdownText(_left));
    _progress->SetColor({1, 0.8f, 0.03f, 1});
    AddCloseButton([this] { PressClose(); });
}

void AdRewardedView::Update() {
    if (_closed || _earned) return;
    if (CountDown()) {
        if (_progress) _progress->SetText(CountdownText(_left));
        return;
    }
    // Set before the callback, so the check at the top stops later frames from paying again.
    _earned = true;
    if (_progress) _progress->SetText(CurrentAdWords().rewardEarned);
    if (_callbacks.earned) _callbacks.earned(_ad.reward);
}

}  // namespace Ads
