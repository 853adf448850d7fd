// Keyboard play: the arrows raise and turn the aim (Shift: fine), Enter shoots, R recalls while
// the return-ball button shows, P and Escape open and close the pause panel — the same rules as
// touches, replayed from an input script's "key" commands; and the mouse wheel on the stage select.
#include <SDL.h>

#include <string>

#include "AimTestSupport.h"
#include "SceneNames.h"
#include "board/PanelControl.h"
#include "io/ScriptedInput.h"
#include "menu/StageMenuManager.h"
#include "scenes/MenuScenes.h"

using namespace Engine;

namespace {

class KeyboardPlay : public GameAimPlay {
protected:
    // Runs the frames of an input script (frame numbers relative to now).
    void Script(const std::string& text) {
        const Io::ScriptedInput s = Io::ScriptedInput::Parse(text, "keys");
        for (uint64_t f = 0; f <= s.LastFrame(); ++f) {
            _runtime->Input().BeginFrame();
            s.Apply(f, _runtime->Input());
            _runtime->Frame(FrameSeconds);
        }
    }
};

}  // namespace

TEST_F(KeyboardPlay, ArrowsTurnTheAimShiftTurnsItFinelyAndEnterShoots) {
    Open(GameCore::GameModeType::MultiStream);
    BaseControl& base = *Base();
    Script("0 key left down\n1 key left up\n");
    ASSERT_TRUE(base.IsAiming()) << "an arrow raises the aim";
    const float raised = base.ZRotate();
    EXPECT_FLOAT_EQ(raised, 90.f) << "the press that raises the aim does not turn it yet";

    // Ten frames of Right at 60 degrees a second: ten degrees to the right (a smaller angle).
    Script("0 key right down\n10 key right up\n");
    const float coarse = raised - base.ZRotate();
    EXPECT_NEAR(coarse, BaseControl::KeyDegreesPerSecond * 10 / 60.f, 0.5f);
    Script("0 key shift down\n0 key left down\n10 key left up\n10 key shift up\n");
    const float fine = (raised - coarse) - base.ZRotate();
    EXPECT_NEAR(fine, -BaseControl::KeyFineDegreesPerSecond * 10 / 60.f, 0.05f)
        << "Shift turns ten times finer";
    EXPECT_TRUE(Balls().empty());

    Script("0 key enter\n");
    EXPECT_FALSE(base.IsAiming());
    ASSERT_TRUE(FramesUntil([] { return !Balls().empty(); }, 30)) << "Enter on an aim shoots";
    const Vec2 v = Balls()[0]->GetComponent<Rigidbody2D>()->Velocity();
    EXPECT_GT(v.x, 0) << "aimed right of straight up";
}

TEST_F(KeyboardPlay, EnterRaisesAnAimRecallsWithRAndPausesWithPOrEscape) {
    Open(GameCore::GameModeType::MultiStream);
    GameControl& gc = Game();
    Script("0 key enter\n2 key enter\n");
    ASSERT_TRUE(FramesUntil([] { return !Balls().empty(); }, 30));
    auto* panel = Find("Canvas")->GetComponent<PanelControl>();
    ASSERT_TRUE(panel->IsReturnBallShown());
    Script("0 key r\n");
    EXPECT_FALSE(panel->IsReturnBallShown()) << "R is the return-ball button";
    EXPECT_TRUE(Base()->ReturningBalls());
    ASSERT_TRUE(FramesUntil([] { return Balls().empty(); }, 600));

    // P opens the pause panel and closes it; Escape keeps its back-key role (the panel again).
    for (const char* key : {"p", "escape"}) {
        Script(std::string("0 key ") + key + "\n");
        EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::PauseMenu) << key;
        EXPECT_EQ(Time::TimeScale(), 0.f);
        Script("0 key enter\n");  // no aim under the panel
        EXPECT_FALSE(Base()->IsAiming()) << key;
        Script(std::string("0 key ") + key + "\n");
        EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None) << key;
    }
}

TEST_F(KeyboardPlay, TheMouseWheelScrollsTheStageSelect) {
    RegisterScene(SceneNames::StageMenu, BuildStageMenuScene);
    GameCore::Core::Instance().SetGameStages(GameCore::GameModeType::OneBall);
    _runtime = std::make_unique<Engine::Runtime>(RuntimeOptions{.seed = 2});
    _runtime->LoadSceneNow(SceneNames::StageMenu);
    Frames(3);
    ASSERT_TRUE(StageMenuManager::Instance);
    // The pointer rests over the grid (a mouse move with no button held), then the wheel turns:
    // up from where a new player starts, then back down.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 270;
    move.motion.y = 600;
    for (float notches : {3.f, -3.f}) {
        const float before = StageMenuManager::Instance->ScrollOffset();
        for (int i = 0; i < 10; ++i) {
            _runtime->Input().BeginFrame();
            _runtime->Input().HandleEvent(move, Io::LetterboxView(540, 960));
            _runtime->Input().InjectWheel(notches);
            _runtime->Frame(FrameSeconds);
        }
        Frames(30);
        EXPECT_NE(StageMenuManager::Instance->ScrollOffset(), before) << notches << " notches";
    }
}
