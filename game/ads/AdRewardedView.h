// AdRewardedView.h — the rewarded view: the advert full screen with a visible countdown to the
// reward and a close button from the start. Closing early pays nothing; when the countdown ends
// it reports `earned` with the advert's amount, and the player then closes it (`closed`). The
// countdown runs on real time.
#pragma once

#include "AdFullScreenView.h"

namespace Ads {

// The rewarded view component.
// SecondsLeft() counts down to the reward.
class AdRewardedView : public AdFullScreenView {
public:
    // Lays the view out and starts the countdown.
    void Build(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks);
    // True once the reward was reported.
    bool Earned() const { return _earned; }
    // Presses the close button (early: no reward).
    void PressClose() { Close(); }

protected:
    void Update() override;

private:
    bool _earned = false;
    Engine::Ref<Engine::UI::Text> _progress;
};

}  // namespace Ads
