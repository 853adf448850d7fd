// AdScreensTest.cpp — the house adverts drawn over the real play scene (headless, software
// rendering, 540 × 960): the banner strip on top, the interstitial and the rewarded advert over
// the board. Checks the pixels that matter; with $BV_AD_SCREENS set, also writes the pictures
// there (docs/screens holds the reviewed ones).
#include <cstdlib>
#include <filesystem>

#include "../game/PlaySceneFixture.h"
#include "AdManager.h"
#include "AdOverlay.h"
#include "AdRewardedView.h"
#include "HouseProvider.h"
#include "platform/Paths.h"

namespace {

float Brightness(Engine::Color c) {
    return (c.r + c.g + c.b) / 3;
}

}  // namespace

class AdScreens : public PlaySceneFixture {
protected:
    void TearDown() override {
        Ads::AdManager::ResetInstance();
        PlaySceneFixture::TearDown();
    }
    void Render(int frames = 1) { Frames(frames, _renderer.get()); }
    void Save(const char* name) {
        if (const char* dir = std::getenv("BV_AD_SCREENS"); dir && *dir) {
            EXPECT_TRUE(_renderer->SavePng(std::filesystem::path(dir) / name));
        }
    }
    // Renders until `done` holds (the house provider answers after a few milliseconds).
    bool RenderUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            Render();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // The close button drawn as the game's round blue button: 130 units wide at 30 from the
    // corner is 65 view pixels from x 460 to 525 and y 15 to 80.
    void ExpectGameButton(Engine::GameObject& close) {
        EXPECT_EQ(close.GetComponent<Engine::UI::Image>()->GetSprite(),
                  Engine::Resources::LoadSprite(Ads::detail::CloseButtonFace));
        const Engine::Color face = _renderer->ReadPixel(468, 47);
        EXPECT_GT(face.b, face.r + 0.3f) << "blue face beside the icon";
        EXPECT_LT(Brightness(_renderer->ReadPixel(462, 17)), 0.3f)
            << "a round button: its corner is the backdrop";
        EXPECT_GT(Brightness(_renderer->ReadPixel(492, 47)), 0.7f) << "the light close icon in its middle";
    }
    std::unique_ptr<Engine::Render::Renderer> _renderer;
};

TEST_F(AdScreens, EveryHouseAdvertOverThePlayScene) {
    // The play scene starts the manager in its first frame: the provider is chosen before it.
    Ads::HouseProvider::Options options;
    options.minDelayFrames = options.maxDelayFrames = 2;
    Ads::AdManager::UseProvider(std::make_shared<Ads::HouseProvider>(options));
    OpenPlay(Mode::OneBall);
    _renderer = Engine::Render::Renderer::Offscreen(540, 960);
    _renderer->SetFontFolder(Engine::ResourceRoot() / "fonts");
    Ads::AdManager& ads = Ads::AdManager::Instance();
    Render(2);
    const Engine::Color topBefore = _renderer->ReadPixel(400, 30);

    ads.ShowBanner();
    ASSERT_TRUE(RenderUntil([&] { return ads.IsBannerShown(); }));
    Render(2);
    Save("ads_banner.png");
    // 360 × 54 units → 81 of 960 view pixels: the strip covers the top rows and nothing below.
    EXPECT_NE(_renderer->ReadPixel(400, 30), topBefore);
    EXPECT_EQ(Ads::AdManager::Instance().BannerSize(), (Ads::AdSize{360, 54}));

    ads.DestroyBanner();
    ASSERT_TRUE(RenderUntil([&] { return ads.IsInterstitialLoad(); }));
    ads.ShowIntertitial();
    Render(30);
    Save("ads_interstitial_countdown.png");
    EXPECT_LT(Brightness(_renderer->ReadPixel(8, 700)), 0.12f);  // the backdrop covers the board
    Render(3 * 60);
    Save("ads_interstitial_close.png");
    Engine::GameObject* close = Engine::Find("AdClose");
    ASSERT_NE(close, nullptr);
    // Once the countdown is over the close button is the game's blue round button in the top-right
    // corner, not a bright square: its face beside the icon is blue, its corner shows the backdrop.
    ExpectGameButton(*close);
    close->GetComponent<Engine::UI::Button>()->Click();
    Render(2);
    EXPECT_FALSE(ads.InterstitialAdShowing());

    ads.LoadRewarded();
    ASSERT_TRUE(RenderUntil([&] { return ads.IsRewardedLoad(); }));
    ads.ShowRewarded();
    Render(60);
    Save("ads_rewarded_countdown.png");
    Render(5 * 60);
    Save("ads_rewarded_earned.png");
    EXPECT_EQ(ads.RewardedStatus(), Ads::AdManager::RewardedStatusType::Earned);
    Engine::GameObject* rewardedClose = Engine::Find("AdClose");
    ASSERT_NE(rewardedClose, nullptr);
    ExpectGameButton(*rewardedClose);
    Engine::Find("AdRewarded")->GetComponent<Ads::AdRewardedView>()->PressClose();
    Render(2);
    EXPECT_TRUE(ads.ClaimReward());
}
