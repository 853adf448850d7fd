// AdFullScreenView.h — what the interstitial and the rewarded view share: the advert full screen
// (AdOverlay's frame), its round close button, a countdown on real time, and closing at most once
// (the view goes and reports `closed`).
#pragma once

#include <functional>

#include "AdProvider.h"
#include "core/Engine.h"
#include "ui/UI.h"

namespace Ads {

// The base of the full-screen advert views.
class AdFullScreenView : public Engine::Component {
public:
    // Seconds left of the countdown.
    float SecondsLeft() const { return _left; }
    // The close button (tests press it through the UI).
    Engine::UI::Button* CloseButton() const { return _close.Get(); }

protected:
    // Keeps the advert and the callbacks, starts the countdown (the advert's seconds, or
    // `defaultSeconds` when it names none) and lays out the full-screen frame.
    void BuildFrame(const AdContent& ad, Engine::SpritePtr art, PresentCallbacks callbacks,
                    float defaultSeconds);
    // Adds the close button, which calls `press` (after the view's own labels: drawn above them).
    void AddCloseButton(std::function<void()> press);
    // Closes the view once: hides it and reports `closed`.
    void Close();
    // Counts the countdown down by this frame's real time; true while it still runs.
    bool CountDown();

    AdContent _ad;
    PresentCallbacks _callbacks;
    float _left = 0;
    bool _closed = false;
    Engine::Ref<Engine::UI::Button> _close;
};

}  // namespace Ads
