// Core construction and its failures, the mode and stage accessors, texts and star thresholds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "DataTestUtil.h"
#include "GameCore/DataError.h"
#include "platform/Paths.h"
#include "platform/ResourceFiles.h"

using namespace GameCore;
using namespace CoreTest;

using CoreService = CoreFixture;

// Runs Core from first construction to failed construction against the small encrypted resource
// folder that the fixture builds for each test. A test may replace packaged files or the device
// language first, and only then calls Core::Instance(), because the first call after a reset is
// the one that reads them. The results are then checked through the stage lists, mode accessors,
// text tables and star thresholds. The last test resets and rebuilds the fixture itself for each
// broken input, so one case cannot spoil the next.
TEST_F(CoreService, FreshInstallLoadsEverythingAndStartsAtOneBall) {
    Core& core = Core::Instance();
    EXPECT_TRUE(fs::exists(DataDir() / "data.db"));
    EXPECT_EQ(core.DatabasePath(), DataDir() / "data.db");
    EXPECT_EQ(&core, &Core::Instance());
    EXPECT_EQ(core.GameMode(), GameModeType::OneBall);
    EXPECT_EQ(core.PlayStage(), 0);
    EXPECT_EQ(core.MaxRandomItemsRow(), 1);
    EXPECT_TRUE(core.Stage().empty());  // until the main menu picks a mode

    ASSERT_EQ(core.StagesOf(GameModeType::OneBall).size(), 5u);
    ASSERT_EQ(core.StagesOf(GameModeType::MultiStream).size(), 3u);
    const Stage& third = core.StagesOf(GameModeType::OneBall)[2];
    EXPECT_EQ(third.id, 3);
    EXPECT_EQ(third.brick(0, 0), 3);
    EXPECT_EQ(third.item(0, 1), 4);  // 66 - 62
    EXPECT_EQ(third.hit(0, 0), 3);   // 82 - 79
    // OneStream has no packaged stage set, yet its list holds one default-built stage, so at(0)
    // does not throw. The sum below folds four checks into one: sizes and row count are not
    // negative, so with an id of 0 the total is 0.
    const Stage& placeholder = core.StagesOf(GameModeType::OneStream).at(0);
    EXPECT_EQ(placeholder.width + placeholder.height + placeholder.id + placeholder.brick.Rows(), 0);

    EXPECT_EQ(core.LanguageName(), "english");
    EXPECT_EQ(core.Language()["text_stage"], "english:text_stage");
    ASSERT_TRUE(core.GetStarScore(GameModeType::MultiStream, 3).has_value());
    // The fixture writes 50 times the stage number as score_2, so stage 3 gives 150. It writes
    // three MultiStream stages and no OneStream mode, which is why the next two lookups find
    // nothing.
    EXPECT_FLOAT_EQ(core.GetStarScore(GameModeType::MultiStream, 3)->Score2, 150.f);
    EXPECT_FALSE(core.GetStarScore(GameModeType::MultiStream, 4).has_value());
    EXPECT_FALSE(core.GetStarScore(GameModeType::OneStream, 1).has_value());
}

// SetGameStages sets the mode and loads the list that Stage() returns, while
// GetGameModeStagesCount works from the mode. The two agree only while nobody writes the mode
// alone, which the second half of the test does.
TEST_F(CoreService, ModeAndStageAccessors) {
    Core& core = Core::Instance();
    struct Case {
        GameModeType mode;
        int count;
        float scroll;
    };
    // OneStream counts its single placeholder stage and needs no scrolling. The two other scroll
    // sizes differ by 3392 for two more stages, which is 1696 for each stage.
    for (Case c : {Case{GameModeType::OneBall, 5, 5781.228f}, Case{GameModeType::OneStream, 1, 0.f},
                   Case{GameModeType::MultiStream, 3, 2389.228f}}) {
        core.SetGameStages(c.mode);
        EXPECT_EQ(core.GameMode(), c.mode);
        EXPECT_EQ(core.GetGameModeStagesCount(), c.count);
        EXPECT_EQ(static_cast<int>(core.Stage().size()), c.count);
        EXPECT_FLOAT_EQ(core.GetGameModeMaxScrollSize(), c.scroll);
    }
    // Writing GameMode alone keeps the list of the last SetGameStages; the count follows the mode.
    core.SetGameStages(GameModeType::MultiStream);
    core.GameMode(GameModeType::OneBall);
    EXPECT_EQ(core.Stage().size(), 3u);
    EXPECT_EQ(core.GetGameModeStagesCount(), 5);
    core.PlayStage(4);
    EXPECT_EQ(core.PlayStage(), 4);
}

// Spanish and Portuguese locales select their own tables, with or without an encoding suffix, and
// French, which has none, falls back to English.
TEST_F(CoreService, DeviceLanguageChoosesTheTable) {
    struct Case {
        const char* locale;
        const char* table;
    };
    for (Case c :
         {Case{"es_ES.UTF-8", "espanol"}, Case{"pt_BR", "portugues"}, Case{"fr_FR.UTF-8", "english"}}) {
        // The language is chosen when Core is built, so the old instance must go and the variable
        // must be set before Instance() is called again. Without the reset, every pass would see
        // the table of the first one.
        Core::ResetInstance();
        ScopedEnv lang("LANGUAGE", c.locale);
        Core& core = Core::Instance();
        EXPECT_EQ(core.LanguageName(), c.table);
        EXPECT_EQ(core.Language()["button_yes"], std::string(c.table) + ":button_yes");
    }
}

TEST_F(CoreService, LanguageTableRules) {
    // Two tables named "english": lookups use the first. "espanol" lacks one key: only Spanish fails.
    Package("languages",
            "<root><language name=\"english\"><a>first</a><text_stage>Stage</text_stage></language>"
            "<language name=\"english\"><a>second</a></language>"
            "<language name=\"espanol\"><a>uno</a></language></root>");
    // The fixture's device language is en_GB, so only the English table has to be complete for
    // this start. The gap in the Spanish table shows up later, when the missing key is asked for.
    Core& core = Core::Instance();
    EXPECT_EQ(core.Language()["a"], "first");
    EXPECT_EQ(core.Language()["text_stage"], "Stage");
    // The two lookups fail differently: an unknown language name gives a null pointer, whereas an
    // unknown key inside a table throws. Callers must test the pointer before they use it.
    const Content* es = core.Languages()["espanol"];
    ASSERT_NE(es, nullptr);
    try {
        (*es)["text_stage"];
        ADD_FAILURE() << "missing key found";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("text_stage"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("espanol"), std::string::npos);
    }
    EXPECT_EQ(core.Languages()["English"], nullptr);  // names are case-sensitive

    // A device language without a table: the start fails, naming the file and the language.
    Core::ResetInstance();
    // Portuguese is a language that Core knows, so there is no fallback to English as there is for
    // French. The package written above holds no such table, and that is what makes the start
    // fail.
    ScopedEnv lang("LANGUAGE", "pt_PT");
    EXPECT_THROW(Core::Instance().Language(), DataError);
}

TEST_F(CoreService, StarThresholdRules) {
    Package("score",
            "<scores><stage name=\"1\"><score_1>10</score_1><score_2>20.5</score_2></stage>"
            "<mode name=\"C1B\"><stage name=\"1\"><score_1>30</score_1><score_2>40</score_2></stage>"
            "<stage name=\"1\"><score_1>99</score_1><score_2>99</score_2></stage></mode>"
            "<mode name=\"c1b\"><stage "
            "name=\"2\"><score_1>5</score_1><score_2>6</score_2></stage></mode></scores>");
    Core& core = Core::Instance();
    auto a = core.GetStarScore(GameModeType::OneBall, 1);  // before any "mode": OneBall
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->Score1, 10.f);
    EXPECT_FLOAT_EQ(a->Score2, 20.5f);
    auto b = core.GetStarScore(GameModeType::MultiStream, 1);  // "C1B" is not "c1b"; first of two wins
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->Score1, 30.f);
    // The mode named "c1b" in lower case goes to OneBall, so its stage 2 is found beside the stage
    // 1 that stood outside any mode.
    EXPECT_TRUE(core.GetStarScore(GameModeType::OneBall, 2));
    // All four entries stay in the list: one outside a mode, two for stage 1 under "C1B" and one
    // under "c1b". The duplicate with 99 is kept although the lookup never reaches it.
    EXPECT_EQ(core.StarScores().size(), 4u);
}

// Every broken input fails construction with a message naming the file; no instance is kept, and
// once the input is repaired the next Instance() succeeds.
TEST_F(CoreService, BrokenInputsFailConstructionAndTheNextInstanceRetries) {
    struct Case {
        const char* name;
        std::function<void(CoreService&)> breakIt;
        std::vector<std::string> mentions;
    };
    // Writes the bytes as they are, so a case can damage the encrypted form itself. The inner
    // lambda captures by copy because it runs long after these parameters are gone.
    auto raw = [](const char* file, std::vector<uint8_t> bytes) {
        return [=](CoreService& t) { WriteBytes(t.Resources() / "Data" / file, bytes); };
    };
    // Encrypts the text properly, so decryption succeeds and the fault is met by the parser behind
    // it.
    auto plain = [](const char* file, std::string text) {
        return [=](CoreService& t) { t.Package(file, text); };
    };
    std::vector<uint8_t> languages = Core::EncryptStringToBytes_Aes(LanguagesXml({"english"}));
    // Two whole 16-byte blocks pass the length check, but the block with the padding is gone. The
    // failure must therefore come from decryption, unlike the truncated case, whose length is no
    // multiple of 16.
    std::vector<uint8_t> cut(languages.begin(), languages.begin() + 32);
    std::vector<uint8_t> damaged = languages;
    // In CBC mode, changing one byte of the last cipher block scrambles that whole block of plain
    // text, and the padding with it.
    damaged.back() ^= 0x5A;
    // Each case pairs one fault with the fragments its message must contain. In the non-integer
    // case the header "1,1,1,1,1,7," is 12 characters long, so replacing index 12 hits the first
    // brick cell, row 0 and column 0. The short record declares 2 x 7, or 14 cells for each grid,
    // and supplies four numbers in total.
    const std::vector<Case> cases = {
        {"missing stage set",
         [](CoreService& t) { fs::remove(t.Resources() / "Data/mt"); },
         {"Data/mt", "not found"}},
        {"truncated file",
         raw("languages", {languages.begin(), languages.end() - 5}),
         {"Data/languages", "blocks"}},
        {"cut at a block edge", raw("languages", cut), {"Data/languages"}},
        {"bad padding", raw("languages", damaged), {"Data/languages", "decrypt"}},
        {"not encrypted", raw("score", std::vector<uint8_t>(32, 'a')), {"Data/score", "decrypt"}},
        {"non-integer field",
         plain("c1b", Record(1, 1, 1, 1, 1, 7, {}, {}, {}).replace(12, 1, "q")),
         {"Data/c1b", "stage 1", "row 0", "column 0"}},
        {"short record", plain("mt", "1,1,1,1,2,7,0,0,0,0,"), {"Data/mt", "stage 1", "cut short"}},
        {"brick outside the art",
         plain("c1b", Record(4, 1, 1, 1, 1, 7, {70}, {}, {1})),
         {"Data/c1b", "stage 4", "70"}},
        {"malformed XML",
         plain("languages", "<root><language name=\"english\"><a>x</b></root>"),
         {"Data/languages", "malformed XML", "line 1"}},
        {"duplicate key",
         plain("languages", "<r><language name=\"english\"><a>x</a>\n<a>y</a></language></r>"),
         {"Data/languages", "duplicate", "\"a\""}},
        {"text with child elements",
         plain("languages", "<r><language name=\"english\"><a><b/></a></language></r>"),
         {"Data/languages", "child"}},
        {"score before stage",
         plain("score", "<s><mode name=\"c1b\"><score_1>5</score_1></mode></s>"),
         {"Data/score", "score_1", "before any"}},
        {"non-numeric score",
         plain("score", "<s><stage name=\"1\"><score_2>lots</score_2></stage></s>"),
         {"Data/score", "lots"}},
        {"non-numeric stage name", plain("score", "<s><stage name=\"one\"/></s>"), {"Data/score", "one"}},
        {"data folder is a file",
         [](CoreService& t) { WriteText(t.DataDir(), "x"); },
         {"data folder", "data"}},
        {"unwritable data folder",
         [](CoreService& t) {
             fs::create_directories(t.DataDir());
             chmod(t.DataDir().c_str(), 0500);
         },
         {"data.db"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds all four packaged files, so that only the fault of this case is present. The
        // temporary folder is a member of the fixture and outlives these calls, hence the separate
        // removal of the data folder below.
        TearDown();
        SetUp();
        fs::remove_all(DataDir());
        c.breakIt(*this);
        if (std::string(c.name) == "unwritable data folder" && access(DataDir().c_str(), W_OK) == 0) {
            continue;  // running as root: permissions do not stop us
        }
        try {
            Core::Instance();
            ADD_FAILURE() << "construction succeeded";
        } catch (const std::exception& e) {
            for (const std::string& m : c.mentions)
                EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
        // A failed constructor must leave nothing behind, otherwise the next call would return a
        // half-built Core instead of trying again.
        EXPECT_FALSE(Core::HasInstance());
    }
    // Repaired: the next read constructs.
    TearDown();
    SetUp();
    Package("c1b", Record(1, 1, 1, 1, 1, 7, {}, {}, {}).replace(12, 1, "q"));
    EXPECT_THROW(Core::Instance(), DataError);
    Package("c1b", Record(1, 1, 1, 1, 1, 7, {2}, {}, {1}));
    EXPECT_EQ(Core::Instance().StagesOf(GameModeType::OneBall).at(0).brick(0, 0), 2);
}
