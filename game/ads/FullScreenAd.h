// FullScreenAd.h — the full-screen adverts: InterstitialAd and RewardedAd, each one loaded advert
// that can be shown once.
//
// Contract:
//   - Main thread only. CanShowAd() is true until the advert has been shown or destroyed.
//   - One showing reports at most once each: the reward (rewarded adverts, before the close), the
//     close, or instead a failure to show. Reports that a misbehaving presentation repeats, or
//     that arrive after the close or after Destroy(), are dropped with a log line: a reward is
//     never reported twice and never after the advert was closed.
//   - Subscribers are keyed by owner (AdEvent): subscribing the same owner again replaces it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "AdEvent.h"
#include "AdProvider.h"

namespace Ads {

namespace detail {
struct ClientCore;
}

// A reward as the advert pays it.
struct Reward {
    std::string type = "balls";
    double amount = 0;
};

// What the two formats share.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(std::weak_ptr<detail::ClientCore> core, AdContent content);
    virtual ~FullScreenAd();

    // True while the advert can be shown (loaded, not yet shown, not destroyed).
    bool CanShowAd() const;
    // Removes the advert (and takes it off screen without a close report).
    void Destroy();
    // True once destroyed.
    bool IsDestroyed() const { return _state == State::Destroyed; }
    // True while on screen.
    bool IsShowing() const { return _state == State::Showing; }
    // The advert.
    const AdContent& Content() const { return _content; }

    // Raised when the player closes the advert.
    AdEvent OnAdFullScreenContentClosed;
    // Raised when the advert could not be shown (the error is in LastError()).
    AdEvent OnAdFullScreenContentFailed;
    // The error of the last failure to show.
    const AdError& LastError() const { return _lastError; }

protected:
    // Puts the advert on screen; `onReward` (may be empty) receives a watched reward.
    void ShowWith(std::function<void(const Reward&)> onReward);

private:
    enum class State { Ready, Showing, Done, Destroyed };
    void Finish();

    std::weak_ptr<detail::ClientCore> _core;
    AdContent _content;
    State _state = State::Ready;
    bool _rewarded = false;
    AdError _lastError;
    std::shared_ptr<AdPresentation> _presentation;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// An interstitial: a full-screen advert closed by the player after its countdown.
class InterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    // Shows it (a failure raises OnAdFullScreenContentFailed on a later pump).
    void Show() { ShowWith({}); }
};

// A rewarded advert: pays its amount when watched to the end.
class RewardedAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    // Shows it; `onReward` receives the reward when the advert has been watched.
    void Show(std::function<void(const Reward&)> onReward) { ShowWith(std::move(onReward)); }
};

}  // namespace Ads
