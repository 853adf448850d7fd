// The real play scene and menus with a game in progress: a resumed board is the saved turn start
// in every mode (bricks and their counters, items, balls, score and stars, the mini map, the
// random source); a finished stage leaves nothing to resume; the menus offer the game only when
// there is one, and both answers do what they say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "GameCore/Database.h"
#include "GameCore/SavedGame.h"
#include "ResumeTestSupport.h"
#include "board/GameControl.h"
#include "menu/MenuSupport.h"
#include "menu/ResumeOffer.h"
#include "menu/SelectGameManager.h"
#include "menu/StageMenuManager.h"
#include "pieces/BrickControl.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "render/Render.h"
#include "ui/UI.h"

namespace {

using namespace Engine;
using GameCore::GameModeType;
using ResumeTest::Play;

// Plays `turns` turns: every turn some bricks take hits and the lowest ones break, the way balls
// would leave them.
void PlayTurns(Play& play, GameControl& gc, int turns) {
    for (int t = 0; t < turns; ++t) {
        int k = 0;
        for (const auto& b : gc.ListScrollBrick()) {
            if (!b || b->GetGameObject().IsDestroyQueued()) continue;
            if (b->GetTransform().Position().y < GamePlayLayout::SlotY(4))
                b->Hit(b->HitCounter());
            else if (++k % 3 == 0 && b->HitCounter() > 1)
                b->Hit(1);
        }
        play.Frames(2);
        Play::EndTurn(gc);
        play.Frames(6);
    }
}

// A grid's cells by value (grids share their cells when copied).
std::vector<int32_t> Cells(const GameCore::IntGrid& g) {
    std::vector<int32_t> out;
    for (int r = 0; r < g.Rows(); ++r)
        for (int32_t v : g.Row(r)) out.push_back(v);
    return out;
}

struct ModeCase {
    const char* name;
    GameModeType mode;
    int stage;
};
// A failing case names itself ("MultiStream, mode 2, stage 2") instead of its bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name << ", mode " << int(c.mode) << ", stage " << c.stage;
}

class ResumeInPlay : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ResumeInPlay, TheResumedBoardIsTheSavedTurnStart) {
    const ModeCase c = GetParam();
    ResumeTest::DataDir dir(c.name);
    GameCore::SavedGameState atTurnStart;
    GameCore::IntGrid miniMap, miniItems;
    std::string counter;
    {
        Play play(3);
        GameControl& gc = play.Open(c.mode, c.stage);
        play.Frames(ResumeTest::OpeningStarFrames);
        PlayTurns(play, gc, 4);
        // This turn starts here: what the save holds is exactly this moment.
        Play::EndTurn(gc);
        atTurnStart = gc.CaptureTurnStart();
        const auto saved = GameCore::Core::Instance().ReadSavedGame(c.mode);
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, atTurnStart);
        play.Frames(6);
        // Balls in flight do not change the save until the next turn starts.
        for (const auto& b : gc.ListScrollBrick())
            if (b && b->HitCounter() > 1) b->Hit(1);
        play.Frames(2);
        EXPECT_EQ(GameCore::Core::Instance().ReadSavedGame(c.mode), atTurnStart);
        miniMap = gc.StageMiniMap();
        miniItems = gc.StageMiniMapItem();
        counter = gc.BallCounterText();
    }  // the window is closed here

    Play play(99);  // another process would draw otherwise: the saved source must win
    GameControl::ResumeNextGame(true);
    GameControl& gc = play.Open(c.mode, c.stage);
    ASSERT_TRUE(gc.Resumed());
    EXPECT_FALSE(GameControl::ResumeRequested()) << "one request, one resume";
    play.Frames(ResumeTest::OpeningStarFrames);
    EXPECT_EQ(ResumeTest::Board(gc.CaptureTurnStart()).ToText(), ResumeTest::Board(atTurnStart).ToText());
    EXPECT_EQ(gc.BallCounterText(), counter);
    if (c.mode != GameModeType::OneStream) {
        EXPECT_EQ(Cells(gc.StageMiniMap()), Cells(miniMap));
        EXPECT_EQ(Cells(gc.StageMiniMapItem()), Cells(miniItems));
        EXPECT_EQ(int(gc.ScoreStage()), atTurnStart.score);
    } else {
        EXPECT_EQ(gc.RandomRowCounter(), atTurnStart.rowCounter);
    }
}

TEST_P(ResumeInPlay, TheRandomSourceGoesOnFromTheSavedTurn) {
    const ModeCase c = GetParam();
    ResumeTest::DataDir dir(std::string(c.name) + "_random");
    GameCore::SavedGameState s;
    {
        Play play(5);
        GameControl& gc = play.Open(c.mode, c.stage);
        PlayTurns(play, gc, 2);
        s = *GameCore::Core::Instance().ReadSavedGame(c.mode);
    }
    Play play(6);
    GameControl::ResumeNextGame(true);
    GameCore::Core& core = GameCore::Core::Instance();
    core.SetGameStages(c.mode);
    core.PlayStage(c.stage);
    play.runtime->LoadSceneNow(SceneNames::GamePlay);
    play.Frames(1);
    ASSERT_TRUE(GameControl::instance && GameControl::instance->Resumed());
    // The scene's start restored the source; the first frame may have drawn from it since (the
    // reward roll, the aim): it stands a few draws on along the saved sequence.
    Random expected(1);
    expected.SetState(s.random);
    const auto now = Random::Shared().State();
    int draws = 0;
    while (expected.State() != now && draws < 10000) {
        expected.NextUInt();
        ++draws;
    }
    EXPECT_LT(draws, 10000) << "the source is not on the saved sequence";
}

INSTANTIATE_TEST_SUITE_P(Modes, ResumeInPlay,
                         ::testing::Values(ModeCase{"OneBall", GameModeType::OneBall, 0},
                                           ModeCase{"Endless", GameModeType::OneStream, 0},
                                           ModeCase{"MultiStream", GameModeType::MultiStream, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

// A finished stage, won or lost, has nothing left to resume.
TEST(ResumeEnd, AFinishedStageRemovesItsSavedGame) {
    struct Case {
        const char* name;
        bool win;
    };
    for (const Case c : {Case{"won", true}, Case{"lost", false}}) {
        SCOPED_TRACE(c.name);
        ResumeTest::DataDir dir(std::string("end_") + c.name);
        GameCore::Stage stage(1, 12, 7, 0, 0, 0);
        stage.brick(6, 3) = 1;  // the bottom row, slot 8
        stage.hit(6, 3) = 500;
        GameControl::OverrideStage(stage);
        Play play;
        GameControl& gc = play.Open(GameModeType::OneBall, 0);
        ASSERT_TRUE(GameCore::Core::Instance().ReadSavedGame(GameModeType::OneBall));
        if (c.win) {
            gc.ListScrollBrick().front()->Hit(500);
            play.Frames(1);
            Play::EndTurn(gc);
        } else {
            for (int t = 0; t < 10 && gc.ActivePanel() != GameControl::PanelType::Stars; ++t) {
                Play::EndTurn(gc);
                play.Frames(8);
            }
        }
        play.Frames(2);
        EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::Stars);
        EXPECT_EQ(gc.GameStageSuccess(), c.win);
        EXPECT_FALSE(GameCore::Core::Instance().ReadSavedGame(GameModeType::OneBall));
        GameControl::OverrideStage(std::nullopt);
    }
}

// ---- the menus' offer ------------------------------------------------------------------------

class ResumeMenus : public ::testing::Test {
protected:
    ResumeMenus() : _dir(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void Open(const char* scene, GameModeType mode = GameModeType::OneBall) {
        GameCore::Core::Instance().SetGameStages(mode);
        _play.runtime->LoadSceneNow(scene);
        _play.Frames(3);
    }
    void Click(const char* name) {
        GameObject* o = Find(name);
        ASSERT_TRUE(o) << name;
        o->GetComponent<UI::Button>()->Click();
        _play.Frames(1);
    }
    bool OfferShown() {
        GameObject* panel = Find("PanelResume");
        return panel && panel->GetComponent<ResumeOffer>()->IsShown() &&
               panel->GetTransform().LocalPosition().x == 0;
    }
    std::string Scene() { return _play.runtime->ActiveScene().Name(); }
    bool Reach(const char* scene) {
        for (int i = 0; i < 40 && Scene() != scene; ++i) _play.Frames(1);
        _play.Frames(1);  // the new scene's start
        return Scene() == scene;
    }
    // Leaves a game in progress of a mode behind, as a closed window would.
    GameCore::SavedGameState LeaveGame(GameModeType mode, int stage) {
        GameControl& gc = _play.Open(mode, stage);
        _play.Frames(ResumeTest::OpeningStarFrames);
        PlayTurns(_play, gc, 2);
        return *GameCore::Core::Instance().ReadSavedGame(mode);
    }

    ResumeTest::DataDir _dir;
    Play _play;
};

TEST_F(ResumeMenus, WithoutASavedGameTheModesOpenAsBefore) {
    Open(SceneNames::SelectGameMode);
    Click(ObjectNames::ButtonEndless);
    EXPECT_FALSE(OfferShown());
    ASSERT_TRUE(Reach(SceneNames::GamePlay));
    EXPECT_FALSE(GameControl::instance->Resumed());
}

TEST_F(ResumeMenus, ABoardNoTurnMakesOpensTheModeWithoutTheOffer) {
    // The real game's turn start, edited the way a player with a database editor would: every
    // brick stacked on the first one's cell, under a digest that matches.
    GameCore::SavedGameState edited = LeaveGame(GameModeType::OneStream, 0);
    ASSERT_GE(edited.bricks.size(), 2u);
    edited.bricks.assign(edited.bricks.size(), edited.bricks.front());
    {
        GameCore::Database editor(GameCore::Core::Instance().DatabasePath());
        editor.Execute("delete from SavedGame");
        GameCore::SavedGame row = GameCore::SavedGame::Encode(edited);
        editor.Insert(row);
    }
    std::vector<std::string> warnings;
    Engine::SetLogSink([&](Engine::LogLevel level, std::string_view text) {
        if (level == Engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    Open(SceneNames::SelectGameMode);
    Click(ObjectNames::ButtonEndless);
    Engine::SetLogSink(nullptr);
    EXPECT_FALSE(OfferShown());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("shares its cell"), std::string::npos) << warnings[0];
    ASSERT_TRUE(Reach(SceneNames::GamePlay));
    EXPECT_FALSE(GameControl::instance->Resumed());
}

TEST_F(ResumeMenus, EndlessOffersItsGameAndContinueResumesIt) {
    const auto saved = LeaveGame(GameModeType::OneStream, 0);
    Open(SceneNames::SelectGameMode);
    Click(ObjectNames::ButtonEndless);
    ASSERT_TRUE(OfferShown());
    _play.Frames(5);
    EXPECT_EQ(Scene(), SceneNames::SelectGameMode) << "nothing loads before the answer";
    EXPECT_EQ(FirstText(*Find("ButtonResumeContinue"))->GetText(), GameText("resume_continue"));
    EXPECT_EQ(FirstText(*Find("ButtonResumeNew"))->GetText(), GameText("resume_new"));
    EXPECT_EQ(Find("TextResume")->GetComponent<UI::Text>()->GetText(), GameText("resume_message"));
    Click("ButtonResumeContinue");
    EXPECT_FALSE(OfferShown());
    ASSERT_TRUE(Reach(SceneNames::GamePlay));
    ASSERT_TRUE(GameControl::instance->Resumed());
    _play.Frames(ResumeTest::OpeningStarFrames);
    EXPECT_EQ(ResumeTest::Board(GameControl::instance->CaptureTurnStart()).ToText(),
              ResumeTest::Board(saved).ToText());
}

TEST_F(ResumeMenus, NewGameDropsTheSavedGameAndTheBackKeyOnlyCloses) {
    const auto saved = LeaveGame(GameModeType::OneStream, 0);
    Open(SceneNames::SelectGameMode);
    Click(ObjectNames::ButtonEndless);
    ASSERT_TRUE(OfferShown());
    _play.runtime->Input().BeginFrame();
    _play.runtime->Input().InjectBack();
    _play.runtime->Frame(1.f / 60.f);
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(Find("PanelExit")->GetTransform().LocalPosition().x, SelectGameManager::ExitHiddenX)
        << "the back key closed the offer, not opened the exit panel";
    EXPECT_EQ(GameCore::Core::Instance().ReadSavedGame(GameModeType::OneStream), saved);

    Click(ObjectNames::ButtonEndless);
    ASSERT_TRUE(OfferShown());
    Click("ButtonResumeNew");
    ASSERT_TRUE(Reach(SceneNames::GamePlay));
    EXPECT_FALSE(GameControl::instance->Resumed());
    const auto fresh = GameCore::Core::Instance().ReadSavedGame(GameModeType::OneStream);
    ASSERT_TRUE(fresh) << "the new game's first turn start is saved";
    EXPECT_EQ(fresh->rowCounter, 0);
}

TEST_F(ResumeMenus, TheStageSelectOffersOnlyTheStageInProgress) {
    LeaveGame(GameModeType::OneBall, 0);
    Open(SceneNames::StageMenu, GameModeType::OneBall);
    // Stage 1 is the one in progress: its cell offers it.
    GameCore::Core::Instance().PlayStage(0);
    StageMenuManager::Instance->LoadScene();
    _play.Frames(1);
    ASSERT_TRUE(OfferShown());
    Click("ButtonResumeContinue");
    ASSERT_TRUE(Reach(SceneNames::GamePlay));
    EXPECT_TRUE(GameControl::instance->Resumed());

    // Another stage opens as it always did (and its first turn replaces the saved game).
    Open(SceneNames::StageMenu, GameModeType::OneBall);
    GameCore::Core::Instance().PlayStage(1);
    StageMenuManager::Instance->LoadScene();
    _play.Frames(1);
    EXPECT_FALSE(OfferShown());
    ASSERT_TRUE(Reach(SceneNames::GamePlay));
    EXPECT_FALSE(GameControl::instance->Resumed());
    EXPECT_EQ(GameCore::Core::Instance().ReadSavedGame(GameModeType::OneBall)->stageIndex, 1);
}

// Drawn in the 540 x 960 view in each language, both answers keep one size, each fits its button
// ("New game" overflowed it, "Nueva partida" shrank below its neighbour), and the box stays clear
// of the game's name above it.
TEST_F(ResumeMenus, TheOfferFitsItsAnswersAtOneSizeBelowTheTitleInEveryLanguage) {
    LeaveGame(GameModeType::OneStream, 0);
    auto renderer = Render::Renderer::Offscreen(540, 960);
    renderer->SetFontFolder(ResourceRoot() / "fonts");
    const float pxPerUnit = 960.f / 1920.f;
    const char* before = std::getenv("LANGUAGE");
    const std::string kept = before ? before : "";
    for (const char* language : {"en", "es", "pt"}) {
        SCOPED_TRACE(language);
        ::setenv("LANGUAGE", language, 1);
        GameCore::Core::ResetInstance();
        Open(SceneNames::SelectGameMode);
        Click(ObjectNames::ButtonEndless);
        ASSERT_TRUE(OfferShown());
        _play.runtime->Input().BeginFrame();
        _play.runtime->Frame(1.f / 60.f, renderer.get());
        std::vector<float> sizes;
        for (const char* name : {"ButtonResumeNew", "ButtonResumeContinue"}) {
            GameObject* button = Find(name);
            ASSERT_TRUE(button) << name;
            UI::Text* label = FirstText(*button);
            ASSERT_TRUE(label) << name;
            const Vec2 drawn =
                renderer->MeasureText(label->GetText(), label->Font(), label->DrawnFontSize() * pxPerUnit) /
                pxPerUnit;
            const UI::Rect box = label->GetRectTransform().GetRect();
            const UI::Rect face = button->GetComponent<UI::RectTransform>()->GetRect();
            EXPECT_LE(box.width, face.width) << name;
            EXPECT_LE(drawn.x, box.width) << name << " \"" << label->GetText() << "\"";
            EXPECT_LE(drawn.y, box.height) << name;
            sizes.push_back(label->DrawnFontSize());
        }
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_EQ(sizes[0], sizes[1]) << "one size for both answers";
        const auto box = Find("PanelResumeBox")->GetComponent<UI::RectTransform>()->WorldCorners();
        const auto title = Find("TextTitle")->GetComponent<UI::RectTransform>()->WorldCorners();
        EXPECT_LT(box[1].y, title[0].y) << "the box's top stays below the title's bottom";
    }
    if (before)
        ::setenv("LANGUAGE", kept.c_str(), 1);
    else
        ::unsetenv("LANGUAGE");
    GameCore::Core::ResetInstance();
}

}  // namespace
