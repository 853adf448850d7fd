// AdManagerTest.cpp — the manager's start-up, banner, interstitial and rewarded status machine
// against the scripted provider, and the thread rule: results and events on the main thread.
#include <thread>

#include "AdsTestSupport.h"
#include "HouseProvider.h"
#include "ScriptedProvider.h"

using Ads::AdManager;
using Status = Ads::AdManager::RewardedStatusType;
using Engine::Io::Reachability;

namespace {

// Makes a provider that gives the answers it is told to. The default answers fill the requests and
// let adverts be shown.
std::shared_ptr<Ads::ScriptedProvider> Scripted(Ads::ScriptedAnswers answers = {}) {
    return std::make_shared<Ads::ScriptedProvider>(answers);
}

}  // namespace

TEST_F(AdsFixture, StartsWithAHiddenBannerAndAnInterstitialReady) {
    auto provider = Scripted();
    AdManager& ads = Start(provider);
    // The loads begun at start-up are answered through frames, so two are run before the state is
    // looked at.
    Frames(2);
    EXPECT_EQ(ads.ProviderName(), "scripted");
    // The banner is loaded but hidden: it exists, yet stays off the screen until it is asked for.
    EXPECT_FALSE(ads.IsBannerDestroyed());
    EXPECT_FALSE(ads.IsBannerShown());
    EXPECT_TRUE(ads.IsInterstitialLoad());
    EXPECT_FALSE(ads.InterstitialAdShowing());
    ads.ShowBanner();
    EXPECT_TRUE(ads.IsBannerShown());
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerShown());
    ads.DestroyBanner();
    EXPECT_TRUE(ads.IsBannerDestroyed());
    ads.ShowBanner();  // a destroyed banner stays gone
    EXPECT_FALSE(ads.IsBannerShown());
}

TEST_F(AdsFixture, AFailedDependencyCheckStillStartsAndLogsTheStatusName) {
    LogCapture log;
    Ads::ScriptedAnswers answers;
    answers.status = Ads::DependencyStatus::UnavailableMissing;
    AdManager& ads = Start(Scripted(answers));
    EXPECT_TRUE(ads.IsStarted());
    EXPECT_EQ(log.Count("Could not resolve all app-services dependencies: UnavailableMissing"), 1)
        << log.All();
    // The failed check is logged but does not hold back the adverts: the interstitial requested at
    // start-up arrives as usual.
    Frames(2);
    EXPECT_TRUE(ads.IsInterstitialLoad());
}

TEST_F(AdsFixture, TheBannerAsksForTwoThirdsOfTheScreenWidth) {
    AdManager& ads = Start(Scripted());
    EXPECT_EQ(ads.BannerSize(), (Ads::AdSize{720, 90}));
    struct Case {
        int width;
        Ads::AdSize size;
    } cases[] = {{720, {720, 90}}, {360, {360, 54}}, {320, {320, 50}}, {200, {200, 50}}, {0, {0, 0}}};
    // The table fixes the height for a given width. At 360 it is 54, or 15 percent of the width.
    // The same share would give 48 at 320 and 30 at 200, where 50 is expected, and 108 at 720,
    // where 90 is. A width of zero gives an empty size and not the smallest height.
    for (const Case& c : cases) EXPECT_EQ(Ads::AnchoredAdaptiveBannerSize(c.width), c.size) << c.width;
}

TEST_F(AdsFixture, TwoBannerLoadsInARowKeepTheSecondHidden) {
    AdManager& ads = Start(Scripted());
    Frames(2);
    // No frame runs between the two calls, so the second load is made while the first is still
    // unanswered. Neither answer may bring the banner up unasked, and the one that is kept must
    // still be showable.
    ads.LoadBanner();
    ads.LoadBanner();
    Frames(2);
    EXPECT_FALSE(ads.IsBannerDestroyed());
    EXPECT_FALSE(ads.IsBannerShown());
    ads.ShowBanner();
    EXPECT_TRUE(ads.IsBannerShown());
}

TEST_F(AdsFixture, ABannerLoadFailureIsLoggedAndTheBannerNeverShows) {
    LogCapture log;
    Ads::ScriptedAnswers answers;
    answers.fillBanner = false;
    AdManager& ads = Start(Scripted(answers));
    // The wish to show is made before the answer comes. The failure must not turn it into a
    // visible banner.
    ads.ShowBanner();
    Frames(2);
    EXPECT_FALSE(ads.IsBannerShown());
    EXPECT_EQ(log.Count("+++ banner Failed to receive Ad event received with message: scripted no fill"), 1)
        << log.All();
}

TEST_F(AdsFixture, LoadingWhileAShowableInterstitialIsHeldKeepsItButClearsTheShowingMark) {
    auto provider = Scripted();
    AdManager& ads = Start(provider);
    Frames(2);
    ASSERT_TRUE(ads.IsInterstitialLoad());
    // The count is taken after the start-up loads, so an unchanged number below proves that the
    // second call sent no request while an interstitial was held.
    int loads = provider->Loads();
    ads.LoadInterstitial();
    Frames(2);
    EXPECT_EQ(provider->Loads(), loads);
    EXPECT_TRUE(ads.IsInterstitialLoad());
    EXPECT_FALSE(ads.InterstitialAdShowing());
}

TEST_F(AdsFixture, TheInterstitialUnitFollowsTheNetwork) {
    AdManager& ads = Start(Scripted());
    struct Case {
        Reachability net;
        std::string unit;
    } cases[] = {{Reachability::ReachableViaLocalAreaNetwork, ads.AdIdInterstitialWifi()},
                 {Reachability::ReachableViaCarrierDataNetwork, ads.AdIdInterstitialCellular()},
                 {Reachability::NotReachable, ads.AdIdInterstitialCellular()}};
    // If the two units were equal, the checks below would pass whichever one was chosen.
    ASSERT_NE(ads.AdIdInterstitialWifi(), ads.AdIdInterstitialCellular());
    for (const Case& c : cases) {
        Engine::Io::SetReachabilityOverride(c.net);
        // A held interstitial would make the load keep it and ask for nothing, so it is destroyed
        // before each case.
        ads.DestroyIntertitial();
        ads.LoadInterstitial();
        // Checked before any frame runs: the unit is picked from the network's state at the moment
        // of the call. Without a network the cellular unit is used.
        EXPECT_EQ(ads.LastInterstitialAdUnit(), c.unit) << int(c.net);
        Frames(2);
        EXPECT_TRUE(ads.IsInterstitialLoad());
    }
}

TEST_F(AdsFixture, AnInterstitialShowsClosesAndTheMenuRoutineReloads) {
    AdManager& ads = Start(Scripted());
    Frames(2);
    int closes = 0;
    // Its address serves as the key under which the handler is added and removed. The value is not
    // used.
    int owner = 0;
    // The handler destroys the interstitial and loads a new one from inside that interstitial's
    // own close event, so the manager has to cope with being called back while it is still raising
    // the event.
    ads.OnInterstitialAdClosed.Add(&owner, [&] {
        ++closes;
        // What the in-play menu does when the interstitial closes.
        ads.DestroyIntertitial();
        ads.LoadInterstitial();
        ads.LoadBanner();
    });
    // Destroyed beforehand, so that the banner found at the end can only come from the handler's
    // LoadBanner.
    ads.DestroyBanner();
    ads.ShowIntertitial();
    EXPECT_TRUE(ads.InterstitialAdShowing());
    // Showing uses the interstitial up: from here on it counts as on show and no longer as loaded.
    EXPECT_FALSE(ads.IsInterstitialLoad());
    ASSERT_TRUE(FramesUntil([&] { return !ads.InterstitialAdShowing(); }, 20));
    EXPECT_EQ(closes, 1);
    Frames(2);
    EXPECT_TRUE(ads.IsInterstitialLoad());
    EXPECT_FALSE(ads.IsBannerDestroyed());
    ads.OnInterstitialAdClosed.Remove(&owner);
}

TEST_F(AdsFixture, ShowingWithNoInterstitialOrAFailedShowNeverLeavesTheMenuWaiting) {
    Ads::ScriptedAnswers answers;
    answers.fillInterstitial = false;
    auto provider = Scripted(answers);
    AdManager& ads = Start(provider);
    Frames(2);
    // With nothing loaded the call must not set the showing mark, since no close event would come
    // to clear it.
    ads.ShowIntertitial();
    EXPECT_FALSE(ads.InterstitialAdShowing());

    answers.fillInterstitial = true;
    answers.show = Ads::ScriptedShow::FailToShow;
    // The running provider takes the new answers for the loads that follow: the next interstitial
    // is filled but fails when shown.
    provider->SetAnswers(answers);
    ads.LoadInterstitial();
    Frames(2);
    ASSERT_TRUE(ads.IsInterstitialLoad());
    ads.ShowIntertitial();
    // The mark may be set for a few frames while the show is tried, but the failure has to clear
    // it. A menu that waits for the mark to go would otherwise hang.
    EXPECT_TRUE(FramesUntil([&] { return !ads.InterstitialAdShowing(); }, 10));
}

// One rewarded advert from LoadRewarded to its end, with the status seen after every frame.
struct RewardedRun {
    // Holds the changes and not the frames: a status that lasts ten frames appears once, so the
    // expected lists do not depend on timing.
    std::vector<Status> statuses;
    double earned = 0;
    int closes = 0;
    // The results of two claims in a row. The second must be false even after a paid advert, or
    // one viewing could be paid twice.
    bool claimed = false, claimedAgain = false;
};

class RewardedFlow : public AdsFixture {
protected:
    // Takes one advert through load, show, claim and destroy, and notes each change of status. It
    // starts a manager of its own, so the caller tears down between runs.
    RewardedRun Run(Ads::ScriptedAnswers answers) {
        AdManager& ads = Start(Scripted(answers));
        RewardedRun run;
        ads.OnRewardedClose.Add(this, [&] { ++run.closes; });
        ads.LoadRewarded();
        auto note = [&] {
            if (run.statuses.empty() || run.statuses.back() != ads.RewardedStatus())
                run.statuses.push_back(ads.RewardedStatus());
        };
        // Noted before any frame runs, so that the None set by the load is caught even if the
        // answer comes with the first frame.
        note();
        // Waits up to five frames for an answer. If none came, the run would go on and the list of
        // statuses would show it.
        for (int i = 0; i < 5 && ads.RewardedStatus() == Status::None; ++i) {
            Frames(1);
            note();
        }
        // Called even when the load has failed. In that case the status must not change, which is
        // why the list for no fill ends with FailToLoad.
        ads.ShowRewarded();
        note();
        // Runs the full 20 frames even if the advert closes sooner, so that a late second event
        // would still show up in the list or in the close count.
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            note();
        }
        // Read before the claims, so the figure is what the advert brought in, whatever a claim
        // does to it.
        run.earned = ads.Earned();
        run.claimed = ads.ClaimReward();
        run.claimedAgain = ads.ClaimReward();
        ads.DestroyRewarded();
        // The handler refers to the local result, so it has to go before this method returns.
        ads.OnRewardedClose.Remove(this);
        return run;
    }
};

TEST_F(RewardedFlow, EveryEndingOfARewardedAdvert) {
    struct Case {
        const char* name;
        bool fill;
        Ads::ScriptedShow show;
        // The changes of status in order. An advert that fails to show passes through Show first,
        // because the failure comes after the call has been accepted.
        std::vector<Status> statuses;
        double earned;
        // An advert that fails to load or to show was never open, so it raises no close event.
        int closes;
        bool claimed;
    } cases[] = {
        {"watched",
         true,
         Ads::ScriptedShow::Watch,
         {Status::None, Status::Loaded, Status::Show, Status::Earned, Status::Closed},
         25,
         1,
         true},
        {"closed early",
         true,
         Ads::ScriptedShow::CloseEarly,
         {Status::None, Status::Loaded, Status::Show, Status::Closed},
         0,
         1,
         false},
        {"failed to show",
         true,
         Ads::ScriptedShow::FailToShow,
         {Status::None, Status::Loaded, Status::Show, Status::FailToShow},
         0,
         0,
         false},
        {"no fill", false, Ads::ScriptedShow::Watch, {Status::None, Status::FailToLoad}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads::ScriptedAnswers answers;
        answers.fillRewarded = c.fill;
        answers.show = c.show;
        // The same reward is offered in each case, so an earned amount of 0 means that it was not
        // paid and not that the advert was worth nothing.
        answers.reward = 25;
        RewardedRun run = Run(answers);
        EXPECT_EQ(run.statuses, c.statuses);
        EXPECT_EQ(run.earned, c.earned);
        EXPECT_EQ(run.closes, c.closes);
        EXPECT_EQ(run.claimed, c.claimed);
        EXPECT_FALSE(run.claimedAgain);
        TearDown();
    }
}

TEST_F(AdsFixture, ReloadingAfterAWatchedAdvertResetsStatusAndEarnedAtOnce) {
    Ads::ScriptedAnswers answers;
    answers.reward = 5;
    AdManager& ads = Start(Scripted(answers));
    ads.LoadRewarded();
    Frames(1);
    ads.ShowRewarded();
    ASSERT_TRUE(FramesUntil([&] { return ads.RewardedStatus() == Status::Closed; }, 20));
    ASSERT_EQ(ads.Earned(), 5);
    // The watched reward of 5 has not been claimed at this point. The reload drops it at once,
    // before any frame has run, so an old reward cannot be taken for the new advert's.
    ads.LoadRewarded();
    EXPECT_EQ(ads.RewardedStatus(), Status::None);
    EXPECT_EQ(ads.Earned(), 0);
    EXPECT_FALSE(ads.IsRewardedLoad());
    Frames(1);
    EXPECT_EQ(ads.RewardedStatus(), Status::Loaded);
}

// A provider whose rewarded presentation misbehaves: reports twice, or out of order.
class NoisyProvider : public Ads::ScriptedProvider {
public:
    enum class Order { EarnTwiceCloseTwice, CloseThenEarn };
    explicit NoisyProvider(Order order) : _order(order) {}
    // The banner and the interstitial go to the scripted provider as usual, so only the rewarded
    // advert misbehaves. The callbacks move into the presentation, which calls them later from its
    // Tick.
    std::shared_ptr<Ads::AdPresentation> Present(const Ads::AdContent& ad, Ads::AdSize size,
                                                 Ads::PresentCallbacks callbacks) override {
        if (ad.format != Ads::AdFormat::Rewarded) return ScriptedProvider::Present(ad, size, callbacks);
        auto p = std::make_shared<Noisy>();
        p->order = _order;
        p->callbacks = std::move(callbacks);
        return p;
    }

private:
    struct Noisy : Ads::AdPresentation {
        Order order;
        Ads::PresentCallbacks callbacks;
        int ticks = 0;
        void SetVisible(bool) override {}
        void Dismiss() override {}
        bool Visible() const override { return false; }
        void Tick() override {
            // All the reports come in one burst on the second tick. The first passes quietly, and
            // later ticks do nothing more.
            if (++ticks != 2) return;
            if (order == Order::EarnTwiceCloseTwice) {
                // The amounts differ so that the test can tell which report counted: 7 means the
                // first, 9 the last and 16 both.
                callbacks.earned(7);
                callbacks.earned(9);
                callbacks.closed();
                callbacks.closed();
            } else {
                // Here the advert is already closed when the reward is reported, so the amount
                // must not be paid.
                callbacks.closed();
                callbacks.earned(7);
            }
        }
    };
    Order _order;
};

TEST_F(AdsFixture, ARewardIsPaidOnceWhateverOrderTheReportsComeIn) {
    struct Case {
        NoisyProvider::Order order;
        double earned;
        bool claimed;
    } cases[] = {{NoisyProvider::Order::EarnTwiceCloseTwice, 7, true},
                 {NoisyProvider::Order::CloseThenEarn, 0, false}};
    for (const Case& c : cases) {
        AdManager& ads = Start(std::make_shared<NoisyProvider>(c.order));
        int closes = 0;
        ads.OnRewardedClose.Add(this, [&] { ++closes; });
        ads.LoadRewarded();
        Frames(1);
        ads.ShowRewarded();
        // Four frames are enough to reach the second tick, with some left over to show that
        // nothing more happens.
        Frames(4);
        EXPECT_EQ(ads.RewardedStatus(), Status::Closed);
        EXPECT_EQ(ads.Earned(), c.earned);
        // One close event per advert, although the first order reports the close twice.
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(ads.ClaimReward(), c.claimed);
        EXPECT_FALSE(ads.ClaimReward());
        TearDown();
    }
}

TEST_F(AdsFixture, AnAnswerToAnOlderRewardedRequestIsDropped) {
    auto provider = Scripted();
    AdManager& ads = Start(provider);
    ads.LoadRewarded();
    // The second request is made before the first is answered. If the older answer were taken as
    // well, it could disturb the state of the newer one, so a full show must still run to Closed.
    ads.LoadRewarded();
    Frames(1);
    EXPECT_EQ(ads.RewardedStatus(), Status::Loaded);
    ads.ShowRewarded();
    Frames(10);
    EXPECT_EQ(ads.RewardedStatus(), Status::Closed);
}

// Records the thread every provider call and every callback runs on.
class ThreadProbe : public Ads::ScriptedProvider {
public:
    Ads::LoadResult Load(const Ads::AdRequest& r, const Ads::LoadStop& stop) override {
        {
            // The lock covers just the note of the thread and not the sleep, so a reader on the
            // main thread is not held up by a load.
            std::lock_guard lock(mutex);
            loadThreads.push_back(std::this_thread::get_id());
        }
        // Makes each load take real time, so that frames go on running on the main thread while it
        // works.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        return ScriptedProvider::Load(r, stop);
    }
    // Real sleeps do not line up with frames, so this provider does not claim repeatable timing,
    // and the test waits for conditions and not for a fixed number of frames.
    bool Deterministic() const override { return false; }
    std::mutex mutex;
    std::vector<std::thread::id> loadThreads;
};

TEST_F(AdsFixture, ProvidersWorkOnTheWorkerAndEverythingElseRunsOnTheMainThread) {
    auto probe = std::make_shared<ThreadProbe>();
    AdManager& ads = Start(probe);
    const auto main = std::this_thread::get_id();
    // Has no lock of its own: the handlers are expected to run on the main thread, which is what
    // the test then checks.
    std::vector<std::thread::id> eventThreads;
    ads.OnRewardedClose.Add(this, [&] { eventThreads.push_back(std::this_thread::get_id()); });
    ads.OnInterstitialAdClosed.Add(this, [&] { eventThreads.push_back(std::this_thread::get_id()); });
    ASSERT_TRUE(FramesUntil([&] { return ads.IsInterstitialLoad(); }));
    ads.LoadRewarded();
    ASSERT_TRUE(FramesUntil([&] { return ads.RewardedStatus() == Status::Loaded; }));
    ads.ShowRewarded();
    ads.ShowIntertitial();
    // Both adverts are shown together, and each must raise one close event within 60 frames.
    ASSERT_TRUE(FramesUntil([&] { return eventThreads.size() == 2; }, 60));
    for (auto id : eventThreads) EXPECT_EQ(id, main);
    // The worker may still be running, so its notes are read under the lock.
    std::lock_guard lock(probe->mutex);
    ASSERT_FALSE(probe->loadThreads.empty());
    for (auto id : probe->loadThreads) {
        EXPECT_NE(id, main);
        EXPECT_EQ(id, ads.Client().WorkerThreadId());
    }
    EXPECT_EQ(ads.Client().Queue().OffThreadCalls(), 0);
    ads.OnRewardedClose.Remove(this);
    ads.OnInterstitialAdClosed.Remove(this);
}

TEST(AdEvent, HandlersChangedFromManyThreadsAtOnceAreAllKept) {
    Ads::AdEvent event;
    // The addresses serve as owner keys. The vector keeps its size while the threads run, so they
    // stay valid, and each thread works on its own hundred.
    std::vector<int> owners(400);
    std::vector<std::thread> threads;
    std::atomic<int> calls{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = t * 100; i < (t + 1) * 100; ++i) {
                event.Add(&owners[i], [&] { ++calls; });
                event.Add(&owners[i], [&] { ++calls; });  // the same owner again: replaced
                // Each thread removes its odd owners, 50 of its 100, which leaves 4 * 50 = 200
                // handlers in the end.
                if (i % 2) event.Remove(&owners[i]);
            }
        });
    for (int i = 0; i < 1000; ++i) event.Raise();  // raising while the list changes
    for (auto& th : threads) th.join();
    // Counted after the joins, when the list no longer changes. The 200 also shows that the second
    // Add for an owner replaced the first, as otherwise the even owners alone would leave 400.
    EXPECT_EQ(event.Count(), 200u);
    // The raises made during the changes met an unknown number of handlers, so the counter starts
    // again before the one that is checked.
    calls = 0;
    event.Raise();
    EXPECT_EQ(calls.load(), 200);
}

// The state after every frame of a whole session with adverts, as a string.
std::string Session(const std::function<std::shared_ptr<Ads::AdProvider>()>& provider) {
    // A runtime of its own for each session, so that nothing in the engine is carried from one run
    // to the next.
    Engine::RuntimeOptions options;
    options.viewSize = {1080, 1920};
    Engine::Runtime runtime(options);
    Engine::RegisterScene("AdsTest", [](Engine::Scene&) {});
    runtime.LoadSceneNow("AdsTest");
    // The provider has to be set before the first call of Instance, which brings up the manager
    // that will use it.
    Ads::AdManager::UseProvider(provider());
    AdManager& ads = AdManager::Instance();
    std::string trace;
    for (int frame = 0; frame < 120; ++frame) {
        // The calls are tied to frame numbers and not to the adverts' state, so each run does the
        // same thing at the same moment.
        if (frame == 5) ads.LoadRewarded();
        if (frame == 50) ads.ShowRewarded();
        if (frame == 60) ads.ShowIntertitial();
        if (frame == 70) ads.LoadBanner();
        runtime.Input().BeginFrame();
        // A fixed step of a sixtieth of a second takes the place of the real clock, so 120 frames
        // are two seconds of game time however fast the machine is.
        runtime.Frame(1.f / 60.f);
        // Adds one short word per frame: the status as a number, then the showing mark, the loaded
        // mark and the banner's state. "0-Lb " stands for status 0, nothing showing, an
        // interstitial loaded and a banner present.
        trace += std::to_string(int(ads.RewardedStatus())) + (ads.InterstitialAdShowing() ? "i" : "-") +
                 (ads.IsInterstitialLoad() ? "L" : "-") + (ads.IsBannerDestroyed() ? "d" : "b") + " ";
    }
    // The manager goes before the runtime, which is destroyed when this function returns. It also
    // lets the next session start with a new provider.
    AdManager::ResetInstance();
    return trace;
}

TEST(DeterministicAdverts, ASessionIsTheSameFrameForFrameEveryTime) {
    struct Case {
        const char* name;
        // A function and not a finished provider, because each session needs a new one: a used
        // provider could bring along state from the run before.
        std::function<std::shared_ptr<Ads::AdProvider>()> provider;
        // Looked for as a digit in the trace. The other characters are letters, dashes and spaces,
        // so a digit can only come from the rewarded status.
        const char* mustSee;  // a state the session must reach
    } cases[] = {
        {"scripted",
         [] {
             Ads::ScriptedAnswers answers;
             answers.frames = 4;
             return std::make_shared<Ads::ScriptedProvider>(answers);
         },
         "6"},
        {"house", [] { return std::make_shared<Ads::HouseProvider>(); }, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string first = Session(c.provider);
        // Four more sessions are compared with the first, five in all.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Session(c.provider), first);
        // Sessions in which nothing happened would be equal too, so the trace must also contain
        // the state that shows the adverts really ran.
        EXPECT_NE(first.find(c.mustSee), std::string::npos) << first;
    }
}
