// PlayPanelsTest.cpp — the in-play panels and menu: pause stops game time, the mini map stays in
// its frame however far the stage has moved, retry and back to the menus from the pause (and the
// scene each leads to), and the sound setting that outlives the scene.
#include "GameCore/PlayLayout.h"
#include "PlayAdvertsSupport.h"
#include "board/GameControlText.h"
#include "board/MiniMapState.h"
#include "pieces/BrickControl.h"

using namespace Engine;

namespace {

// A stage of `height` rows with a brick in every cell, so that every place of the map is used.
GameCore::Stage FullStage(int height) {
    GameCore::Stage s = EmptyStage(height);
    // Values run from 1 to 10 along the diagonals: row 3, column 8 gives 1 + 11 % 10 = 2. They
    // never reach 0, the value of an empty cell.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < 12; ++c) PutBrick(s, r, c, 1 + (r + c) % 10, 500);
    return s;
}

// The rectangle is a (min, max) pair and its edges count as inside, so a cell may touch the frame.
bool Inside(Vec2 p, std::pair<Vec2, Vec2> rect) {
    return p.x >= rect.first.x && p.x <= rect.second.x && p.y >= rect.first.y && p.y <= rect.second.y;
}

// The menus' real content doesn't matter here, only that both names can be loaded and told apart.
// Call it before the click that leaves the play scene.
void RegisterMenuScenes() {
    for (const char* name : {"StageMenu", "SelectGameMode"})
        RegisterScene(name, [](Scene&) { CreateObject("Main Camera").AddComponent<Camera>(); });
}

}  // namespace

class PlayPanels : public PlayAdvertsFixture {};

// ==== pause ====================================================================================

TEST_F(PlayPanels, PauseStopsGameTimeAndTheStageUntilResumed) {
    // 90 frames are 1.5 s. While paused, game time must not move at all, hence the exact
    // comparison; after resuming, the same 90 frames must add more than 1.4 s and let the waiting
    // star fill finish.
    GameControl& gc = OpenWithAdverts(Mode::OneBall);
    gc.ButtonPause->OnClick().Invoke();
    ASSERT_EQ(gc.ActivePanel(), Panel::PauseMenu);
    EXPECT_EQ(Time::TimeScale(), 0.f);
    const float t = Time::GameTime();
    Frames(90);
    EXPECT_EQ(Time::GameTime(), t);
    EXPECT_EQ(gc.StarScoreCount(), 0) << "the first-star fill waits in game time";
    Menu().ButtonContinue->OnClick().Invoke();
    EXPECT_EQ(gc.ActivePanel(), Panel::None);
    EXPECT_EQ(Time::TimeScale(), 1.f);
    Frames(90);
    EXPECT_GT(Time::GameTime(), t + 1.4f);
    EXPECT_EQ(gc.StarScoreCount(), 1);
}

// ==== mini map =================================================================================

TEST(PlayMiniMapFrame, EveryPlaceACellCanReachLiesInsideTheFrame) {
    // Needs no runtime or scene: the map's geometry is computed from the stage alone.
    const float cell = 0.2f;
    for (int h : {1, 5, 7, 12, 15, 16, 30, 100}) {
        SCOPED_TRACE("stage of " + std::to_string(h) + " rows");
        GameCore::Stage stage = EmptyStage(h);
        MiniMapState map;
        map.Load(&stage);
        // One area is computed for the whole life of the stage, so it has to hold for every number
        // of turns tried below.
        const auto area = map.ReachableArea(cell);
        // The bottom row starts at this slot and the stage is lost when it reaches slot 0.
        const int firstSlot = GamePlayLayout::TopSlot + 1 - std::min(h, 7);
        for (int s = 0; s <= firstSlot; ++s)
            for (int i = h - 1; i >= map.FirstRowShown(s); --i) {
                // The bottom row, h - 1, stands at firstSlot - s after s turns, and each row above
                // it one slot higher. With h = 7 and s = 2, row 4 is at firstSlot - 2 + 2, the
                // slot where the bottom row began.
                const int slot = firstSlot - s + (h - 1 - i);
                if (slot < 0) continue;  // below the floor no brick is left
                // The outermost columns are enough, since the other ten lie between them.
                for (int j : {0, 11}) {
                    const Vec2 p = map.CellPosition(i, j, float(s), cell);
                    // The position is a cell's centre, so half a cell is taken off and added. Two
                    // opposite corners inside an upright rectangle put the whole cell inside.
                    ASSERT_TRUE(Inside(p - Vec2(cell / 2, cell / 2), area) &&
                                Inside(p + Vec2(cell / 2, cell / 2), area))
                        << "row " << i << " col " << j << " after " << s << " turns at " << p.x << ", "
                        << p.y;
                }
            }
    }
}

TEST_F(PlayPanels, MiniMapCellsStayInsideTheFrameAsTheStageMovesDown) {
    GameControl& gc = OpenWithAdverts(Mode::OneBall, {}, 0, FullStage(30));
    for (int turns : {0, 4, 8}) {
        SCOPED_TRACE(std::to_string(turns) + " turns");
        // The counter carries on from one round to the next, so the rounds scroll 0, then 4, then
        // 4 more turns. Each turn gets 10 frames to move the bricks.
        while (int(gc.ScrollCounter()) < turns) {
            gc.ScrollBrickItems2();
            Frames(10);
        }
        gc.ButtonMiniMap->OnClick().Invoke();
        ASSERT_EQ(gc.ActivePanel(), Panel::MiniMap);
        EXPECT_EQ(Time::TimeScale(), 0.f);
        const auto frame = gc.MiniMapFrame();
        int cells = 0;
        for (const auto& ref : gc.ListObjects()) {
            GameObject* o = ref.Get();
            // The list can hold references whose object is gone, and it includes the target
            // marker, which is not a cell and would spoil the count.
            if (!o || o->Name() == "MiniMapTarget") continue;
            const Bounds b = o->GetComponent<SpriteRenderer>()->GetBounds();
            EXPECT_TRUE(Inside(Vec2(b.Min().x, b.Min().y), frame) &&
                        Inside(Vec2(b.Max().x, b.Max().y), frame))
                << "a cell at " << b.center.x << ", " << b.center.y;
            ++cells;
        }
        // With every cell filled, the count shows the rows drawn: 180 cells at the start, 228
        // after 4 turns and 276 after 8. That is 23 rows at most, so the 30-row stage never runs
        // out.
        EXPECT_EQ(cells, 12 * (15 + turns)) << "the board's rows and the next ones to come";
        // The frame fits the view below the HUD, and its close button lies below the frame.
        EXPECT_GE(frame.first.x, -GamePlayLayout::ViewHalfWidth);
        EXPECT_LE(frame.second.x, GamePlayLayout::ViewHalfWidth);
        EXPECT_LE(frame.second.y, GamePlayLayout::WallTopLowerEdge);
        const auto close = WorldRect(Menu().ButtonMiniMapPanelClose->GetGameObject());
        EXPECT_LT(close.second.y, frame.first.y);
        Menu().ButtonMiniMapPanelClose->OnClick().Invoke();
        EXPECT_EQ(gc.ActivePanel(), Panel::None);
        EXPECT_EQ(Time::TimeScale(), 1.f);
    }
}

// A brick on the alert line while the map is looked at: the map's own click plays on, the warning
// markers stay on the board, and once the map closes they are the alert line's again (its leave
// removes them when the brick goes).
TEST_F(PlayPanels, TheMiniMapKeepsTheAlertMarkersOfABrickOnTheLine) {
    GameCore::Stage stage = EmptyStage(7);
    PutBrick(stage, 6, 3, 2, 900);  // the bottom row: it starts at slot 8
    PutBrick(stage, 0, 5, 1, 900);  // six rows above it, so that the stage goes on without it
    GameControl& gc = OpenWithAdverts(Mode::OneBall, {}, 0, stage);
    while (int(gc.ScrollCounter()) < 7) {  // down to slot 1, the alert line
        gc.ScrollBrickItems2();
        Frames(10);
    }
    Frames(20);
    auto markers = [&] {
        std::vector<Ref<GameObject>> out;
        for (const auto& ref : gc.ListObjects())
            if (ref && ref->CompareTag("warning")) out.push_back(ref);
        return out;
    };
    const std::vector<Ref<GameObject>> shown = markers();
    ASSERT_EQ(shown.size(), 1u + GamePlayLayout::Columns) << "a sign on the brick and a glow per column";

    gc.ButtonMiniMap->OnClick().Invoke();
    ASSERT_EQ(gc.ActivePanel(), Panel::MiniMap);
    AudioSource* general = Find("AudioGeneral")->GetComponent<AudioSource>();
    EXPECT_TRUE(general->IsPlaying()) << "opening the map cut its own click";
    const size_t mapObjects = gc.ListObjects().size();
    gc.OnClickMiniMapPanelOpen();  // a second open (the key, a second tap) changes nothing
    EXPECT_EQ(gc.ListObjects().size(), mapObjects);
    Frames(3);
    for (const auto& m : shown) EXPECT_TRUE(m) << "a marker was destroyed by the map";
    EXPECT_TRUE(markers().empty()) << "the map's list holds its own cells only";

    Menu().ButtonMiniMapPanelClose->OnClick().Invoke();
    Frames(2);
    EXPECT_EQ(gc.ActivePanel(), Panel::None);
    for (const auto& m : shown) EXPECT_TRUE(m) << "a marker went with the map";
    EXPECT_EQ(markers().size(), shown.size()) << "the markers are listed again";
    for (const auto& ref : gc.ListObjects()) EXPECT_TRUE(!ref || ref->CompareTag("warning")) << ref->Name();

    // The brick goes: the line's leave takes its markers away.
    for (const auto& brick : gc.ListScrollBrick())
        if (brick && brick->Row() == 6) brick->Hit(900);
    Frames(20);
    for (const auto& m : shown) EXPECT_FALSE(m) << "a marker outlived the brick on the line";
}

// Without a brick on the alert line the map leaves nothing behind.
TEST_F(PlayPanels, TheMiniMapLeavesNoMarkersWithoutABrickOnTheLine) {
    GameControl& gc = OpenWithAdverts(Mode::OneBall, {}, 0, FullStage(12));
    gc.ButtonMiniMap->OnClick().Invoke();
    ASSERT_FALSE(gc.ListObjects().empty());
    Menu().ButtonMiniMapPanelClose->OnClick().Invoke();
    Frames(2);
    for (const auto& ref : gc.ListObjects()) EXPECT_FALSE(ref) << ref->Name();
    EXPECT_TRUE(FindGameObjectsWithTag("warning").empty());
}

// ==== in-play menu =============================================================================

TEST_F(PlayPanels, RetryAndBackToTheMenusFromThePauseRestoreTimeAndLoadTheirScene) {
    RegisterMenuScenes();
    struct Case {
        const char* name;
        Mode mode;
        bool retry;
        const char* scene;
    } cases[] = {
        {"back, OneBall", Mode::OneBall, false, "StageMenu"},
        {"back, MultiStream", Mode::MultiStream, false, "StageMenu"},
        {"back, endless", Mode::OneStream, false, "SelectGameMode"},
        {"retry", Mode::MultiStream, true, "GamePlay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameControl& gc = OpenWithAdverts(c.mode);
        // Retry loads a scene of the same name, so the name can't tell whether a load has
        // happened. The index grows with each load and can.
        const int loads = SceneManager::ActiveScene().LoadIndex();
        gc.OnClickPauseButton();
        ASSERT_EQ(Time::TimeScale(), 0.f);
        (c.retry ? Menu().ButtonRetry : Menu().ButtonMenu)->OnClick().Invoke();
        // Game time runs again from the click on, but the game itself stays paused until the new
        // scene takes over.
        EXPECT_EQ(Time::TimeScale(), 1.f);
        EXPECT_TRUE(gc.IsGamePaused());
        Frames(1);
        ASSERT_TRUE(Menu().Progress());
        EXPECT_TRUE(Menu().Progress()->ActiveSelf()) << "the radial progress turns while the scene loads";
        ASSERT_TRUE(FramesUntil([&] { return SceneManager::ActiveScene().LoadIndex() > loads; }, 30));
        EXPECT_EQ(SceneManager::ActiveScene().Name(), c.scene);
        EXPECT_EQ(Time::TimeScale(), 1.f);
        if (c.retry) {
            Frames(1);
            // The load has replaced the scene, so gc refers to the old control. The new one is
            // reached through the instance, after one frame to let it start.
            ASSERT_TRUE(GameControl::instance);
            EXPECT_EQ(GameControl::instance->ActivePanel(), Panel::None);
            EXPECT_FALSE(GameControl::instance->IsGamePaused());
        }
        Ads::AdManager::ResetInstance();
        _runtime.reset();
    }
    EXPECT_STREQ(PanelControl::MenuSceneFor(GameCore::GameModeType::OneStream), "SelectGameMode");
    EXPECT_STREQ(PanelControl::MenuSceneFor(GameCore::GameModeType::OneBall), "StageMenu");
}

TEST_F(PlayPanels, AMenuSceneThatIsNotThereKeepsThePauseAsItWas) {
    // Scene registrations are shared by the whole process. Once StageMenu exists, the way back
    // would succeed and there would be nothing to test.
    if (IsSceneRegistered("StageMenu")) GTEST_SKIP() << "another test of this process registered the scene";
    GameControl& gc = OpenWithAdverts(Mode::OneBall);
    gc.OnClickPauseButton();
    Menu().OnClickBackMenu();
    Frames(5);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "GamePlay");
    EXPECT_EQ(gc.ActivePanel(), Panel::PauseMenu);
    EXPECT_EQ(Time::TimeScale(), 0.f) << "game time stays stopped under the pause panel";
    EXPECT_FALSE(Menu().Progress()->ActiveSelf());
    // The failed load must leave the menu usable, so continuing still resumes the game.
    Menu().OnClickContinue();
    EXPECT_EQ(Time::TimeScale(), 1.f);
}

// The setting is followed through three places: the running scene, the database and a newly opened
// scene. All happen within one test, so they share one data folder.
TEST_F(PlayPanels, SoundOffFromThePauseIsWhatTheNextSceneShows) {
    OpenWithAdverts(Mode::OneBall);
    ASSERT_TRUE(GameCore::Core::Instance().GetSound());
    Menu().ButtonSound->OnClick().Invoke();
    EXPECT_FALSE(GameControl::instance->Sound());
    auto* label = Menu().ButtonSound->GetGameObject().GetComponentInChildren<UI::Text>(true);
    EXPECT_EQ(label->GetText(), GameText("game_menu_sound_off"));
    Ads::AdManager::ResetInstance();
    _runtime.reset();
    // The setting is in the player's database: a fresh Core (as the main menu starts) reads it.
    GameCore::Core::ResetInstance();
    // Without the reset above, the value could come from the old Core's memory and would prove
    // nothing about storage.
    EXPECT_FALSE(GameCore::Core::Instance().GetSound());
    OpenWithAdverts(Mode::OneBall);
    label = Menu().ButtonSound->GetGameObject().GetComponentInChildren<UI::Text>(true);
    EXPECT_EQ(label->GetText(), GameText("game_menu_sound_off"));
    EXPECT_FALSE(GameControl::instance->Sound());
    Menu().OnClickSound();  // back on for the tests that follow in this process
    EXPECT_TRUE(GameCore::Core::Instance().GetSound());
}
