// Colour-blind marks: the option in the save (older saves gain it, off), its toggle and the keys'
// help in the main menu's options panel, and the mark of each brick colour on the board.
#include <sqlite3.h>

#include <set>
#include <string>

#include "GameCore/BrickMarks.h"
#include "PlaySceneFixture.h"
#include "SceneNames.h"
#include "menu/SelectGameManager.h"
#include "pieces/BrickControl.h"
#include "pieces/PieceTemplates.h"
#include "pieces/PieceText.h"
#include "platform/Paths.h"
#include "render/Render.h"
#include "scenes/MenuScenes.h"
#include "ui/UI.h"

using namespace Engine;

namespace {

// Tests drive the colour-mark option from the save file through the menu to the sprites on the
// board. The setting lives in the GameCore singleton, so each test sets it before a scene is
// opened and turns it off at the end. The save test works on the database file directly between
// two singleton lifetimes, while the board tests build a stage, open it through the play fixture
// and inspect the live bricks. The last test compares rendered pictures pixel by pixel instead of
// reading component state.
class ColourMarks : public PlaySceneFixture {
protected:
    static std::filesystem::path SavePath() {
        // The environment variable must be set by now: getenv returns null otherwise, and a path
        // cannot be built from null.
        return std::filesystem::path(std::getenv("BRICKVOLLEY_DATA_DIR")) / "data.db";
    }
    // The ASSERT inside needs a void function, and when it fails it leaves only this helper; the
    // calling test runs on.
    static void Sql(const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(SavePath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // The sprite renderer of a brick's mark child (null when the template has none).
    static SpriteRenderer* MarkOf(BrickControl& b) {
        Transform* t = b.GetTransform().Find(BrickMarkName);
        return t ? t->GetGameObject().GetComponent<SpriteRenderer>() : nullptr;
    }
    // A stage whose every row holds one brick of each value in `values`, column by column.
    static GameCore::Stage StageOf(const std::vector<int>& values) {
        GameCore::Stage s = EmptyStage(8);
        // Column c holds values[c] in every row, so a test can get a brick's value back from its
        // column alone, whichever row it is in.
        for (int r = 0; r < 8; ++r)
            for (size_t c = 0; c < values.size(); ++c) PutBrick(s, r, int(c), values[c], 5);
        return s;
    }
};

}  // namespace

// Values 1 to 10 map to marks 0 to 9, while later values share marks in groups: 11 and 14 both
// give 10, and 23 and 26 both give 0, the mark of value 1. Values just outside the range, 0 and
// 63, give -1.
TEST(BrickMarkIndex, EachColourHasItsOwnMarkAndShapesShareTheirColoursMark) {
    struct Case {
        int value, mark;
    } cases[] = {{1, 0},  {10, 9}, {11, 10}, {14, 10}, {15, 11}, {22, 12},
                 {23, 0}, {26, 0}, {27, 1},  {62, 9},  {0, -1},  {63, -1}};
    for (const Case& c : cases) EXPECT_EQ(GameCore::BrickMarkIndex(c.value), c.mark) << c.value;
    std::set<int> marks;
    // The set drops repeats, so its size is the number of different results over the whole range
    // of values.
    for (int v = 1; v <= GameCore::MaxBrickValue; ++v) marks.insert(GameCore::BrickMarkIndex(v));
    EXPECT_EQ(int(marks.size()), GameCore::BrickMarkCount);
}

TEST_F(ColourMarks, AnOlderSaveGainsTheOptionOffAndTheToggleIsKept) {
    // Makes sure the save exists with its Config table; sqlite3_open on a missing file would give
    // an empty database, and the alter statement would fail.
    GameCore::Core::Instance();
    GameCore::Core::ResetInstance();
    // A save from before the option: its Config table has no such column.
    Sql("alter table Config drop column ColourBlindMarks");
    EXPECT_FALSE(GameCore::Core::Instance().GetColourBlindMarks());
    EXPECT_EQ(GameCore::Core::Instance().SetColourBlindMarks(true), 1);
    // Dropping the instance forces the next read to come from the save, so a value kept only in
    // memory would fail here.
    GameCore::Core::ResetInstance();
    EXPECT_TRUE(GameCore::Core::Instance().GetColourBlindMarks());
    EXPECT_TRUE(GameCore::Core::Instance().GetSound()) << "the other settings are untouched";
    GameCore::Core::Instance().SetColourBlindMarks(false);
}

TEST_F(ColourMarks, TheOptionsPanelTogglesTheMarksAndShowsTheKeys) {
    RegisterScene(SceneNames::SelectGameMode, BuildSelectGameModeScene);
    GameCore::Core::Instance().SetColourBlindMarks(false);
    _runtime = std::make_unique<Runtime>(RuntimeOptions{.seed = 3});
    _runtime->LoadSceneNow(SceneNames::SelectGameMode);
    Frames(2);
    const auto& text = GameCore::Core::Instance().Language();
    auto label = [](const char* name) {
        GameObject* o = Find(name);
        auto* t = o ? o->GetComponentInChildren<UI::Text>(true) : nullptr;
        return t ? t->GetText() : std::string("<none>");
    };
    EXPECT_EQ(label(ObjectNames::TextKeys), text["menu_options_keys"]);
    EXPECT_EQ(label(ObjectNames::ButtonColourMarks), text["menu_options_marks_off"]);
    Find(ObjectNames::ButtonColourMarks)->GetComponent<UI::Button>()->Click();
    Frames(1);
    EXPECT_TRUE(GameCore::Core::Instance().GetColourBlindMarks());
    EXPECT_TRUE(FindObjectOfType<SelectGameManager>()->ColourMarks());
    EXPECT_EQ(label(ObjectNames::ButtonColourMarks), text["menu_options_marks_on"]);
    _runtime.reset();
    GameCore::Core::Instance().SetColourBlindMarks(false);
}

TEST_F(ColourMarks, BricksCarryTheMarkOfTheirColourOnlyWhenTheOptionIsOn) {
    const std::vector<int> values = {1, 4, 7, 10, 12, 16, 20, 23, 31, 62};
    for (bool on : {false, true}) {
        GameCore::Core::Instance().SetColourBlindMarks(on);
        GameControl& gc = OpenPlay(Mode::MultiStream, 0, StageOf(values));
        EXPECT_EQ(gc.ColourBlindMarks(), on);
        int bricks = 0;
        const auto& sprites = Resources::LoadAll<Sprite>("BrickMarks");
        // Sprites are looked up by mark index below, so the count must match before any of them is
        // used.
        ASSERT_EQ(int(sprites.size()), GameCore::BrickMarkCount);
        for (auto& ref : gc.ListScrollBrick()) {
            BrickControl* b = ref.Get();
            if (!b) continue;
            ++bricks;
            SpriteRenderer* mark = MarkOf(*b);
            ASSERT_NE(mark, nullptr) << "every brick template has a mark child";
            // For example, column 7 holds value 23, so its brick must show mark 0, the same as
            // value 1 in column 0.
            const int expected = GameCore::BrickMarkIndex(values[size_t(b->Col())]);
            EXPECT_EQ(mark->Enabled(), on) << values[size_t(b->Col())];
            EXPECT_EQ(b->MarkShown(), on ? expected : -1);
            if (on) {
                EXPECT_EQ(mark->GetSprite(), sprites[size_t(expected)]);
            }
        }
        // At least one full row of ten must have been checked; an empty list would otherwise pass
        // the loop unnoticed.
        EXPECT_GE(bricks, int(values.size()));
        // The framework sets the fixture up once per test, so the second pass gets its fresh state
        // by hand.
        TearDown();
        SetUp();
    }
    GameCore::Core::Instance().SetColourBlindMarks(false);
}

// Drawn at 1080 × 1920, a brick's mark never touches a pixel of its number: on the square and on
// every shaped brick, with numbers of one to four digits ("8" is the widest digit). The marks used
// to touch the digits on squares and sit on the number on triangles.
TEST_F(ColourMarks, AMarkNeverMeetsItsBricksNumber) {
    auto renderer = Render::Renderer::Offscreen(1080, 1920);
    renderer->SetFontFolder(ResourceRoot() / "fonts");
    GameCore::Core::Instance().SetColourBlindMarks(true);
    for (int hits : {8, 88, 888, 8888}) {
        SCOPED_TRACE(hits);
        // The square (1) and the twelve shaped templates (11 to 22), a free cell between bricks.
        GameCore::Stage s = EmptyStage(8);
        // Six bricks per row on even rows and columns: v = 7 puts value 18 at row 2, column 2, and
        // v = 12 puts the square at row 4, column 0.
        for (int v = 0; v < 13; ++v) PutBrick(s, 2 * (v / 6), 2 * (v % 6), v == 12 ? 1 : 11 + v, hits);
        GameControl& gc = OpenPlay(Mode::MultiStream, 0, s);
        Frames(2);
        // Switches the two layers, renders and returns the pixels row by row. No frame is advanced
        // between calls, so the pictures show the same board and differ only in numbers and marks.
        auto draw = [&](bool numbers, bool marks) {
            for (auto& ref : gc.ListScrollBrick()) {
                BrickControl* b = ref.Get();
                if (!b) continue;
                MarkOf(*b)->SetEnabled(marks);
                b->GetTransform()
                    .Find(BrickTextName)
                    ->GetGameObject()
                    .GetComponent<PieceText>()
                    ->SetEnabled(numbers);
            }
            _runtime->RenderPass(*renderer);
            std::vector<Color> px;
            px.reserve(1080 * 1920);
            for (int y = 0; y < 1920; ++y)
                for (int x = 0; x < 1080; ++x) px.push_back(renderer->ReadPixel(x, y));
            return px;
        };
        const auto bare = draw(false, false), numbers = draw(true, false), marks = draw(false, true);
        auto differs = [](Color a, Color b) { return a.r != b.r || a.g != b.g || a.b != b.b; };
        int numberPixels = 0, markPixels = 0, both = 0, firstX = -1, firstY = -1;
        for (size_t i = 0; i < bare.size(); ++i) {
            // A pixel belongs to a layer when drawing that layer alone changes it from the bare
            // picture.
            const bool n = differs(bare[i], numbers[i]), m = differs(bare[i], marks[i]);
            numberPixels += n;
            markPixels += m;
            // The counter rises only for shared pixels, and the position is stored for the first
            // one. Index 2165 would be x = 5, y = 2.
            if (n && m && both++ == 0) firstX = int(i % 1080), firstY = int(i / 1080);
        }
        // Both layers must have drawn something, or zero shared pixels would prove nothing.
        EXPECT_GT(numberPixels, 0);
        EXPECT_GT(markPixels, 0);
        EXPECT_EQ(both, 0) << "first shared pixel at (" << firstX << ", " << firstY << ")";
        TearDown();
        SetUp();
        // Set again after the new SetUp, so the next digit count also opens its board with marks
        // on.
        GameCore::Core::Instance().SetColourBlindMarks(true);
    }
    GameCore::Core::Instance().SetColourBlindMarks(false);
}
