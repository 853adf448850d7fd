// AdManager.cpp — the advert singleton: start-up, the banner, the interstitial, the rewarded
// advert and its status machine.
//
// Sections: singleton · start-up · banner · interstitial · rewarded · pump.
#include "AdManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "AdPump.h"
#include "AdSettings.h"
#include "core/Runtime.h"
#include "core/Time.h"
#include "io/Application.h"
#include "platform/Log.h"

namespace Ads {

namespace {

// Holds the provider handed to UseProvider() until the next construction takes it. As a
// function-local static it is built on first call, so it does not depend on the initialisation
// order of other globals.
std::shared_ptr<AdProvider>& ChosenProvider() {
    static std::shared_ptr<AdProvider> provider;
    return provider;
}

// The clock of the rewarded load's limit: the engine's unscaled time (real time in the window,
// the frames' time in a headless run, so a replay gives up on the same frame), else the
// process's steady clock.
double ClockSeconds() {
    if (Engine::Runtime::CurrentOrNull()) return double(Engine::Time::UnscaledTime());
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The screen width in pixels: the running engine's view, else the reference phone's.
int ScreenWidthPixels() {
    if (Engine::Runtime* rt = Engine::Runtime::CurrentOrNull()) return int(rt->ViewSize().x);
    return 1080;
}

std::function<std::string()>& PlayingSource() {
    static std::function<std::string()> source;
    return source;
}

// Asks the game what is being played, on the main thread, for the providers to read.
void RefreshPlaying() {
    if (PlayingSource()) SetPlayingNow(PlayingSource()());
}

}  // namespace

// ---- singleton

std::unique_ptr<AdManager> AdManager::_instance;

AdManager& AdManager::Instance() {
    if (!_instance) {
        // Taking the provider also empties the slot, so a choice serves one construction. After
        // ResetInstance() the next manager falls back to MakeConfiguredProvider() unless
        // UseProvider() was called again.
        std::shared_ptr<AdProvider> provider = std::exchange(ChosenProvider(), nullptr);
        if (!provider) provider = MakeConfiguredProvider();
        _instance.reset(new AdManager(std::move(provider)));
    }
    // Repeated on each access because the first one may come before an engine Runtime exists; a
    // later call then creates the pump object.
    _instance->EnsurePump();
    return *_instance;
}

bool AdManager::HasInstance() {
    return _instance != nullptr;
}

void AdManager::UseProvider(std::shared_ptr<AdProvider> provider) {
    // Does not touch a manager that already exists; the choice waits for the next construction.
    // Passing null withdraws an earlier choice.
    ChosenProvider() = std::move(provider);
}

void AdManager::ResetInstance() {
    _instance.reset();
}

// ---- start-up

AdManager::AdManager(std::shared_ptr<AdProvider> provider) {
    const AdSettings& settings = BuiltAdSettings();
    adIdGamePlay = settings.adIdGamePlay;
    adIdRewarded = settings.adIdRewarded;
    adIdInterstitialWifi = settings.adIdInterstitialWifi;
    adIdInterstitialCellular = settings.adIdInterstitialCellular;
    _interstitialAdShowing = false;
    _client = std::make_unique<AdClient>(std::move(provider));
    Engine::Log("adverts: provider '" + _client->ProviderName() + "'");
    // The manager is the sole owner of _alive, so this weak pointer expires with it. The
    // continuation tests that before it touches `this`.
    std::weak_ptr<bool> alive = _alive;
    // The readiness check answers on the worker; its continuation runs on the main thread.
    _client->CheckDependencies([this, alive](DependencyStatus status) {
        if (alive.expired()) return;
        if (status == DependencyStatus::Available) {
            _app = AppHandle{_client->ProviderName()};
            StartAdvertising();
        } else {
            // Any status other than Available still starts the advertising; the difference is that
            // _app stays empty and the status is logged.
            StartAdvertising();
            Engine::LogError(std::string("Could not resolve all app-services dependencies: ") +
                             std::string(DependencyStatusName(status)));
        }
    });
}

AdManager::~AdManager() {
    *_alive = false;
    _client.reset();  // stops the worker; the adverts below can no longer show
}

void AdManager::StartAdvertising() {
    // The client is initialised before either load is requested from it.
    _client->Initialize([] {});
    _started = true;
    LoadBanner();
    LoadInterstitial();
}

// ---- banner

void AdManager::SetPlayingSource(std::function<std::string()> source) {
    PlayingSource() = std::move(source);
}

void AdManager::LoadBanner() {
    RefreshPlaying();
    EnsurePump();
    int width = int(float(ScreenWidthPixels()) / ScreenPixelsPerUnit);
    AdSize size = AnchoredAdaptiveBannerSize(width);
    // A banner held before is replaced. Its strip is taken off the screen: nobody can reach it any
    // more to show or destroy it, and a long session would pile them up.
    if (_bannerGamePlay && !_bannerGamePlay->IsDestroyed()) _bannerGamePlay->Destroy();
    _bannerGamePlay = _client->CreateBanner(adIdGamePlay, size, AdPosition::Top);
    _bannerGamePlay->LoadAd();
    _bannerGamePlay->OnAdFullScreenContentClosed = [] {};
    _bannerGamePlay->OnBannerAdLoadFailed = [](const AdError& error) {
        Engine::LogWarning("+++ banner Failed to receive Ad event received with message: " + error.message);
    };
    _bannerGamePlay->Hide();
}

void AdManager::ShowBanner() {
    // A banner loaded before the player chose what to play may advertise just that.
    RefreshPlaying();
    if (_bannerGamePlay && _bannerGamePlay->IsLoaded() && PromotesWhatIsPlaying(*_bannerGamePlay->Content()))
        LoadBanner();
    if (_bannerGamePlay) _bannerGamePlay->Show();
}

void AdManager::HideBanner() {
    if (_bannerGamePlay) _bannerGamePlay->Hide();
}

void AdManager::DestroyBanner() {
    // The pointer is kept after the destroy, so IsBannerDestroyed() can ask the view itself and
    // the next LoadBanner() replaces it.
    if (_bannerGamePlay && !_bannerGamePlay->IsDestroyed()) _bannerGamePlay->Destroy();
}

bool AdManager::IsBannerDestroyed() const {
    return !_bannerGamePlay || _bannerGamePlay->IsDestroyed();
}

bool AdManager::IsBannerShown() const {
    return _bannerGamePlay && _bannerGamePlay->IsVisible();
}

AdSize AdManager::BannerSize() const {
    return _bannerGamePlay ? _bannerGamePlay->Size() : AdSize{};
}

// ---- interstitial

void AdManager::LoadInterstitial() {
    RefreshPlaying();
    EnsurePump();
    _interstitialAdShowing = false;
    if (_interstitialAd) {
        // Kept for a later show, unless it advertises what is being played now.
        if (_interstitialAd->CanShowAd() && !PromotesWhatIsPlaying(_interstitialAd->Content())) return;
        _interstitialAd->Destroy();
    }
    const bool wifi =
        Engine::Io::InternetReachability() == Engine::Io::Reachability::ReachableViaLocalAreaNetwork;
    _lastInterstitialUnit = wifi ? adIdInterstitialWifi : adIdInterstitialCellular;
    std::weak_ptr<bool> alive = _alive;
    _client->LoadInterstitial(_lastInterstitialUnit, [this, alive](std::shared_ptr<InterstitialAd> ad,
                                                                   std::optional<AdError> error) {
        if (!alive.expired()) InterstitialCallback(std::move(ad), std::move(error));
    });
}

void AdManager::InterstitialCallback(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
    if (ad) {
        // A late answer can arrive while an earlier interstitial is showing. Replacing the pointer
        // then would lose the advert whose close event the game is waiting for.
        if (_interstitialAd && _interstitialAd != ad && _interstitialAd->IsShowing()) {
            // One is on screen: keep it until it closes; the newcomer is not needed.
            ad->Destroy();
        } else {
            _interstitialAd = ad;
            // Removing first keeps a single close handler of this manager on the advert, even if
            // the same object is delivered again; two would raise OnInterstitialAdClosed twice for
            // one close.
            ad->OnAdFullScreenContentClosed.Remove(this);
            ad->OnAdFullScreenContentClosed.Add(this, [this] { HandleInterstitialClosed(); });
            // The handler is stored in the advert's own event, so a shared pointer captured there
            // would make the advert keep itself alive.
            std::weak_ptr<InterstitialAd> weak = ad;
            ad->OnAdFullScreenContentFailed.Add(this, [this, weak] {
                auto failed = weak.lock();
                Engine::LogWarning("adverts: the interstitial could not be shown: " +
                                   (failed ? failed->LastError().message : std::string("gone")));
                _interstitialAdShowing = false;  // nothing is on screen: the waiting menu goes on
            });
        }
    }
    if (error) Engine::LogWarning("adverts: interstitial failed to load: " + error->message);
}

void AdManager::HandleInterstitialClosed() {
    // Closed means no longer showing, whoever handles the event.
    _interstitialAdShowing = false;
    // Raised after the mark is cleared, so a listener that checks InterstitialAdShowing() or
    // starts the next load already sees the closed state.
    OnInterstitialAdClosed.Raise();
}

bool AdManager::IsInterstitialLoad() const {
    return _interstitialAd && _interstitialAd->CanShowAd();
}

void AdManager::ShowIntertitial() {
    // Set before Show(), so that a failure reported from inside that call clears the mark last and
    // is not overwritten.
    _interstitialAdShowing = true;
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        _interstitialAd->Show();
    } else {
        // Nothing to show: a caller waiting while the mark is set would wait forever.
        Engine::LogWarning("adverts: no interstitial ready to show");
        _interstitialAdShowing = false;
    }
}

void AdManager::DestroyIntertitial() {
    _interstitialAdShowing = false;
    if (_interstitialAd) _interstitialAd->Destroy();
}

// ---- rewarded

void AdManager::LoadRewarded() {
    RefreshPlaying();
    EnsurePump();
    _earned = 0;
    _rewardedStatus = RewardedStatusType::None;
    // An advert from an earlier load must not report into this one.
    if (_rewardedAd) {
        _rewardedAd->OnAdFullScreenContentClosed.Remove(this);
        _rewardedAd->OnAdFullScreenContentFailed.Remove(this);
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    if (_rewardedTicket) _rewardedTicket->Cancel();
    unsigned load = ++_rewardedLoad;
    _rewardedLoadStarted = ClockSeconds();
    std::weak_ptr<bool> alive = _alive;
    _rewardedTicket = _client->LoadRewarded(
        adIdRewarded, [this, alive, load](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
            if (alive.expired()) return;
            if (load != _rewardedLoad) {
                if (ad) ad->Destroy();  // answer to a superseded request
                return;
            }
            _rewardedTicket.reset();
            RewardCallback(std::move(ad), std::move(error));
        });
}

float AdManager::RewardedLoadWaited() const {
    if (!_rewardedTicket || _rewardedStatus != RewardedStatusType::None) return 0;
    return float(std::max(0.0, ClockSeconds() - _rewardedLoadStarted));
}

void AdManager::GiveUpSlowRewardedLoad() {
    if (!_rewardedTicket || _rewardedStatus != RewardedStatusType::None) return;
    if (ClockSeconds() - _rewardedLoadStarted < RewardedLoadTimeLimit) return;
    // The player holds play for this answer: past the limit it counts as no advert, the worker is
    // freed for the other loads and a late answer is dropped.
    _rewardedTicket->Cancel();
    _rewardedTicket.reset();
    ++_rewardedLoad;
    _rewardedStatus = RewardedStatusType::FailToLoad;
    Engine::LogWarning("adverts: rewarded advert failed to load: no answer within " +
                       std::to_string(int(RewardedLoadTimeLimit)) + " s");
}

void AdManager::RewardCallback(std::shared_ptr<RewardedAd> rewardedAd, std::optional<AdError> loadAdError) {
    if (rewardedAd) {
        _rewardedAd = rewardedAd;
        _rewardedStatus = RewardedStatusType::Loaded;
        std::weak_ptr<RewardedAd> weak = rewardedAd;
        rewardedAd->OnAdFullScreenContentFailed.Add(this, [this, weak] {
            auto ad = weak.lock();
            // Compares with the held advert, because LoadRewarded() may have replaced it while
            // someone else still keeps the old one alive.
            if (!ad || ad != _rewardedAd) return;
            Engine::LogWarning("adverts: the rewarded advert could not be shown: " + ad->LastError().message);
            _rewardedStatus = RewardedStatusType::FailToShow;
        });
        rewardedAd->OnAdFullScreenContentClosed.Add(this, [this, weak] {
            auto ad = weak.lock();
            if (!ad || ad != _rewardedAd) return;
            // Overwrites Earned, but _earned keeps the amount, and that is how ClaimReward() tells
            // a watched advert from one closed early. The status is set before the event so that a
            // listener can claim at once.
            _rewardedStatus = RewardedStatusType::Closed;
            OnRewardedClose.Raise();
        });
        // An error counts as a failed load even when an advert came with it, so Loaded from above
        // is replaced.
        if (loadAdError) {
            _rewardedStatus = RewardedStatusType::FailToLoad;
            rewardedAd->Destroy();
        }
    } else if (loadAdError) {
        _rewardedStatus = RewardedStatusType::FailToLoad;
    }
    if (loadAdError) Engine::LogWarning("adverts: rewarded advert failed to load: " + loadAdError->message);
}

bool AdManager::IsRewardedLoad() const {
    return _rewardedAd && _rewardedAd->CanShowAd();
}

void AdManager::ShowRewarded() {
    // With no advert held the status stays as it was, for example None while loading or FailToLoad
    // after an error.
    if (!_rewardedAd) return;
    if (!_rewardedAd->CanShowAd()) {
        // Held but spent or destroyed: say so instead of leaving the caller waiting on Loaded.
        if (_rewardedStatus == RewardedStatusType::Loaded) _rewardedStatus = RewardedStatusType::FailToShow;
        return;
    }
    // Set before the call, so a failure reported during Show() leaves FailToShow as the final
    // status.
    _rewardedStatus = RewardedStatusType::Show;
    std::weak_ptr<RewardedAd> weak = _rewardedAd;
    _rewardedAd->Show([this, weak](const Reward& reward) {
        auto ad = weak.lock();
        if (!ad || ad != _rewardedAd) return;
        _rewardedStatus = RewardedStatusType::Earned;
        // The amount comes from the advert's reward and is kept until the next LoadRewarded() sets
        // it back to 0.
        _earned = reward.amount;
    });
}

void AdManager::DestroyRewarded() {
    // Neither the pointer nor the status changes here. A status still at Loaded becomes FailToShow
    // when ShowRewarded() is next called.
    if (_rewardedAd) _rewardedAd->Destroy();
}

bool AdManager::IsRewardedShowing() const {
    return _rewardedStatus == RewardedStatusType::Show || _rewardedStatus == RewardedStatusType::Earned;
}

bool AdManager::ClaimReward() {
    // Both conditions are needed. With an amount of 3, Show, Earned, Closed gives true once, and
    // the second call finds Paid and returns false. Closing early goes from Show to Closed with 0
    // earned, which also gives false.
    if (_rewardedStatus != RewardedStatusType::Closed || !(_earned > 0)) return false;
    _rewardedStatus = RewardedStatusType::Paid;
    return true;
}

const char* AdManager::RewardedStatusName(RewardedStatusType status) {
    // Indexed by the enum value, so the order must match RewardedStatusType: 5 gives "Earned". A
    // new status needs an entry here and a higher bound below; values outside the table read as
    // "None".
    static const char* const Names[] = {"None",       "Loaded", "FailToLoad", "Show",
                                        "FailToShow", "Earned", "Closed",     "Paid"};
    int i = int(status);
    return i >= 0 && i < 8 ? Names[i] : "None";
}

// ---- pump

void AdManager::Pump() {
    _client->Pump();
    GiveUpSlowRewardedLoad();
}

std::string AdManager::ProviderName() const {
    return _client->ProviderName();
}

void AdManager::EnsurePump() {
    EnsureAdPumpObject();
}

}  // namespace Ads
