// AdClient.cpp — the client: the worker hand-off, deliveries on the main thread, the loads.
//
// Sections: shared core · client · banner view · full-screen adverts.
#include "AdClient.h"

#include <algorithm>

#include "platform/Log.h"

namespace Ads {

// ---- shared core

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // A value that no case names is reported like UnavailableOther, so callers get a name whatever
    // they pass.
    return "UnavailableOther";
}

std::shared_ptr<AdWorker::Ticket> detail::ClientCore::SubmitLoad(AdRequest request,
                                                                 std::function<void(LoadResult)> done) {
    if (!worker) return nullptr;
    // The player waits for a rewarded advert; banners and interstitials are for later.
    const JobPriority priority =
        request.format == AdFormat::Rewarded ? JobPriority::Urgent : JobPriority::Ordinary;
    // The job holds the provider and the queue, never the core: the core dies on the main thread.
    const uint64_t next = pumps + 1;
    // The job may run more than once, after a pending or interrupted load, so it keeps its request
    // and callback intact: the request is passed without being moved and the callback is copied
    // into the queued delivery.
    return worker->Submit(
        [provider = provider, queue = queue, next, request = std::move(request),
         done = std::move(done)](const LoadStop& stop) {
            LoadResult result = provider->Load(request, stop);
            // Neither of these two returns posts anything, so the callback hears only of a
            // finished load.
            if (result.pending) return JobStep::Again;        // under way: the worker comes back
            if (result.interrupted) return JobStep::Stopped;  // it runs again, or was given up
            // With 10 pumps done at the request and a delay of 3 frames, the result is due on pump
            // 14. A negative delay counts as 0, since casting it to unsigned would give a huge
            // pump number. This must be worked out before the result is moved below.
            const uint64_t due =
                provider->Deterministic() ? next + uint64_t(std::max(result.delayFrames, 0)) : 0;
            queue->Post([result = std::move(result), done] { done(result); }, due);
            return JobStep::Done;
        },
        priority);
}

// ---- client

AdClient::AdClient(std::shared_ptr<AdProvider> provider) : _core(std::make_shared<detail::ClientCore>()) {
    // The core keeps a plain pointer to the worker, which is a member of this client. The
    // destructor has to clear it, because a callback or an advert may hold the core for a while.
    _core->provider = std::move(provider);
    _core->worker = &_worker;
}

// The order matters. Cancelling first lets a blocking load return, so that stopping the worker
// does not wait it out. The queue is cleared only after the worker has stopped, when no job can
// post to it any more. Adverts still on screen are dismissed last.
AdClient::~AdClient() {
    _core->provider->Cancel();
    _core->worker = nullptr;
    _worker.Stop();
    _core->queue->Clear();
    for (auto& weak : _core->presentations)
        if (auto p = weak.lock()) p->Dismiss();
}

std::string AdClient::ProviderName() const {
    return _core->provider->Name();
}

void AdClient::CheckDependencies(std::function<void(DependencyStatus)> done) {
    const uint64_t next = _core->pumps + 1;
    // The job shares ownership of the provider and the queue and does not touch the client. The
    // pump number is taken here because the counter belongs to the main thread.
    _worker.Submit(
        [provider = _core->provider, queue = _core->queue, next, done = std::move(done)](const LoadStop&) {
            DependencyStatus status = provider->CheckDependencies();
            queue->Post([status, done] { done(status); }, provider->Deterministic() ? next : 0);
            return JobStep::Done;
        });
}

void AdClient::Initialize(std::function<void()> done) {
    // Nothing to set up beyond the provider; the completion still comes on a later pump, as the
    // service's would.
    _core->queue->Post(std::move(done));
}

std::shared_ptr<BannerView> AdClient::CreateBanner(std::string adUnitId, AdSize size, AdPosition position) {
    // The view keeps only a weak reference to the core, so a banner held by the game does not keep
    // the service alive.
    return std::make_shared<BannerView>(_core, std::move(adUnitId), size, position);
}

namespace {

// Turns a raw load result into the advert object or the error the callers expect.
template <typename Ad>
void DeliverFullScreen(std::weak_ptr<detail::ClientCore> core, const LoadResult& result, AdFormat format,
                       const std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>& done) {
    // An answer with neither advert nor error, or with an advert of another format, gets an error
    // made here, so the callback receives at least one of the two. An error supplied by the
    // provider is kept in preference to a made one.
    std::shared_ptr<Ad> ad;
    std::optional<AdError> error = result.error;
    if (result.ad) {
        if (result.ad->format == format)
            ad = std::make_shared<Ad>(core, *result.ad);
        else if (!error)
            error = AdError{"the provider answered a " + std::string(FormatName(format)) +
                            " request with a " + std::string(FormatName(result.ad->format)) + " advert"};
    } else if (!error) {
        error = AdError{"no advert and no error in the answer"};
    }
    done(std::move(ad), std::move(error));
}

}  // namespace

void AdClient::LoadInterstitial(
    const std::string& adUnitId,
    std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> done) {
    // The callback waits in a queue that the core owns; a strong reference here would make the
    // core keep itself alive.
    std::weak_ptr<detail::ClientCore> weak = _core;
    _core->SubmitLoad({adUnitId, AdFormat::Interstitial}, [weak, done = std::move(done)](LoadResult r) {
        DeliverFullScreen<InterstitialAd>(weak, r, AdFormat::Interstitial, done);
    });
}

std::shared_ptr<AdWorker::Ticket> AdClient::LoadRewarded(
    const std::string& adUnitId,
    std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> done) {
    std::weak_ptr<detail::ClientCore> weak = _core;
    // Unlike LoadInterstitial(), this hands the ticket on, so the caller can give up the load.
    return _core->SubmitLoad({adUnitId, AdFormat::Rewarded}, [weak, done = std::move(done)](LoadResult r) {
        DeliverFullScreen<RewardedAd>(weak, r, AdFormat::Rewarded, done);
    });
}

void AdClient::Pump() {
    _core->queue->AssertMainThread("the advert pump");
    // Counted before draining, so a request made after pump 7 with no delay is due at 8 and is
    // delivered by the next call. One made from a callback during that call is due at 9.
    const uint64_t now = ++_core->pumps;
    // Waiting here puts the results of a deterministic provider in the queue before it is drained,
    // so thread timing cannot shift a delivery to another pump.
    if (_core->provider->Deterministic()) _worker.WaitIdle();
    _core->queue->Drain(now);
    auto& list = _core->presentations;
    std::erase_if(list, [](const std::weak_ptr<AdPresentation>& w) { return w.expired(); });
    // Ticks may add or drop presentations: walk a copy.
    auto snapshot = list;
    // Each entry is locked again because an earlier tick may have released a later presentation.
    for (auto& weak : snapshot)
        if (auto p = weak.lock()) p->Tick();
}

// ---- banner view

BannerView::BannerView(std::weak_ptr<detail::ClientCore> core, std::string adUnitId, AdSize size,
                       AdPosition position)
    : _core(std::move(core)), _adUnitId(std::move(adUnitId)), _size(size), _position(position) {}

BannerView::~BannerView() {
    *_alive = false;
    if (_presentation) _presentation->Dismiss();
}

void BannerView::LoadAd() {
    if (_destroyed) return;
    auto core = _core.lock();
    if (!core) return;
    // weak_from_this() needs a view owned by a shared_ptr, as CreateBanner() makes it. A view
    // released while its load is under way simply misses the result.
    std::weak_ptr<BannerView> self = weak_from_this();
    core->SubmitLoad({_adUnitId, AdFormat::Banner}, [self](LoadResult result) {
        if (auto view = self.lock()) view->Deliver(std::move(result));
    });
}

void BannerView::Deliver(LoadResult result) {
    // The view may have been destroyed between the request and this pump.
    if (_destroyed) return;
    if (result.error) return Fail(*result.error);
    if (!result.ad) return Fail({"no advert and no error in the answer"});
    if (result.ad->format != AdFormat::Banner) return Fail({"the answer is not a banner"});
    auto core = _core.lock();
    if (!core) return;
    // The view owns the presentation, so callbacks holding the view strongly would keep both alive
    // for good.
    std::weak_ptr<BannerView> self = weak_from_this();
    PresentCallbacks callbacks;
    callbacks.closed = [self] {
        if (auto view = self.lock(); view && view->OnAdFullScreenContentClosed)
            view->OnAdFullScreenContentClosed();
    };
    callbacks.failedToShow = [self](const AdError& e) {
        if (auto view = self.lock()) view->Fail(e);
    };
    _presentation = core->provider->Present(*result.ad, _size, callbacks);
    if (!_presentation) return Fail({"the advert '" + result.ad->id + "' cannot be shown"});
    core->Track(_presentation);
    _content = std::move(result.ad);
    // Applies a Show() or Hide() that came while the load was still under way.
    _presentation->SetVisible(_wantVisible);
}

// The handler runs last, when the content and the presentation are already gone, so it sees the
// view in its final state.
void BannerView::Fail(const AdError& error) {
    _failed = true;
    _content.reset();
    if (_presentation) _presentation->Dismiss();
    _presentation.reset();
    if (OnBannerAdLoadFailed) OnBannerAdLoadFailed(error);
}

void BannerView::Show() {
    if (_destroyed || _failed) return;
    // Remembered even when nothing is loaded yet; Deliver() applies it later.
    _wantVisible = true;
    if (_presentation) _presentation->SetVisible(true);
}

void BannerView::Hide() {
    _wantVisible = false;
    if (_presentation) _presentation->SetVisible(false);
}

void BannerView::Destroy() {
    // Nothing resets this flag, so later calls to LoadAd() and Show(), and results still on their
    // way, have no effect.
    _destroyed = true;
    _wantVisible = false;
    if (_presentation) _presentation->Dismiss();
    _presentation.reset();
}

bool BannerView::IsVisible() const {
    // False after Show() as long as no banner has been delivered; the wish alone does not count.
    return _presentation && _presentation->Visible();
}

// ---- full-screen adverts

FullScreenAd::FullScreenAd(std::weak_ptr<detail::ClientCore> core, AdContent content)
    : _core(std::move(core)), _content(std::move(content)) {}

FullScreenAd::~FullScreenAd() {
    *_alive = false;
    if (_presentation) _presentation->Dismiss();
}

bool FullScreenAd::CanShowAd() const {
    // An advert outlives its client as an object, but once the core has gone it can no longer be
    // shown, even if it never was.
    return _state == State::Ready && !_core.expired();
}

void FullScreenAd::Destroy() {
    // Set before the dismissal, so that a close or reward reported in the course of it fails the
    // callbacks' check for Showing and is dropped.
    _state = State::Destroyed;
    if (_presentation) _presentation->Dismiss();
    _presentation.reset();
}

void FullScreenAd::Finish() {
    // Only a showing advert becomes Done; a destroyed one stays Destroyed.
    if (_state == State::Showing) _state = State::Done;
    // The presentation may be the caller of this callback: let it go at the next tick.
    if (_presentation) {
        auto core = _core.lock();
        // Moving the pointer out empties the member, so a second call finds nothing to release,
        // while the queued function keeps the presentation alive until it runs.
        auto p = std::move(_presentation);
        if (core) core->queue->Post([p] { p->Dismiss(); });
    }
}

// An advert shows once: Ready becomes Showing, then Done. A refusal is raised through the queue
// and not inside this call; if the core is gone there is no queue, and only the last error records
// it.
void FullScreenAd::ShowWith(std::function<void(const Reward&)> onReward) {
    auto core = _core.lock();
    std::string id = _content.id;
    if (!core || _state != State::Ready) {
        _lastError = {"the advert '" + id +
                      "' cannot be shown (already shown, destroyed or the service is gone)"};
        if (core) {
            std::weak_ptr<FullScreenAd> self = weak_from_this();
            core->queue->Post([self] {
                if (auto ad = self.lock()) ad->OnAdFullScreenContentFailed.Raise();
            });
        }
        return;
    }
    // Set before Present(), so that callbacks fired from within it already pass their check for
    // Showing.
    _state = State::Showing;
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    PresentCallbacks callbacks;
    callbacks.earned = [self, onReward](double amount) {
        auto ad = self.lock();
        if (!ad) return;
        // Pays once, and only between show and close. If a reward of 1 is reported twice, the
        // first reaches the handler and the second is just logged.
        if (ad->_state != State::Showing || ad->_rewarded) {
            Engine::LogWarning("adverts: a reward report for '" + ad->_content.id +
                               "' came after its close or twice; ignored");
            return;
        }
        // Set before the handler runs, so a report arriving from inside it is refused as well.
        ad->_rewarded = true;
        if (onReward) onReward(Reward{"balls", amount});
    };
    callbacks.closed = [self] {
        auto ad = self.lock();
        if (!ad || ad->_state != State::Showing) return;  // a repeated or late close
        // The state is settled before the event, so handlers already see an advert that cannot be
        // shown again. The local shared pointer keeps it alive even if a handler drops the last
        // other reference.
        ad->Finish();
        ad->OnAdFullScreenContentClosed.Raise();
    };
    callbacks.failedToShow = [self](const AdError& e) {
        auto ad = self.lock();
        if (!ad || ad->_state != State::Showing) return;
        // Stored before the event is raised, so that handlers can read the reason.
        ad->_lastError = e;
        ad->Finish();
        ad->OnAdFullScreenContentFailed.Raise();
    };
    _presentation = core->provider->Present(_content, {}, callbacks);
    if (!_presentation) {
        _lastError = {"the advert '" + id + "' cannot be shown"};
        // A failed attempt uses the advert up: it does not return to Ready, and another has to be
        // loaded.
        _state = State::Done;
        core->queue->Post([self] {
            if (auto ad = self.lock()) ad->OnAdFullScreenContentFailed.Raise();
        });
        return;
    }
    // The core holds it weakly, for the tick in Pump(); ownership stays with this advert.
    core->Track(_presentation);
}

}  // namespace Ads
