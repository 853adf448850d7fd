// The saved game in the player database: its text form reads back to the same state, one row per
// mode replaced in place, and every row that must not load (tampered, older, out of range, in
// disagreement with its columns) is dropped with a warning line, never an error or a throw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "GameCore/Database.h"
#include "GameCore/SavedGame.h"
#include "ResumeTestSupport.h"
#include "platform/Log.h"

namespace {

using GameCore::GameModeType;
using GameCore::SavedGame;
using GameCore::SavedGameState;

// Round-trips a sample saved game through its text and row forms, then through a real database
// file that the game and a second connection both open. The fixture gives each test its own folder
// and ends the game's Core before the folder goes. The rejection tests encode a good state, spoil
// the row, insert it through the second connection and read it back through Core, while a log sink
// collects what the read reports. The tampering cases search for exact pieces of the sample's
// text, so its values and those cases must change together.
SavedGameState SampleState(GameModeType mode = GameModeType::MultiStream, int stage = 4) {
    SavedGameState s;
    s.mode = mode;
    // One-stream games stay at stage index 0 whatever stage is asked for, and their row counter is
    // filled instead.
    s.stageIndex = mode == GameModeType::OneStream ? 0 : stage;
    s.nextRow = 17;
    s.scrollCounter = 6;
    s.rowCounter = mode == GameModeType::OneStream ? 6 : 0;
    s.maxItemsRow = 2;
    s.maxBalls = 57;
    s.reward = -100;
    s.score = 1230;
    s.stars = 2;
    // Values at both ends of the unsigned 32-bit range; in the text they appear in decimal,
    // 0xdeadbeef as 3735928559 and 0xffffffff as 4294967295.
    s.random = {0xdeadbeefu, 7, 0xffffffffu, 42};
    // Each brick starts with slot and column, and its fifth number is the hits: the first is at
    // slot 3, column 0 with 12 hits. The cases below build their clashes on that cell.
    s.bricks = {{3, 0, 1, 0, 12, 20, 0}, {14, 11, 27, 26, 999999, 0, 11}, {0, 5, 62, 61, 1, 5, 5}};
    s.items = {{9, 2, 6, 0, 21, 2}, {14, 7, 16, 3, 0, 7}};
    return s;
}

// Collects warnings and errors for as long as it lives. The sink holds a pointer to this object,
// so the destructor must take it out again.
struct Logged {
    std::vector<std::string> warnings, errors;
    Logged() {
        Engine::SetLogSink([this](Engine::LogLevel level, std::string_view text) {
            if (level == Engine::LogLevel::Warning) warnings.emplace_back(text);
            if (level == Engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    ~Logged() { Engine::SetLogSink(nullptr); }
};

class SavedGameStore : public ::testing::Test {
protected:
    // The folder is tagged with the test's name and set in the environment here, before the first
    // Core() call opens a save in it.
    SavedGameStore() : _dir(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    // Runs before the _dir member is destroyed, so Core is gone when its folder is deleted.
    ~SavedGameStore() override { GameCore::Core::ResetInstance(); }

    GameCore::Core& Core() { return GameCore::Core::Instance(); }
    // A second connection on the same file, as a player with a database editor would have.
    GameCore::Database Editor() { return GameCore::Database(Core().DatabasePath()); }
    // Counts through a fresh connection, so the answer comes from the file and not from anything
    // Core remembers.
    int Rows(GameModeType mode) {
        int n = 0;
        Editor().Query("select count(*) from SavedGame where GameMode = ?", {int64_t(mode)},
                       [&](const GameCore::Row& r) { n = int(r.Int(0)); });
        return n;
    }

    ResumeTest::DataDir _dir;
};

TEST(SavedGameText, EveryFieldReadsBackAndTheRowCarriesItsDigest) {
    for (GameModeType mode : {GameModeType::OneBall, GameModeType::OneStream, GameModeType::MultiStream}) {
        const SavedGameState s = SampleState(mode);
        EXPECT_EQ(SavedGameState::FromText(s.ToText()), s) << s.ToText();
        const SavedGame row = SavedGame::Encode(s);
        // The column counts stages from 1 while the state counts from 0: index 4 is stored as 5.
        // One-stream games store 0.
        EXPECT_EQ(row.Stage, mode == GameModeType::OneStream ? 0 : 5);
        EXPECT_EQ(row.Digest, GameCore::SavedGameDigest(row.State));
        EXPECT_EQ(row.Decode(), s);
    }
}

TEST_F(SavedGameStore, OneRowPerModeReplacedByTheNextTurnStartAndDropped) {
    SavedGameState first = SampleState(GameModeType::MultiStream, 4);
    ASSERT_TRUE(Core().SaveGame(first));
    ASSERT_TRUE(Core().SaveGame(SampleState(GameModeType::OneStream)));
    // Differs from the first save in a counter and in the number of bricks, so reading back `next`
    // proves that the old row was replaced, not kept.
    SavedGameState next = first;
    next.scrollCounter += 1;
    next.bricks.pop_back();
    ASSERT_TRUE(Core().SaveGame(next));
    EXPECT_EQ(Rows(GameModeType::MultiStream), 1);
    EXPECT_EQ(Core().ReadSavedGame(GameModeType::MultiStream), next);
    EXPECT_EQ(Core().ReadSavedGame(GameModeType::OneStream), SampleState(GameModeType::OneStream));
    EXPECT_FALSE(Core().ReadSavedGame(GameModeType::OneBall));

    Core().DropSavedGame(GameModeType::MultiStream);
    EXPECT_FALSE(Core().ReadSavedGame(GameModeType::MultiStream));
    EXPECT_TRUE(Core().ReadSavedGame(GameModeType::OneStream)) << "another mode's game stays";
    // The save survives the process: a new Core reads it from the file.
    GameCore::Core::ResetInstance();
    EXPECT_EQ(Core().ReadSavedGame(GameModeType::OneStream), SampleState(GameModeType::OneStream));
}

TEST_F(SavedGameStore, ARowThatDoesNotLoadIsDroppedWithAWarning) {
    struct Case {
        const char* name;
        const char* why;  // part of the warning
        std::function<void(SavedGame&)> tamper;
    };
    // Makes the digest match the edited text, so the read gets past the digest check and must
    // refuse the content itself.
    auto redigest = [](SavedGame& r) { r.Digest = GameCore::SavedGameDigest(r.State); };
    // Changes the first match only. The assertion returns from this lambda alone: when the text is
    // missing the test is marked failed, but the case still runs on.
    auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // A state edited from `from` to `to` under a digest that matches it again.
    auto edit = [&](std::string from, std::string to) {
        // The two strings are captured by copy because they are parameters that end with this
        // call; the helpers are locals that outlive the table, so references do.
        return [&replace, &redigest, from, to](SavedGame& r) {
            replace(r.State, from, to);
            redigest(r);
        };
    };
    const std::vector<Case> cases = {
        {"more balls, digest left", "digest",
         [&](SavedGame& r) { replace(r.State, "balls 57", "balls 999"); }},
        {"older format", "format 0", [](SavedGame& r) { r.Version = 0; }},
        {"hits out of range", "brick hits 0", edit(" 12 20 0", " 0 20 0")},
        {"a column past the board", "brick column 12", edit("bricks 3 3 0", "bricks 3 3 12")},
        {"an unknown item", "item id 99", edit("items 2 9 2 6", "items 2 9 2 99")},
        {"a random source that is all zero", "all zero",
         edit("random 3735928559 7 4294967295 42", "random 0 0 0 0")},
        {"text that is not a saved game", "expected",
         [&](SavedGame& r) {
             r.State = "'; drop table Config; --";
             redigest(r);
         }},
        {"a truncated text", "word",
         [&](SavedGame& r) {
             // Half the text followed by a lone letter, under a matching digest, so it is the
             // reading of the words that fails.
             r.State.resize(r.State.size() / 2);
             r.State += " x";
             redigest(r);
         }},
        {"another stage in the column", "disagree", [](SavedGame& r) { r.Stage = 9; }},
        // Boards no turn makes, each in a row whose digest is right.
        {"180 bricks stacked in one cell", "brick at slot 3, column 0 shares its cell with a brick",
         [&](SavedGame& r) {
             SavedGameState s = SampleState();
             s.bricks.assign(180, s.bricks.front());
             s.items.clear();
             r = SavedGame::Encode(s);
         }},
        {"a brick and an item in one cell", "item at slot 3, column 0 shares its cell with a brick",
         [&](SavedGame& r) {
             SavedGameState s = SampleState();
             // Lands on slot 3, column 0, where the first sample brick already stands.
             s.items.push_back({3, 0, 1, 0, 20, 0});
             r = SavedGame::Encode(s);
         }},
        {"two items in one cell", "item at slot 9, column 2 shares its cell with an item",
         [&](SavedGame& r) {
             SavedGameState s = SampleState();
             s.items.push_back(s.items.front());
             r = SavedGame::Encode(s);
         }},
        {"a brick at slot 15, behind the top wall", "brick slot 15 is outside 0..14",
         [&](SavedGame& r) {
             SavedGameState s = SampleState();
             // One past the last allowed slot, 14; the case with -1 tests the other end.
             s.bricks.front().slot = 15;
             r = SavedGame::Encode(s);
         }},
        {"an item at slot 15", "item slot 15 is outside 0..14",
         [&](SavedGame& r) {
             SavedGameState s = SampleState();
             s.items.back().slot = 15;
             r = SavedGame::Encode(s);
         }},
        {"a brick below the end line", "brick slot -1 is outside 0..14",
         [&](SavedGame& r) {
             SavedGameState s = SampleState();
             s.bricks.front().slot = -1;
             r = SavedGame::Encode(s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Encoded anew for each case, so no tampering carries over to the next.
        SavedGame row = SavedGame::Encode(SampleState());
        c.tamper(row);
        {
            // The scope closes this connection before Core reads, and the delete leaves the
            // tampered row as the only one.
            GameCore::Database editor = Editor();
            editor.Execute("delete from SavedGame");
            editor.Insert(row);
        }
        // Created after the row is in place, so that only messages from the read are counted.
        Logged log;
        EXPECT_FALSE(Core().ReadSavedGame(GameModeType::MultiStream));
        // Must stop the test on failure, as the lines below index the first warning.
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find("dropped"), std::string::npos) << log.warnings[0];
        EXPECT_NE(log.warnings[0].find(c.why), std::string::npos) << log.warnings[0];
        // The streamed front() is evaluated only when the check fails, which is when the list has
        // an entry.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        EXPECT_EQ(Rows(GameModeType::MultiStream), 0) << "the bad row is gone";
        EXPECT_EQ(Core().GetSound(), true) << "the rest of the save is untouched";
    }
}

TEST_F(SavedGameStore, TwoRowsForOneModeAreDropped) {
    SavedGame row = SavedGame::Encode(SampleState());
    {
        GameCore::Database editor = Editor();
        // Plain inserts can leave two rows for a mode, which saving through Core does not. Though
        // both rows are valid and identical, neither is loaded; both go, with a single warning for
        // the pair.
        editor.Insert(row);
        editor.Insert(row);
    }
    Logged log;
    EXPECT_FALSE(Core().ReadSavedGame(GameModeType::MultiStream));
    EXPECT_EQ(Rows(GameModeType::MultiStream), 0);
    EXPECT_EQ(log.warnings.size(), 1u);
}

}  // namespace
