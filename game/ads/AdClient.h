// AdClient.h — the advertising service client the AdManager drives: initialisation, the
// provider's readiness check, and loading banners, interstitials and rewarded adverts.
//
// Contract:
//   - Main thread only, except where a comment says otherwise. The provider's slow work runs on the
//     client's worker thread; every result comes back through the client's MainThreadQueue and
//     reaches its callback during Pump(), on the main thread. No callback ever runs on the worker.
//   - Pump() once per frame (the AdManager's pump does it): it delivers results and ticks the
//     adverts on screen. A deterministic provider's results are delivered on a fixed pump: the one
//     after the request plus the result's delayFrames, whatever the worker's timing.
//   - Destroying the client cancels the provider's blocking work, joins the worker and drops the
//     results not yet delivered; the adverts it made stay valid objects that can no longer show.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AdProvider.h"
#include "AdWorker.h"
#include "BannerView.h"
#include "FullScreenAd.h"
#include "MainThreadQueue.h"

namespace Ads {

namespace detail {
// What the client and its adverts share: the provider, the queue and the adverts on screen.
struct ClientCore {
    std::shared_ptr<AdProvider> provider;
    std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
    AdWorker* worker = nullptr;  // the client's worker; null once the client is gone
    uint64_t pumps = 0;          // pumps so far (main thread)
    std::vector<std::weak_ptr<AdPresentation>> presentations;
    // Registers a presentation for the per-frame tick.
    void Track(const std::shared_ptr<AdPresentation>& p) { presentations.push_back(p); }
    // Runs the provider's load on the worker, a rewarded one before any banner or interstitial;
    // `done` gets the result on the main thread. Without a worker (the client is gone) nothing
    // happens and the ticket is null.
    std::shared_ptr<AdWorker::Ticket> SubmitLoad(AdRequest request, std::function<void(LoadResult)> done);
};
}  // namespace detail

// The client.
class AdClient {
public:
    // A client over `provider` (never null).
    explicit AdClient(std::shared_ptr<AdProvider> provider);
    ~AdClient();
    AdClient(const AdClient&) = delete;
    AdClient& operator=(const AdClient&) = delete;

    // The provider's name.
    std::string ProviderName() const;
    // Runs the provider's readiness check on the worker; `done` gets the status on the main thread.
    void CheckDependencies(std::function<void(DependencyStatus)> done);
    // Initialises the client; `done` runs on the main thread once it is ready.
    void Initialize(std::function<void()> done);
    // A new banner view (not loaded yet) for the ad unit, size and position.
    std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size, AdPosition position);
    // Loads an interstitial; `done` gets the advert or an error (main thread).
    void LoadInterstitial(const std::string& adUnitId,
                          std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> done);
    // Loads a rewarded advert ahead of every banner and interstitial load (the one running is
    // interrupted and runs again after it); `done` gets the advert or an error (main thread).
    // Cancelling the ticket gives the load up (an answer already on its way still comes).
    std::shared_ptr<AdWorker::Ticket> LoadRewarded(
        const std::string& adUnitId,
        std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> done);
    // Delivers finished work and ticks the adverts on screen (main thread, once per frame).
    void Pump();

    // The queue results come back through (tests check the thread rule with it).
    MainThreadQueue& Queue() { return *_core->queue; }
    // The worker's thread id.
    std::thread::id WorkerThreadId() const { return _worker.ThreadId(); }
    // Loads that made way for a rewarded one and ran again (tests).
    uint64_t Preemptions() const { return _worker.Preemptions(); }

private:
    std::shared_ptr<detail::ClientCore> _core;
    AdWorker _worker;  // declared after _core: stopped first
};

}  // namespace Ads
