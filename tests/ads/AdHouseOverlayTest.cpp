// AdHouseOverlayTest.cpp — the house provider over the packaged catalogue and art, in a headless
// engine: the banner strip at the top, the interstitial's countdown and close button, the
// rewarded countdown with early close, links, and bad catalogues or art.
#include "AdBannerStrip.h"
#include "AdCatalogue.h"
#include "AdInterstitialView.h"
#include "AdOverlay.h"
#include "AdRewardedView.h"
#include "AdsTestSupport.h"
#include "HouseProvider.h"
#include "platform/Paths.h"
#include "platform/ResourceFiles.h"
#include "render/Render.h"

using Ads::AdManager;
using Status = Ads::AdManager::RewardedStatusType;

namespace {

// Builds the provider the tests start with. Without xml the catalogue option stays unset and the
// packaged catalogue is used; with it, the given text takes its place.
std::shared_ptr<Ads::HouseProvider> House(std::optional<std::string> xml = std::nullopt) {
    Ads::HouseProvider::Options options;
    // Equal bounds leave the delay no range to vary in, so an advert arrives after the same number
    // of frames in each run.
    options.minDelayFrames = options.maxDelayFrames = 2;
    options.catalogueXml = std::move(xml);
    return std::make_shared<Ads::HouseProvider>(options);
}

// Looks up a view by its object's name. The result is null both when the object is missing and
// when it lacks the component, so callers assert on it before use.
template <typename T>
T* FindView(const char* name) {
    Engine::GameObject* o = Engine::Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

// An advert's image decoded ahead on a worker thread (as the house provider does when it picks
// the advert) is the very image a load on the spot gives, and the advert's own atlas holds it
// alone.
TEST_F(AdsFixture, AnAdvertsArtDecodedAheadIsTheArtDecodedOnTheSpot) {
    const std::string image = "AdHouse/rewarded_balls";
    Ads::PrepareAdArt(image);
    Engine::SpritePtr ahead = Ads::LoadAdArt(image);
    ASSERT_TRUE(ahead && ahead->texture);
    EXPECT_EQ(ahead->name, "rewarded_balls");
    // The images decoded ahead are dropped first, so that the load below has to decode the file
    // itself. Otherwise the test could compare an image with itself.
    Engine::Render::DropPreloadedImages();
    auto spot = Engine::Render::LoadTexture(Engine::ResourceRoot() / "sprites" / (image + ".png"));
    ASSERT_EQ(ahead->texture->Width(), spot->Width());
    ASSERT_EQ(ahead->texture->Height(), spot->Height());
    // The 750 x 1000 card and its padding, nothing else.
    EXPECT_EQ(ahead->region.w, 750);
    EXPECT_EQ(ahead->region.h, 1000);
    // The region's offset is the padding on one side, so twice the offset covers both. With a
    // padding of 2 the texture could be at most 754 wide and 1004 tall. A larger one would mean
    // that other art shares the atlas.
    EXPECT_LE(spot->Width(), ahead->region.w + 2 * ahead->region.x);
    EXPECT_LE(spot->Height(), ahead->region.h + 2 * ahead->region.y);
    // Differences are counted and checked once, so a wrong decode gives one failure rather than
    // thousands. Each 7th row and 3rd column is sampled: for the card alone that is 143 rows of
    // 250 pixels, spread over the whole picture.
    int differ = 0;
    for (int y = 0; y < spot->Height(); y += 7)
        for (int x = 0; x < spot->Width(); x += 3)
            differ += ahead->texture->Premultiplied(x, y) != spot->Premultiplied(x, y);
    EXPECT_EQ(differ, 0);
    // Loaded once, it is not decoded ahead again: the same sprite comes back.
    Ads::PrepareAdArt(image);
    EXPECT_EQ(Ads::LoadAdArt(image), ahead);
}

TEST_F(AdsFixture, ThePackagedCatalogueIsValidAndEveryImageIsInTheArt) {
    // The catalogue is read and parsed here directly, apart from the provider's own loading, so
    // that the test can walk through all its entries.
    auto bytes = Engine::ReadResourceBytes(Ads::AdCatalogue::PackagedPath);
    Ads::AdCatalogue catalogue = Ads::AdCatalogue::Parse(std::string(bytes.begin(), bytes.end()), "packaged");
    Start(House());
    // Each format must have at least one advert to hand out, or a request for that format could
    // not be filled from the packaged catalogue.
    for (auto format : {Ads::AdFormat::Banner, Ads::AdFormat::Interstitial, Ads::AdFormat::Rewarded})
        EXPECT_TRUE(catalogue.Next(format)) << Ads::FormatName(format);
    for (const Ads::AdContent& ad : catalogue.All()) {
        // The expectations do not stop the loop and carry the advert's id, so one run lists all
        // the adverts with missing art or words.
        EXPECT_NO_THROW(Ads::LoadAdArt(ad.image)) << ad.id;
        // In every language the game speaks besides English.
        for (const char* language : {"espanol", "portugues"})
            EXPECT_TRUE(ad.translations.count(language)) << ad.id << " has no " << language << " words";
    }
}

TEST_F(AdsFixture, TheBannerIsAStripAcrossTheTopOfTheScreen) {
    AdManager& ads = Start(House());
    ads.ShowBanner();  // asked before the advert arrives: it appears when it does
    ASSERT_TRUE(FramesUntil([&] { return ads.IsBannerShown(); }));
    auto* strip = FindView<Ads::AdBannerStrip>("AdBanner");
    ASSERT_NE(strip, nullptr);
    // 90 units × 1.5 px on a 1920 px tall view: 135 canvas units.
    EXPECT_FLOAT_EQ(strip->Height(), 135);
    auto* rt = strip->GetGameObject().GetComponent<Engine::UI::RectTransform>();
    // The anchors run from the top left corner to the top right, which stretches the strip over
    // the full width. The pivot on its own top edge makes it hang down from the screen's edge.
    EXPECT_EQ(rt->AnchorMin(), Engine::Vec2(0, 1));
    EXPECT_EQ(rt->AnchorMax(), Engine::Vec2(1, 1));
    EXPECT_EQ(rt->Pivot(), Engine::Vec2(0.5f, 1));
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerShown());
    ads.DestroyBanner();
    // The object leaves the scene during the next frame, so the lookup has to wait for one.
    Frames(1);
    EXPECT_EQ(Engine::Find("AdBanner"), nullptr);
}

TEST_F(AdsFixture, TheInterstitialOffersItsCloseButtonOnlyAfterTheCountdown) {
    AdManager& ads = Start(House());
    ASSERT_TRUE(FramesUntil([&] { return ads.IsInterstitialLoad(); }));
    int closes = 0;
    // The handler refers to a local counter, so it is removed at the end of the test, before that
    // counter goes out of scope.
    ads.OnInterstitialAdClosed.Add(this, [&] { ++closes; });
    Engine::Time::SetTimeScale(0);  // the game is paused behind it: the countdown still runs
    ads.ShowIntertitial();
    Frames(1);
    auto* view = FindView<Ads::AdInterstitialView>("AdInterstitial");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->CloseButton()->GetGameObject().ActiveSelf());
    view->PressClose();  // ignored while counting down
    // At 60 frames a second this is about one second into the countdown, so the advert must still
    // be up. It also shows that the early press was dropped and not kept for later.
    Frames(60);
    EXPECT_TRUE(ads.InterstitialAdShowing());
    EXPECT_FALSE(view->CanClose());
    // Three more seconds, 241 frames in all since the show, take the view past its countdown.
    Frames(3 * 60);
    ASSERT_TRUE(view->CanClose());
    EXPECT_TRUE(view->CloseButton()->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(view->CloseButton()->Click());
    // No frame passes between the click and this check: the close event is raised inside the click
    // itself. The view's object goes later, within the two frames below.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(ads.InterstitialAdShowing());
    Frames(2);
    EXPECT_EQ(Engine::Find("AdInterstitial"), nullptr);
    // The time scale is set for the whole engine and not for this view, so it is put back before
    // the test ends.
    Engine::Time::SetTimeScale(1);
    ads.OnInterstitialAdClosed.Remove(this);
}

TEST_F(AdsFixture, TheRewardedAdvertPaysOnlyWhenWatchedToTheEnd) {
    // Each round starts a new manager and tears it down by hand. The test framework calls TearDown
    // once more after the body, so TearDown has to stand being called twice in a row.
    for (bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "watched" : "closed early");
        AdManager& ads = Start(House());
        ads.LoadRewarded();
        ASSERT_TRUE(FramesUntil([&] { return ads.RewardedStatus() == Status::Loaded; }));
        ads.ShowRewarded();
        Frames(1);
        auto* view = FindView<Ads::AdRewardedView>("AdRewarded");
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->CloseButton()->GetGameObject().ActiveInHierarchy());  // early close is allowed
        auto* countdown = Engine::Find("AdRewardCountdown")->GetComponent<Engine::UI::Text>();
        EXPECT_EQ(countdown->GetText(), "Reward in 5 s");
        // Watching takes 5 * 60 + 5 = 305 frames, just past the five seconds. The early close
        // comes after 60 frames, with about four seconds still to run.
        Frames(watch ? 5 * 60 + 5 : 60);
        // The reward is earned while the advert is still open: the status becomes Earned at the
        // end of the countdown and Closed with the click.
        EXPECT_EQ(ads.RewardedStatus(), watch ? Status::Earned : Status::Show);
        view->CloseButton()->Click();
        EXPECT_EQ(ads.RewardedStatus(), Status::Closed);
        // Both rounds end in Closed, so the status alone no longer tells whether the advert paid.
        // The earned amount and the claim do.
        EXPECT_EQ(ads.Earned(), watch ? 1 : 0);
        EXPECT_EQ(ads.ClaimReward(), watch);
        TearDown();
    }
}

TEST_F(AdsFixture, TappingAnAdvertOpensItsLinkThroughTheSafeOpener) {
    std::vector<std::string> opened;
    // The opener is replaced by a recorder, so the tap opens no browser. Returning true reports
    // the link as opened.
    Engine::Io::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    AdManager& ads = Start(House());
    ads.ShowBanner();
    ASSERT_TRUE(FramesUntil([&] { return ads.IsBannerShown(); }));
    auto* strip = FindView<Ads::AdBannerStrip>("AdBanner");
    ASSERT_NE(strip, nullptr);
    // The button sits on the strip's own object, so a tap anywhere on the strip counts as a tap on
    // the advert.
    ASSERT_TRUE(strip->GetGameObject().GetComponent<Engine::UI::Button>()->Click());
    ASSERT_EQ(opened.size(), 1u);
    // The link is compared with the advert on show and not with a fixed text, so the packaged
    // catalogue can change without breaking the test.
    EXPECT_EQ(opened[0], strip->Content().link);
}

TEST_F(AdsFixture, AMalformedCatalogueMeansNoAdvertsAndOneLineNamingTheFault) {
    // The capture has to exist before Start, because the catalogue's fault is logged during
    // start-up.
    LogCapture log;
    AdManager& ads =
        Start(House("<adCatalogue><ad id='x' format='banner' title='t' image='AdHouse/banner_rate' "
                    "link='javascript:alert(1)'/></adCatalogue>"));
    EXPECT_EQ(log.Count("advert 1 'x': link 'javascript:alert(1)' is not a plain http(s) or mailto address"),
              1)
        << log.All();
    EXPECT_EQ(log.Count("Could not resolve all app-services dependencies: UnavailableMissing"), 1);
    ads.LoadRewarded();
    // None means that the load has not been answered yet. Even without a usable catalogue the
    // request must end in a failure, or whoever waits for it would wait for ever.
    ASSERT_TRUE(FramesUntil([&] { return ads.RewardedStatus() != Status::None; }));
    EXPECT_EQ(ads.RewardedStatus(), Status::FailToLoad);
    // Showing after a failed load must leave the status as it was, with no step through Show.
    ads.ShowRewarded();
    EXPECT_EQ(ads.RewardedStatus(), Status::FailToLoad);
    EXPECT_FALSE(ads.IsInterstitialLoad());
}

TEST_F(AdsFixture, AnAdvertWhoseImageIsMissingFailsWithOneLogLine) {
    LogCapture log;
    // Neither image exists, but the two failures surface at different points. The banner's comes
    // as a failed load, while the rewarded advert loads normally and fails when it is shown.
    AdManager& ads = Start(House(
        "<adCatalogue>"
        "<ad id='ghost' format='banner' title='t' image='AdHouse/no_such_art' link='https://a.example/'/>"
        "<ad id='ghost_reward' format='rewarded' title='t' image='NoAtlas' link='https://a.example/' "
        "seconds='2' "
        "reward='3'/>"
        "</adCatalogue>"));
    ads.ShowBanner();
    ASSERT_TRUE(FramesUntil([&] { return log.Count("+++ banner Failed") > 0; }));
    EXPECT_EQ(
        log.Count("+++ banner Failed to receive Ad event received with message: advert 'ghost' has no image "
                  "'AdHouse/no_such_art'"),
        1)
        << log.All();
    EXPECT_FALSE(ads.IsBannerShown());
    ads.LoadRewarded();
    ASSERT_TRUE(FramesUntil([&] { return ads.RewardedStatus() == Status::Loaded; }));
    ads.ShowRewarded();
    Frames(2);
    EXPECT_EQ(ads.RewardedStatus(), Status::FailToShow);
    EXPECT_EQ(log.Count("the rewarded advert could not be shown: advert 'ghost_reward' has no image"), 1);
    // An advert that could not be shown must not leave a reward to claim.
    EXPECT_FALSE(ads.ClaimReward());
}
