// AdRewardedView.h — the rewarded view: the advert full screen with a visible countdown to the
// reward and a close button from the start. Closing early pays nothing; when the countdown ends
// it reports `earned` with the advert's amount, and the player then closes it (`closed`). The
// countdown runs on real time.
#pragma once

#include "AdProvider.h"
#include "core/Engine.h"
#include "ui/UI.h"

namespace Ads {

// The rewarded view component.
class AdRewardedView : public Engine::Component {
public:
    // Lays the view out and starts the countdown.
    void Build(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks);
    // Seconds left before the reward.
    float SecondsLeft() const { return _left; }
    // True once the reward was reported.
    bool Earned() const { return _earned; }
    // Presses the close button (early: no reward).
    void PressClose();
    // The close button (tests press it through the UI).
    Engine::UI::Button* CloseButton() const { return _close.Get(); }

protected:
    void Update() override;

private:
    AdContent _ad;
    PresentCallbacks _callbacks;
    float _left = 0;
    bool _earned = false;
    bool _closed = false;
    Engine::Ref<Engine::UI::Text> _progress;
    Engine::Ref<Engine::UI::Button> _close;
};

}  // namespace Ads
