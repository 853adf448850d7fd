// The menu scenes as a player meets them, headless: each scene loads without a warning, the main
// menu's back-key table and panels, the mode buttons' scenes, the sound setting, the stage select
// for a new player, after seven wins and after all of them, a cell's click, bad cell names, the
// privacy page offline and online, and exit.
#include <gtest/gtest.h>
#include <algorithm>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FindRequired.h"
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "TestFiles.h"
#include "board/GameResource.h"
#include "core/Engine.h"
#include "io/Application.h"
#include "menu/GridPanelControl.h"
#include "menu/MenuSupport.h"
#include "menu/PanelButton.h"
#include "menu/SelectGameManager.h"
#include "menu/StageMenuManager.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "render/Render.h"
#include "report/PlayReport.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MenuScenes.h"
#include "ui/UI.h"

namespace {

using namespace Engine;
using Mode = GameCore::GameModeType;

class MenuScenes : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh save for every test, never the developer's own.
        _dataDir = TestFiles::UseFreshTestDataDir("bv_menu_tests_");
        RegisterScene(SceneNames::SelectGameMode, BuildSelectGameModeScene);
        RegisterScene(SceneNames::StageMenu, BuildStageMenuScene);
        RegisterScene(SceneNames::GamePlay, BuildGamePlayScene);
        RegisterScene(SceneNames::PrivacyPolicy, BuildPrivacyPolicyScene);
        Io::SetUrlOpener([this](const std::string& url) {
            _opened.push_back(url);
            return true;
        });
        SetLogSink([this](LogLevel level, std::string_view text) {
            if (level != LogLevel::Info) _problems.emplace_back(text);
        });
        _runtime = std::make_unique<Runtime>(RuntimeOptions{.seed = 5});
    }

    void TearDown() override {
        // The runtime is null if SetUp stopped early. The error count has to be read before the
        // reset below, as it lives in the runtime.
        if (_runtime) {
            EXPECT_EQ(_runtime->CallbackErrors(), 0) << _runtime->LastCallbackError();
        }
        // The runtime goes first, while the log sink and the save directory still exist for
        // anything its shutdown may touch.
        _runtime.reset();
        SetLogSink(nullptr);
        Io::SetUrlOpener(nullptr);
        Io::SetReachabilityOverride(std::nullopt);
        Io::ResetQuitRequest();
        // Core outlives the fixture, so without this reset the next test would start with this
        // test's mode and progress.
        GameCore::Core::ResetInstance();
        std::filesystem::remove_all(_dataDir);
    }

    GameCore::Core& Core() { return GameCore::Core::Instance(); }

    // Loads a scene now (the stage select for a mode) and runs a few frames.
    void Open(const char* scene, Mode mode = Mode::OneBall) {
        // The mode is set before the load because the stage select shows the set of the current
        // mode. Leaving out the argument puts the mode back to OneBall, whatever was set before.
        Core().SetGameStages(mode);
        _runtime->LoadSceneNow(scene);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            _runtime->Input().BeginFrame();
            _runtime->Frame(1.f / 60.f);
        }
    }
    // The key is injected between BeginFrame and Frame, so it belongs to exactly the one frame run
    // here.
    void Back() {
        _runtime->Input().BeginFrame();
        _runtime->Input().InjectBack();
        _runtime->Frame(1.f / 60.f);
    }
    // Clicks the named button as a touch would (Click raises its handlers), then runs a frame.
    void Click(const std::string& name) {
        GameObject* o = Find(name);
        // A fatal assertion leaves only this helper, not the calling test, which goes on with its
        // next line after the failure is recorded.
        ASSERT_TRUE(o) << name;
        auto* b = o->GetComponent<UI::Button>();
        ASSERT_TRUE(b) << name;
        // The result is ignored here. Tests that care whether a locked button accepted the click
        // call the button directly.
        b->Click();
        Frames(1);
    }
    // Runs frames until the active scene is `scene` (at most 30).
    bool ReachScene(const std::string& scene) {
        // The check comes before the frame, so a scene that is already active costs no frames.
        // After the 30th frame the last return looks once more.
        for (int i = 0; i < 30; ++i) {
            if (_runtime->ActiveScene().Name() == scene) return true;
            Frames(1);
        }
        return _runtime->ActiveScene().Name() == scene;
    }
    std::string Scene() const { return _runtime->ActiveScene().Name(); }
    std::string Label(const char* button) {
        GameObject* o = Find(button);
        auto* t = o ? o->GetComponentInChildren<UI::Text>(true) : nullptr;
        return t ? t->GetText() : "<none>";
    }
    // Panels are opened and closed by moving them: x is 0 when shown and the panel's own hidden x
    // when closed.
    float PanelX(const char* panel) { return Find(panel)->GetTransform().LocalPosition().x; }
    // Needs the main menu to be loaded; the found pointer is dereferenced without a check.
    SelectGameManager& Menu() { return *FindObjectOfType<SelectGameManager>(); }
    // Here stages count from 1, while cell names and PlayStage count from 0. The win is stored
    // under Core's current mode, so SetGameStages has to come first.
    void Win(int stage, int stars) {
        GameCore::PlayerData d;
        d.GameMode = int(Core().GameMode());
        d.Stage = stage;
        d.Score = 100;
        d.Stars = stars;
        Core().InsertPlayerData(d);
    }
    // The cell buttons under the visible grid, in cell order.
    std::vector<GameObject*> CellButtons() {
        // Position in the list is the cell, and the button's name is the stage index it shows; the
        // two differ on odd rows. The pointers are good only until the next scene load.
        std::vector<GameObject*> out;
        auto* view = StageMenuManager::Instance->VisibleView();
        Transform* content = view->GetTransform().Find("Content");
        for (int i = 0; i < content->ChildCount(); ++i)
            out.push_back(&content->GetChild(i).GetChild(0).GetGameObject());
        return out;
    }

    std::filesystem::path _dataDir;
    std::unique_ptr<Runtime> _runtime;
    // Non-Info log texts and opened addresses, each in order of arrival.
    std::vector<std::string> _problems, _opened;
};

TEST_F(MenuScenes, EachSceneLoadsWithoutAWarning) {
    struct Case {
        const char* scene;
        Mode mode;
    };
    // The stage select appears once for each of its two sets. The main menu comes first and again
    // last, so it is also loaded right after a play scene.
    const Case cases[] = {
        {SceneNames::SelectGameMode, Mode::OneBall}, {SceneNames::StageMenu, Mode::OneBall},
        {SceneNames::StageMenu, Mode::MultiStream},  {SceneNames::PrivacyPolicy, Mode::OneBall},
        {SceneNames::GamePlay, Mode::OneBall},       {SceneNames::SelectGameMode, Mode::OneBall}};
    for (const Case& c : cases) {
        Open(c.scene, c.mode);
        Frames(10);
        EXPECT_EQ(Scene(), c.scene);
        EXPECT_TRUE(_problems.empty()) << c.scene << ": " << (_problems.empty() ? "" : _problems.front());
        // Emptied so that a warning is blamed only on the scene that caused it.
        _problems.clear();
    }
}

// A lookup a component cannot do without is an error (a headless run then exits 3), naming the
// component and the object, whether the object or only its component is missing.
TEST_F(MenuScenes, ARequiredObjectOrComponentThatIsMissingIsAnError) {
    Open(SceneNames::PrivacyPolicy);
    _problems.clear();
    GameObject& bare = CreateObject("Bare");
    const uint64_t errors = LoggedErrorCount();

    EXPECT_EQ(FindRequired("Who.Start", "Bare"), &bare);
    EXPECT_EQ(LoggedErrorCount(), errors);
    EXPECT_EQ(FindRequired("Who.Start", "NoSuchObject"), nullptr);
    EXPECT_EQ(FindRequired<AudioSource>("Who.Start", "Bare"), nullptr);
    EXPECT_EQ(LoggedErrorCount(), errors + 2);
    ASSERT_EQ(_problems.size(), 2u);
    EXPECT_EQ(_problems[0], "Who.Start: scene object \"NoSuchObject\" is missing");
    EXPECT_NE(_problems[1].find("Who.Start: scene object \"Bare\" lacks"), std::string::npos) << _problems[1];

    AudioSource& source = bare.AddComponent<AudioSource>();
    EXPECT_EQ(FindRequired<AudioSource>("Who.Start", "Bare"), &source);
    _problems.clear();
}

// Every case starts from a freshly loaded menu with both panels closed. Positions are compared
// exactly after a single frame, so a panel must reach its place at once and not slide there over
// several frames.
TEST_F(MenuScenes, BackKeyTableOfTheMainMenu) {
    using P = SelectGameManager::PanelType;
    struct Step {
        const char* action;  // "back" or a button name
        P panel;             // _showPanel afterwards
        float exitX, optionsX;
    };
    const float ex = SelectGameManager::ExitHiddenX, ox = SelectGameManager::OptionsHiddenX;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"back opens exit, back closes it", {{"back", P::Exit, 0, ox}, {"back", P::None, ex, ox}}},
        {"no, then back shows exit again",
         {{"back", P::Exit, 0, ox}, {ObjectNames::ButtonExitNo, P::None, ex, ox}, {"back", P::Exit, 0, ox}}},
        {"back closes options, not exit",
         {{ObjectNames::ButtonOptions, P::Options, ex, 0}, {"back", P::None, ex, ox}}},
        {"options' menu button closes it",
         {{ObjectNames::ButtonOptions, P::Options, ex, 0}, {ObjectNames::ButtonMenu, P::None, ex, ox}}},
    };
    for (const Case& c : cases) {
        Open(SceneNames::SelectGameMode);
        for (const Step& s : c.steps) {
            // Made a string so that the characters are compared and not the pointers.
            if (std::string(s.action) == "back")
                Back();
            else
                Click(s.action);
            EXPECT_EQ(Menu().ShowPanel(), s.panel) << c.name << " / " << s.action;
            EXPECT_EQ(PanelX(ObjectNames::PanelExit), s.exitX) << c.name << " / " << s.action;
            EXPECT_EQ(PanelX(ObjectNames::PanelOptions), s.optionsX) << c.name << " / " << s.action;
        }
    }
    // The last case ended with both panels closed, so this press opens the exit panel, and the
    // play report must name it.
    Back();
    EXPECT_NE(PlayReportJson().find("\"menuPanel\":\"Exit\""), std::string::npos) << PlayReportJson();
}

TEST_F(MenuScenes, ModeButtonsLeadToTheirScenes) {
    struct Case {
        const char* button;
        const char* scene;
        Mode mode;
    };
    // Endless has no stage select and goes straight to play; the other two stop at the stage
    // select with their mode already set.
    const Case cases[] = {{ObjectNames::ButtonEndless, SceneNames::GamePlay, Mode::OneStream},
                          {ObjectNames::ButtonOneBall, SceneNames::StageMenu, Mode::OneBall},
                          {ObjectNames::ButtonMultiThrows, SceneNames::StageMenu, Mode::MultiStream}};
    for (const Case& c : cases) {
        // Besides giving a menu that is not yet loading, this sets the mode to OneBall, so
        // OneStream and MultiStream can only come from the click.
        Open(SceneNames::SelectGameMode);
        Click(c.button);
        // Click has already run one frame, so the menu must still be present and loading after it.
        EXPECT_TRUE(Menu().IsLoading());
        EXPECT_TRUE(Find(ObjectNames::Progress)) << "the indicator shows while loading";
        Click(c.button);  // a second click while loading changes nothing
        EXPECT_TRUE(ReachScene(c.scene)) << c.button << " ended in " << Scene();
        EXPECT_EQ(Core().GameMode(), c.mode);
    }
    // GoogleTest evaluates the streamed message only on failure, so front() is never called on an
    // empty list.
    EXPECT_TRUE(_problems.empty()) << _problems.front();
}

TEST_F(MenuScenes, SoundSettingIsShownAndToggled) {
    // Set before the scene loads, so the menu has to pick up the stored value by itself.
    Core().SetSound(false);
    Open(SceneNames::SelectGameMode);
    // The listener's pause flag is the opposite of the sound setting.
    EXPECT_TRUE(AudioListener::Pause());
    EXPECT_EQ(Label(ObjectNames::ButtonSound), Core().Language()["game_menu_sound_off"]);
    Click(ObjectNames::ButtonSound);
    EXPECT_TRUE(Core().GetSound());
    EXPECT_FALSE(AudioListener::Pause());
    EXPECT_EQ(Label(ObjectNames::ButtonSound), Core().Language()["game_menu_sound_on"]);
    // Index 1 is the second image under the button, its icon; sprite 0 of the sound set stands for
    // "on".
    auto* icon = Find(ObjectNames::ButtonSound)->GetComponentsInChildren<UI::Image>(true)[1];
    EXPECT_EQ(icon->GetSprite(), GameResource::instance->Sound()[0]);
    // The next visit reads the stored value.
    Click(ObjectNames::ButtonSound);
    Open(SceneNames::SelectGameMode);
    // The setting went from off to on and back to off, so a newly loaded menu must read off.
    EXPECT_FALSE(Menu().Sound());
    EXPECT_EQ(Label(ObjectNames::ButtonOneBall), Core().Language()["main_menu_1"]);
}

TEST_F(MenuScenes, StageSelectShowsProgressLocksAndTheNextStage) {
    struct Case {
        const char* name;
        int won;  // stages 1..won won, 2 stars each, stage 1 with 3
        int playable;
        int animatedStage;  // stage index of the animated cell, −1 for none
    };
    Core().SetGameStages(Mode::OneBall);
    const int count = int(Core().Stage().size());
    const Case cases[] = {{"new player", 0, 1, 0}, {"seven wins", 7, 8, 7}, {"all won", count, count, -1}};
    // Five cells a row along a snaking path: even rows run left to right, odd rows right to left.
    std::vector<int> order;
    // Builds the expected stage for each cell. With 12 stages, row 1 gives 9, 8, 7, 6, 5, and row
    // 2 gives 10 and 11, then drops 12 to 14 as past the set.
    for (int row = 0; row * 5 < count; ++row)
        for (int i = 0; i < 5; ++i) {
            const int stage = row * 5 + (row % 2 == 0 ? i : 4 - i);
            if (stage < count) order.push_back(stage);
        }
    // Written out by hand to check the loop above independently. The size check must come first,
    // because std::equal reads twelve entries from order.
    const std::vector<int> firstCells{0, 1, 2, 3, 4, 9, 8, 7, 6, 5, 10, 11};
    ASSERT_GE(order.size(), firstCells.size());
    EXPECT_TRUE(std::equal(firstCells.begin(), firstCells.end(), order.begin()));
    for (const Case& c : cases) {
        // Repeated in each case because the reset at the end of the loop body throws away the Core
        // that held the mode.
        Core().SetGameStages(Mode::OneBall);
        for (int s = 1; s <= c.won; ++s) Win(s, s == 1 ? 3 : 2);
        Open(SceneNames::StageMenu, Mode::OneBall);
        StageMenuManager& m = *StageMenuManager::Instance;
        // One more stage than was won is playable, capped at the set's size: 7 wins give 8, and
        // winning all of them gives count.
        EXPECT_EQ(m.PlayableCount(), c.playable) << c.name;
        EXPECT_EQ(m.LockedCount(), count - c.playable) << c.name;
        EXPECT_FALSE(Find(ObjectNames::ScrollViewMulti)) << "the other set's view is hidden";
        auto buttons = CellButtons();
        ASSERT_EQ(buttons.size(), order.size());
        for (size_t cell = 0; cell < buttons.size(); ++cell) {
            GameObject& b = *buttons[cell];
            // With seven wins, cell 5 shows stage index 9 and is locked, while cell 9 shows index
            // 5 and is playable. Locks follow the stage, not the cell.
            const int stage = order[cell];
            EXPECT_EQ(b.Name(), std::to_string(stage)) << c.name << " cell " << cell;
            const bool playable = stage < c.playable;
            EXPECT_EQ(b.GetComponent<UI::Button>()->Enabled(), playable) << c.name << " cell " << cell;
            EXPECT_EQ(b.GetComponent<Animator>()->IsPlaying(), stage == c.animatedStage)
                << c.name << " cell " << cell;
            auto* number = b.GetComponentInChildren<UI::Text>(true);
            EXPECT_EQ(number->Enabled(), playable);
            if (playable) {
                EXPECT_EQ(number->GetText(), std::to_string(stage + 1));
                // With seven wins, index 0 has 3 stars, 1 to 6 have 2, and index 7 is playable but
                // not yet won, so it has none. The star count is also the sprite's index.
                const int stars = stage < c.won ? (stage == 0 ? 3 : 2) : 0;
                EXPECT_EQ(b.GetComponentsInChildren<UI::Image>(true)[1]->GetSprite(),
                          GameResource::instance->GridMenuStars()[size_t(stars)])
                    << c.name << " cell " << cell;
            }
        }
        // Both the Core in memory and the save on disk must go, or the next case would start with
        // these wins. The directory is made again because SetUp creates it only once.
        GameCore::Core::ResetInstance();
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
    }
    EXPECT_TRUE(_problems.empty()) << _problems.front();
}

// Drawn in the 540 x 960 view, every stage number of a set won to the end stays on one line
// inside its label: "100" used to wrap its last digit onto the stars.
TEST_F(MenuScenes, EveryStageNumberFitsItsButtonOnOneLine) {
    auto renderer = Render::Renderer::Offscreen(540, 960);
    renderer->SetFontFolder(ResourceRoot() / "fonts");
    for (Mode mode : {Mode::OneBall, Mode::MultiStream}) {
        Core().SetGameStages(mode);
        const int count = int(Core().Stage().size());
        for (int s = 1; s <= count; ++s) Win(s, 1);
        Open(SceneNames::StageMenu, mode);
        // Scrolled from the top of the grid to its bottom, so every cell is drawn once.
        auto* view = StageMenuManager::Instance->VisibleView();
        auto& content = view->GetTransform().Find("Content")->GetGameObject();
        auto* rect = content.GetComponent<UI::RectTransform>();
        int measured = 0;
        const float height = rect->GetRect().height;
        for (float y = 0; y <= height; y += 400) {
            rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
            _runtime->Input().BeginFrame();
            _runtime->Frame(1.f / 60.f, renderer.get());
            for (GameObject* b : CellButtons()) {
                if (!b->ActiveInHierarchy()) continue;
                auto* number = b->GetComponentInChildren<UI::Text>(true);
                ASSERT_TRUE(number && number->Enabled());
                const float pxPerUnit = 960.f / 1920.f;
                const Vec2 size = renderer->MeasureText(number->GetText(), number->Font(),
                                                        number->DrawnFontSize() * pxPerUnit) /
                                  pxPerUnit;
                const UI::Rect box = number->GetRectTransform().GetRect();
                EXPECT_LE(size.x, box.width)
                    << "stage " << number->GetText() << " at " << number->DrawnFontSize();
                EXPECT_LE(size.y, box.height) << "stage " << number->GetText();
                if (number->GetText().size() < 3) {
                    EXPECT_EQ(number->DrawnFontSize(), number->FontSize()) << "stage " << number->GetText();
                }
                ++measured;
            }
        }
        EXPECT_GE(measured, count) << "every cell was drawn";
        GameCore::Core::ResetInstance();
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
    }
    EXPECT_TRUE(_problems.empty()) << _problems.front();
}

TEST_F(MenuScenes, ACellClickPlaysItsStageAndBadCellsAreRefused) {
    // Comes before Win, which stores the result under the current mode.
    Core().SetGameStages(Mode::MultiStream);
    Win(1, 1);
    Open(SceneNames::StageMenu, Mode::MultiStream);
    const int count = int(Core().Stage().size());
    EXPECT_NE(PlayReportJson().find("\"playable\":2,\"locked\":" + std::to_string(count - 2)),
              std::string::npos)
        << PlayReportJson();
    // With one win, stage indexes 0 and 1 are playable, and cell 2 is the first locked one.
    auto buttons = CellButtons();
    // A locked cell takes no click; a renamed one and one past the set are refused with an error.
    EXPECT_FALSE(buttons[2]->GetComponent<UI::Button>()->Click());
    buttons[0]->SetName("first");
    buttons[0]->GetComponent<PanelButton>()->OnClick();
    // Indexes run from 0 to count - 1, so count is the first number outside the set. The handler
    // takes the stage from the object's name and is called directly here.
    buttons[0]->SetName(std::to_string(count));
    buttons[0]->GetComponent<PanelButton>()->OnClick();
    Frames(10);
    EXPECT_EQ(Scene(), SceneNames::StageMenu);
    // Exactly two: the click on the locked cell must not log anything. Fatal, because both entries
    // are read next.
    ASSERT_EQ(_problems.size(), 2u);
    EXPECT_NE(_problems[0].find("\"first\""), std::string::npos) << _problems[0];
    EXPECT_NE(_problems[1].find("outside the set"), std::string::npos) << _problems[1];

    ASSERT_TRUE(buttons[1]->GetComponent<UI::Button>()->Click());
    EXPECT_TRUE(ReachScene(SceneNames::GamePlay));
    // Cell 1 is the player's stage 2, and PlayStage holds the index counted from 0.
    EXPECT_EQ(Core().PlayStage(), 1);
}

TEST_F(MenuScenes, StageSelectBackButtonAndBackKeyReturnToTheMainMenu) {
    Open(SceneNames::StageMenu);
    Click(ObjectNames::ButtonBack);
    EXPECT_TRUE(ReachScene(SceneNames::SelectGameMode));
    Open(SceneNames::StageMenu);
    Back();
    EXPECT_TRUE(ReachScene(SceneNames::SelectGameMode));
}

TEST_F(MenuScenes, CellsOutsideTheBandHideAndComeBack) {
    // The content is moved by hand (its view, which would spring it back, is off) so that the
    // bottom row leaves the band at the top.
    Open(SceneNames::StageMenu);
    auto* view = StageMenuManager::Instance->VisibleView();
    // The control sits on the cell and switches off the button below it, so it can still bring the
    // button back later.
    GameObject& cell = CellButtons()[0]->GetTransform().Parent()->GetGameObject();
    auto* grid = cell.GetComponent<GridPanelControl>();
    Frames(1);
    EXPECT_TRUE(grid->IsShown());
    view->SetEnabled(false);
    const Vec2 start = view->Content->AnchoredPosition();
    view->Content->SetAnchoredPosition(start + Vec2{0, 1700});
    Frames(1);
    // Confirms that the move really took the cell past the band, so the checks below cannot pass
    // or fail for another reason.
    EXPECT_GT(cell.GetTransform().Position().y, GridPanelControl::BandTop);
    EXPECT_FALSE(grid->IsShown());
    // CellButtons walks the children by index, so it still returns a button that is inactive.
    EXPECT_FALSE(CellButtons()[0]->ActiveSelf());
    view->Content->SetAnchoredPosition(start);
    Frames(1);
    EXPECT_TRUE(grid->IsShown());
    EXPECT_TRUE(CellButtons()[0]->ActiveSelf());
}

TEST_F(MenuScenes, PrivacyOpensTheWebPageOnlineAndTheOfflinePageWithoutNetwork) {
    Io::SetReachabilityOverride(Io::Reachability::ReachableViaLocalAreaNetwork);
    Open(SceneNames::SelectGameMode);
    Click(ObjectNames::ButtonPrivacy);
    Click(ObjectNames::ButtonReview);
    ASSERT_EQ(_opened.size(), 2u);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(_opened[0].rfind("https://", 0), 0u);
    EXPECT_NE(_opened[0], _opened[1]);
    EXPECT_EQ(Scene(), SceneNames::SelectGameMode);

    Io::SetReachabilityOverride(Io::Reachability::NotReachable);
    Click(ObjectNames::ButtonPrivacy);
    EXPECT_TRUE(ReachScene(SceneNames::PrivacyPolicy));
    // Still two: without a network the button loads the built-in page and does not try the
    // browser.
    EXPECT_EQ(_opened.size(), 2u);
    auto* title = Find("Paragraph2")->GetComponent<UI::Text>();
    EXPECT_NE(title->GetText().find("Brick Volley"), std::string::npos);
    Back();
    EXPECT_TRUE(ReachScene(SceneNames::SelectGameMode));
    Io::SetReachabilityOverride(Io::Reachability::NotReachable);
    Click(ObjectNames::ButtonPrivacy);
    ASSERT_TRUE(ReachScene(SceneNames::PrivacyPolicy));
    Click(ObjectNames::ButtonBack);
    EXPECT_TRUE(ReachScene(SceneNames::SelectGameMode));
}

TEST_F(MenuScenes, ExitYesAsksTheHostToQuit) {
    Open(SceneNames::SelectGameMode);
    Back();
    // Opening the exit panel alone must not ask to quit; only the Yes button does.
    EXPECT_FALSE(Io::QuitRequested());
    Click(ObjectNames::ButtonExitYes);
    // This is only a flag for the host, so the test process runs on, and TearDown clears it.
    EXPECT_TRUE(Io::QuitRequested());
}

// Share copies the store link and says so in a notice that names nothing it does not show (the
// phone's "Share with" had nothing after it) and stands below the Options panel and the menu's
// Options button, where it used to cover the button.
TEST_F(MenuScenes, TheShareNoticeSaysWhereTheLinkWentBelowTheButtons) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the dummy driver's clipboard
    Open(SceneNames::SelectGameMode);
    Click(ObjectNames::ButtonOptions);
    Click(ObjectNames::ButtonShare);
    GameObject* notice = Find("NoticeText");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetComponent<UI::Text>()->GetText(), GameText("share_copied"));
    const float noticeTop = Find("NoticePanel")->GetComponent<UI::RectTransform>()->WorldCorners()[1].y;
    for (const char* over : {ObjectNames::ButtonOptions, "PanelOptionsBox", ObjectNames::ButtonShare}) {
        const float bottom = Find(over)->GetComponent<UI::RectTransform>()->WorldCorners()[0].y;
        EXPECT_LT(noticeTop, bottom) << over;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// "Rate the game" and the privacy link where no browser opens them, with the real opener (a real
// xdg-open process, or none on the PATH): a notice shows the address and the address is on the
// clipboard (the dummy driver's); the privacy link opens the offline page under that notice. Both
// ways a browser can fail count: xdg-open missing (known at once) and xdg-open giving up (known a
// moment later, from its exit status).
TEST_F(MenuScenes, ALinkNoBrowserOpensShowsItsAddressAndCopiesIt) {
    namespace fs = std::filesystem;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Io::SetUrlOpener(nullptr);
    Io::SetReachabilityOverride(Io::Reachability::ReachableViaLocalAreaNetwork);
    const fs::path bin = _dataDir / "bin";
    fs::create_directories(bin);
    {
        std::ofstream s(bin / "xdg-open");
        s << "#!/bin/sh\necho 'xdg-open: no method available for opening' \"$1\" >&2\nexit 3\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    struct Case {
        const char* name;
        const char* button;
        std::string path;  // PATH while the button is pressed
        std::string_view url;
        const char* scene;  // where the notice shows
    };
    const Case cases[] = {
        {"rate, no xdg-open", ObjectNames::ButtonReview, (_dataDir / "none").string(), ReviewUrl(),
         SceneNames::SelectGameMode},
        {"rate, xdg-open gives up", ObjectNames::ButtonReview, bin.string(), ReviewUrl(),
         SceneNames::SelectGameMode},
        {"privacy, no xdg-open", ObjectNames::ButtonPrivacy, (_dataDir / "none").string(), PrivacyUrl(),
         SceneNames::PrivacyPolicy},
        {"privacy, xdg-open gives up", ObjectNames::ButtonPrivacy, bin.string(), PrivacyUrl(),
         SceneNames::PrivacyPolicy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(SceneNames::SelectGameMode);
        SDL_SetClipboardText("");
        Click(ObjectNames::ButtonOptions);
        setenv("PATH", c.path.c_str(), 1);
        Click(c.button);
        setenv("PATH", oldPath.c_str(), 1);
        // The watcher reports within the grace time; frames run until the notice is up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((!Find("NoticeText") || Scene() != c.scene) && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(Scene(), c.scene);
        GameObject* notice = Find("NoticeText");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->GetComponent<UI::Text>()->GetText(), GameText("link_copied"));
        ASSERT_NE(Find("NoticeDetail"), nullptr);
        EXPECT_EQ(Find("NoticeDetail")->GetComponent<UI::Text>()->GetText(), c.url);
        char* copied = SDL_GetClipboardText();
        EXPECT_EQ(std::string(copied), c.url);
        SDL_free(copied);
        if (c.scene == std::string(SceneNames::SelectGameMode)) {
            const float noticeTop =
                Find("NoticePanel")->GetComponent<UI::RectTransform>()->WorldCorners()[1].y;
            for (const char* over : {ObjectNames::ButtonOptions, "PanelOptionsBox", c.button}) {
                const float bottom = Find(over)->GetComponent<UI::RectTransform>()->WorldCorners()[0].y;
                EXPECT_LT(noticeTop, bottom) << over;
            }
        }
        EXPECT_EQ(Io::PollLinkOpeners(), 0u);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Without a clipboard the notice does not claim the address is on it.
    Open(SceneNames::SelectGameMode);
    Click(ObjectNames::ButtonOptions);
    setenv("PATH", (_dataDir / "none").c_str(), 1);
    Click(ObjectNames::ButtonReview);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_NE(Find("NoticeText"), nullptr);
    EXPECT_EQ(Find("NoticeText")->GetComponent<UI::Text>()->GetText(), GameText("link_not_copied"));
    EXPECT_EQ(Find("NoticeDetail")->GetComponent<UI::Text>()->GetText(), ReviewUrl());
}

// The privacy page says where the save really is: the folder of the save the game opened, the home
// folder written "~".
TEST_F(MenuScenes, ThePrivacyPageNamesTheSavesFolder) {
    const std::string folder = Core().DatabasePath().parent_path().string();
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case {
        std::string home;
        std::string shown;
    };
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    const Case cases[] = {
        {"/nonexistent_bv_home", folder},
        {parent.string(), "~/" + std::filesystem::path(folder).filename().string()},
        {parent.string() + "/", "~/" + std::filesystem::path(folder).filename().string()},
        {folder.substr(0, folder.size() - 1), folder},  // a name that only starts like the folder
    };
    for (const Case& c : cases) {
        setenv("HOME", c.home.c_str(), 1);
        Open(SceneNames::PrivacyPolicy);
        GameObject* line = Find(ObjectNames::SaveFolder);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetComponent<UI::Text>()->GetText(), c.shown) << c.home;
        const auto below = [&](const char* o) {
            return Find(o)->GetComponent<UI::RectTransform>()->WorldCorners()[1].y;
        };
        EXPECT_LT(below(ObjectNames::SaveFolder), below("Paragraph6")) << "the folder follows its paragraph";
        EXPECT_GT(below(ObjectNames::SaveFolder), below("Paragraph7"));
    }
    setenv("HOME", oldHome.c_str(), 1);
    EXPECT_NE(GameText("privacy_6").find("data.db"), std::string::npos);
}

}  // namespace
