// Keyboard play: the arrows raise and turn the aim (Shift: fine), Enter shoots, R recalls while
// the return-ball button shows, P and Escape open and close the pause panel — the same rules as
// touches, replayed from an input script's "key" commands; the pad's "pad" and "stick" lines; and
// the mouse wheel on the stage select.
#include <SDL.h>

#include <string>

#include "AimTestSupport.h"
#include "SceneNames.h"
#include "board/PanelControl.h"
#include "io/ScriptedInput.h"
#include "menu/StageMenuManager.h"
#include "scenes/MenuScenes.h"
#include "ui/Focus.h"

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
        Script(std::string("0 key ") + key + "\n");
        EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None) << key;
    }
    // Under the panel Enter is the focused button's (Continue), never an aim.
    Script("0 key p\n");
    ASSERT_EQ(gc.ActivePanel(), GameControl::PanelType::PauseMenu);
    Script("0 key enter\n");
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None) << "Enter pressed Continue";
    EXPECT_FALSE(Base()->IsAiming()) << "the press was the panel's only";
}

// The pad plays as the keys do: the stick raises the aim and points it (in half-degree steps,
// past its dead zone), the D-pad steps it, A shoots, the left shoulder recalls, Start pauses and
// B is the back key; on the pause panel the D-pad moves the focus and A presses.
TEST_F(KeyboardPlay, ThePadAimsShootsRecallsAndPauses) {
    struct StickCase {
        Vec2 stick;
        float aim;  // negative: inside the dead zone
    } sticks[] = {
        {{0, 1}, 90},          {{-0.5878f, 0.809f}, 126}, {{1, 0.01f}, 3},      {{0.7f, -0.7f}, 3},
        {{-0.7f, -0.7f}, 177}, {{0.2f, 0.2f}, -1},        {{0.5f, 0.866f}, 60},
    };
    for (const StickCase& c : sticks) EXPECT_FLOAT_EQ(BaseControl::StickAim(c.stick), c.aim) << c.stick.x;

    Open(GameCore::GameModeType::MultiStream);
    GameControl& gc = Game();
    BaseControl& base = *Base();
    Script("0 stick -0.5878 0.809\n2 stick 0 0\n");
    ASSERT_TRUE(base.IsAiming()) << "the stick pushed out raises the aim";
    EXPECT_FLOAT_EQ(base.ZRotate(), 126.f) << "and points it where the stick points";
    Script("0 pad right\n2 pad right\n");
    EXPECT_FLOAT_EQ(base.ZRotate(), 124.f) << "each D-pad press is one step";
    Script("0 pad a\n");
    ASSERT_TRUE(FramesUntil([] { return !Balls().empty(); }, 30)) << "A on an aim shoots";
    auto* panel = Find("Canvas")->GetComponent<PanelControl>();
    ASSERT_TRUE(panel->IsReturnBallShown());
    Script("0 pad lb\n");
    EXPECT_FALSE(panel->IsReturnBallShown()) << "the left shoulder is the return-ball button";
    ASSERT_TRUE(FramesUntil([] { return Balls().empty(); }, 600));

    Script("0 pad start\n");
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::PauseMenu);
    Script("0 pad b\n");
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None) << "B is the back key";
    Script("0 pad start\n");
    ASSERT_EQ(gc.ActivePanel(), GameControl::PanelType::PauseMenu);
    // Up from Continue is Retry, Up again Menu: A there leaves for the stage select.
    Script("0 pad up\n");
    EXPECT_EQ(UI::Focus::Current(), panel->ButtonRetry.Get());
    Script("0 pad down\n2 pad a\n");
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None) << "A pressed Continue";
    EXPECT_FALSE(base.IsAiming());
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
