// PlayScreensTest.cpp — the all-stages-clear panel drawn over the real play scene (headless,
// software rendering, 540 × 960): it covers the board and its close button starts the set again.
// With $BV_PLAY_SCREENS set, also writes the picture there (docs/screens holds the reviewed one).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "PlayAdvertsSupport.h"
#include "platform/Paths.h"
#include "render/Render.h"

using namespace Engine;

class PlayScreens : public PlayAdvertsFixture {
protected:
    void Render(int frames = 1) { Frames(frames, _renderer.get()); }
    void Save(const char* name) {
        if (const char* dir = std::getenv("BV_PLAY_SCREENS"); dir && *dir) {
            EXPECT_TRUE(_renderer->SavePng(std::filesystem::path(dir) / name));
        }
    }
    std::unique_ptr<Render::Renderer> _renderer;
};

TEST_F(PlayScreens, AllStagesClearPanelAfterTheSetsLastStage) {
    GameCore::Core::Instance().SetGameStages(GameCore::GameModeType::OneBall);
    const int n = int(GameCore::Core::Instance().Stage().size());
    GameControl& gc = OpenWithAdverts(Mode::OneBall, {}, n - 1);
    _renderer = Render::Renderer::Offscreen(540, 960);
    _renderer->SetFontFolder(ResourceRoot() / "fonts");
    Render(40);
    const Color middleBefore = _renderer->ReadPixel(270, 480);

    gc.ShowStarPanel(true);
    Render(30);
    Menu().ButtonEndMessage->OnClick().Invoke();
    ASSERT_EQ(gc.ActivePanel(), GameControl::PanelType::AllStagesClear);
    Render(2);
    Save("allclear.png");
    EXPECT_NE(_renderer->ReadPixel(270, 480), middleBefore) << "the panel covers the board";
    EXPECT_FALSE(Ads().IsBannerShown());

    gc.ButtonCloseAllStagesClear->OnClick().Invoke();
    Render(40);
    EXPECT_EQ(gc.NumStage(), 0);
    EXPECT_TRUE(Ads().IsBannerShown()) << "the banner is back with the first stage";
}
