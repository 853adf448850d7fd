// AdManager.h — the single point through which the game shows advertising: the play banner at
// the top of the screen, an interstitial between stages and the rewarded advert that pays extra
// balls. A process-wide service, not a scene object: created on the first Instance() and kept
// until the process ends (or a test calls ResetInstance()).
//
// Contract:
//   - Main thread only, except the two events' Add/Remove, which any thread may call.
//   - Instance() returns at once; the provider's readiness check runs on the worker and the
//     advertising starts (banner and interstitial loads) on a later frame, on the main thread.
//   - Results reach the manager on the main thread, in Pump(). While an engine Runtime exists, a
//     small persistent object ("AdManager") pumps once per frame; without one (tools, tests) call
//     Pump() yourself.
//   - Rewarded status: LoadRewarded() → None; load → Loaded or FailToLoad; a load with no answer
//     RewardedLoadTimeLimit seconds (the engine's unscaled time) after LoadRewarded() is given up
//     as FailToLoad, and its late answer dropped; ShowRewarded() → Show
//     while the advert is on screen; watched → Earned (Earned() = the amount); closed → Closed,
//     then OnRewardedClose. ClaimReward() turns a watched-and-closed advert into Paid exactly once.
//     Reports about an advert that was closed, destroyed or replaced are dropped.
//   - The provider is chosen by UseProvider() before the first Instance(), else by
//     MakeConfiguredProvider() (--ads, BRICKVOLLEY_ADS, then the build setting).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "AdClient.h"
#include "AdEvent.h"

namespace Ads {

// The app-services library's default app, once its check succeeded.
struct AppHandle {
    std::string name;  // the provider's name
};

// The manager.
class AdManager {
public:
    // The status of the rewarded advert.
    enum class RewardedStatusType {
        None = 0,
        Loaded = 1,
        FailToLoad = 2,
        Show = 3,
        FailToShow = 4,
        Earned = 5,
        Closed = 6,
        Paid = 7
    };

    // The singleton; constructs it on first use.
    static AdManager& Instance();
    // True once Instance() has built the manager.
    static bool HasInstance();
    // The singleton if it exists (does not build it).
    static AdManager* InstanceOrNull() { return _instance.get(); }
    // The provider the next construction uses (replaces the configured one).
    static void UseProvider(std::shared_ptr<AdProvider> provider);
    // Destroys the singleton (tests, shutdown): its worker stops and its adverts leave the screen.
    static void ResetInstance();

    // The game's answer to "what is being played now" in the adverts' words ("endless", or empty),
    // asked on the main thread before every load and banner show (see PlayingNow()).
    static void SetPlayingSource(std::function<std::string()> source);

    // Creates and loads a new play banner, hidden.
    void LoadBanner();
    // Shows the banner if there is one; one that advertises what is being played is replaced by
    // a new load first.
    void ShowBanner();
    // Hides the banner if there is one.
    void HideBanner();
    // Destroys the banner unless it is already destroyed.
    void DestroyBanner();
    // True when no usable banner is held: none was loaded yet, or it was destroyed.
    bool IsBannerDestroyed() const;
    // True while the banner strip is on screen.
    bool IsBannerShown() const;
    // The banner size asked for (density-independent units), zero before the first banner.
    AdSize BannerSize() const;

    // Loads an interstitial unless a showable one is held; always clears the showing mark.
    void LoadInterstitial();
    // An interstitial is held and can be shown.
    bool IsInterstitialLoad() const;
    // Marks an interstitial as showing and shows it if one is held.
    void ShowIntertitial();
    // Clears the showing mark and destroys the held interstitial.
    void DestroyIntertitial();
    // True from ShowIntertitial() until the interstitial is closed, fails or is destroyed.
    bool InterstitialAdShowing() const { return _interstitialAdShowing; }
    // Raised (main thread) when the interstitial closes.
    AdEvent OnInterstitialAdClosed;

    // Seconds a rewarded load may take: the player waits for it with play held.
    static constexpr float RewardedLoadTimeLimit = 5.f;
    // Resets the rewarded state and loads a rewarded advert, ahead of any banner or interstitial
    // load; with no answer within RewardedLoadTimeLimit the status becomes FailToLoad.
    void LoadRewarded();
    // Seconds since the last LoadRewarded() while its answer is awaited (status None), else 0.
    float RewardedLoadWaited() const;
    // A rewarded advert is held and can be shown.
    bool IsRewardedLoad() const;
    // Shows the held rewarded advert, if any (status Show while it is on screen).
    void ShowRewarded();
    // Destroys the held rewarded advert (nothing when none is held).
    void DestroyRewarded();
    // The status of the rewarded advert.
    RewardedStatusType RewardedStatus() const { return _rewardedStatus; }
    // The reward amount of the last rewarded advert; 0 until a reward is earned.
    double Earned() const { return _earned; }
    // True while the rewarded advert is on screen (Show, or Earned before the close).
    bool IsRewardedShowing() const;
    // When the advert was watched and closed (Closed with Earned() > 0): status Paid and true,
    // once; false otherwise. The play scene grants its balls only on true.
    bool ClaimReward();
    // Raised (main thread) when the rewarded advert closes.
    AdEvent OnRewardedClose;

    // Delivers the worker's results and ticks the adverts on screen (main thread, once a frame).
    void Pump();
    // The provider's name ("house", "http", "scripted", "off").
    std::string ProviderName() const;
    // True once the advertising has started (after the readiness check).
    bool IsStarted() const { return _started; }
    // The ad unit ids in use.
    const std::string& AdIdGamePlay() const { return adIdGamePlay; }
    const std::string& AdIdRewarded() const { return adIdRewarded; }
    const std::string& AdIdInterstitialWifi() const { return adIdInterstitialWifi; }
    const std::string& AdIdInterstitialCellular() const { return adIdInterstitialCellular; }
    // The ad unit id of the held (or last requested) interstitial.
    const std::string& LastInterstitialAdUnit() const { return _lastInterstitialUnit; }
    // The client (tests: worker thread id, queue).
    AdClient& Client() { return *_client; }

    // Name of a rewarded status ("None", "Loaded", ...), for reports and logs.
    static const char* RewardedStatusName(RewardedStatusType status);

    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

private:
    explicit AdManager(std::shared_ptr<AdProvider> provider);
    void StartAdvertising();
    void InterstitialCallback(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error);
    void RewardCallback(std::shared_ptr<RewardedAd> rewardedAd, std::optional<AdError> loadAdError);
    void HandleInterstitialClosed();
    void GiveUpSlowRewardedLoad();
    void EnsurePump();

    static std::unique_ptr<AdManager> _instance;

    bool _interstitialAdShowing = false;
    std::optional<AppHandle> _app;
    std::shared_ptr<BannerView> _bannerGamePlay;
    std::shared_ptr<InterstitialAd> _interstitialAd;
    std::shared_ptr<RewardedAd> _rewardedAd;
    double _earned = 0;
    RewardedStatusType _rewardedStatus = RewardedStatusType::None;
    std::string adIdGamePlay;
    std::string adIdRewarded;
    std::string adIdInterstitialWifi;
    std::string adIdInterstitialCellular;

    std::unique_ptr<AdClient> _client;
    bool _started = false;
    unsigned _rewardedLoad = 0;  // counts LoadRewarded calls: answers for an older one are dropped
    std::shared_ptr<AdWorker::Ticket> _rewardedTicket;  // the rewarded load awaited, if any
    double _rewardedLoadStarted = 0;                    // when it was asked for (ClockSeconds)
    std::string _lastInterstitialUnit;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ads
