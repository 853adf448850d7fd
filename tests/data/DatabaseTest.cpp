// The player database: first run, reopening, every statement of Core, and the mapper itself.
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "GameCore/Database.h"

using namespace GameCore;
using namespace CoreTest;

using CoreDatabase = CoreFixture;

namespace {

// Exercises the save file from both sides: through Core, as the game uses it, and through a second
// Database connection or the sqlite3 tool, which show what is really stored. The tests share
// data.db in the fixture's data folder, and Core::ResetInstance() stands for closing the game, so
// a value read after it comes from the file. Core's result queries depend on the current mode,
// which is why tests choose one before reading. Two tests first create a file with fewer columns,
// then let Core open and extend it. This helper builds the result rows they insert, leaving Id for
// the insert to fill.
PlayerData Result(GameModeType mode, int stage, int score, int stars, int best = 0) {
    PlayerData p;
    p.GameMode = static_cast<int32_t>(mode);
    p.Stage = stage;
    p.Score = score;
    p.Stars = stars;
    p.Best = best;
    return p;
}

}  // namespace

TEST_F(CoreDatabase, FreshInstallDefaults) {
    Core& core = Core::Instance();
    EXPECT_TRUE(core.GetSound());
    for (GameModeType mode : {GameModeType::OneBall, GameModeType::OneStream, GameModeType::MultiStream}) {
        core.SetGameStages(mode);
        EXPECT_EQ(core.GetLastStage(), 0);
        EXPECT_EQ(core.GetLastStagePlayed(), 0);
        EXPECT_TRUE(core.GetPlayerAllData().empty());
    }
    // A second connection reads the same file while Core still has it open. AppVersion is empty
    // but must exist, as a query on a missing table throws.
    Database db(DataDir() / "data.db");
    auto config = db.Query<Config>("select * from Config");
    ASSERT_EQ(config.size(), 1u);
    EXPECT_EQ(config[0].DataBaseVersion, "1.0");
    EXPECT_EQ(db.Query<AppVersion>("select * from AppVersion").size(), 0u);
}

TEST_F(CoreDatabase, ReopeningKeepsRowsAndAddsNoSecondConfigRow) {
    {
        Core& core = Core::Instance();
        PlayerData p = Result(GameModeType::OneBall, 2, 900, 2);
        // Insert returns the number of rows written and stores the new key in the object passed,
        // so it needs a variable and not a temporary.
        EXPECT_EQ(core.InsertPlayerData(p), 1);
        EXPECT_GT(p.Id, 0);
        core.SetSound(false);
    }
    // Closes the database, so the values below can only come from the file. The second start must
    // also find the existing Config row and not add another, which would leave two sets of
    // settings.
    Core::ResetInstance();
    Core& core = Core::Instance();
    EXPECT_FALSE(core.GetSound());
    core.SetGameStages(GameModeType::OneBall);
    auto rows = core.GetPlayerAllData();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Score, 900);
    Database db(DataDir() / "data.db");
    EXPECT_EQ(db.Query<Config>("select * from Config").size(), 1u);
}

TEST_F(CoreDatabase, PlayerStarsHaveOneEntryPerStageWithGaps) {
    Core& core = Core::Instance();
    core.SetGameStages(GameModeType::OneBall);
    // The stages are inserted out of order and mixed with another mode, so neither insertion order
    // nor foreign rows can produce the expected lists.
    for (PlayerData p : {Result(GameModeType::OneBall, 3, 500, 3), Result(GameModeType::OneBall, 1, 300, 2),
                         Result(GameModeType::MultiStream, 2, 700, 1)}) {
        core.InsertPlayerData(p);
    }
    // Starts with seven stale values to show that the call resizes the vector to the stage count
    // and overwrites everything. Stage n lands at index n - 1: stage 1 with 2 stars goes to index
    // 0, stage 3 with 3 stars to index 2, and stages without a row give 0.
    std::vector<int32_t> stars{9, 9, 9, 9, 9, 9, 9};
    core.GetPlayerStars(stars);
    EXPECT_EQ(stars, (std::vector<int32_t>{2, 0, 3, 0, 0}));
    // The answer is the highest stage with a result, not the latest insert, which was stage 1.
    EXPECT_EQ(core.GetLastStage(), 3);
    core.SetGameStages(GameModeType::MultiStream);
    core.GetPlayerStars(stars);
    EXPECT_EQ(stars, (std::vector<int32_t>{0, 1, 0}));
    core.SetGameStages(GameModeType::OneStream);
    PlayerData endless = Result(GameModeType::OneStream, 0, 57, 0, 80);
    core.InsertPlayerData(endless);
    EXPECT_EQ(core.GetLastStage(), 0);  // the endless row has Stage 0
}

TEST_F(CoreDatabase, ResultRowsAreFoundUpdatedAndModeBound) {
    Core& core = Core::Instance();
    core.SetGameStages(GameModeType::MultiStream);
    PlayerData p = Result(GameModeType::MultiStream, 2, 100, 1);
    core.InsertPlayerData(p);
    PlayerData other = Result(GameModeType::MultiStream, 3, 50, 1);
    core.InsertPlayerData(other);
    EXPECT_NE(p.Id, other.Id);
    p.Score = 250;
    p.Stars = 3;
    // The row is found by the Id that the insert filled in, and the return value counts changed
    // rows. The other row of the same mode must stay as it is.
    EXPECT_EQ(core.UpdatePlayerData(p), 1);
    auto found = core.GetPlayerAllData("2");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Id, p.Id);
    EXPECT_EQ(found[0].Score, 250);
    EXPECT_EQ(found[0].Stars, 3);
    // White space around the stage number is accepted.
    EXPECT_EQ(core.GetPlayerAllData(" 3 ").size(), 1u);
    // The mode alone narrows the query; the rows are still there but belong to MultiStream.
    core.GameMode(GameModeType::OneBall);
    EXPECT_TRUE(core.GetPlayerAllData("2").empty());
    PlayerData missing = Result(GameModeType::OneBall, 1, 1, 1);
    missing.Id = 999;
    // An update with an unknown Id changes nothing and does not insert the row. Callers learn this
    // only from the 0, as no exception is thrown.
    EXPECT_EQ(core.UpdatePlayerData(missing), 0);
}

TEST_F(CoreDatabase, StageTextNeverBecomesSql) {
    Core& core = Core::Instance();
    core.SetGameStages(GameModeType::OneBall);
    PlayerData p = Result(GameModeType::OneBall, 1, 10, 1);
    core.InsertPlayerData(p);
    // The text must be one whole integer before a query is made. "1.5" and "1 or 1=1" start with a
    // valid number and are still refused, and 99999999999 does not fit in 32 bits.
    for (const char* text : {"1 or 1=1", "1; drop table PlayerData", "", "x", "1.5", "99999999999"}) {
        EXPECT_THROW(core.GetPlayerAllData(text), DataError) << text;
    }
    // Finding the one row again shows that the table and its content survived all the attempts.
    EXPECT_EQ(core.GetPlayerAllData().size(), 1u);
}

TEST_F(CoreDatabase, SoundAndLastStagePlayedPerMode) {
    Core& core = Core::Instance();
    EXPECT_EQ(core.SetSound(false), 1);
    EXPECT_FALSE(core.GetSound());
    EXPECT_EQ(core.SetSound(true), 1);
    EXPECT_TRUE(core.GetSound());
    core.SetGameStages(GameModeType::OneBall);
    core.SetLastStagePlayed(5);
    core.SetGameStages(GameModeType::MultiStream);
    EXPECT_EQ(core.GetLastStagePlayed(), 0);
    // There are two stored values, one for OneBall and one shared by the remaining modes. Writing
    // 3 here must leave the 5 of OneBall alone, which the last check confirms.
    core.SetLastStagePlayed(3);
    core.GameMode(GameModeType::OneStream);  // every mode but OneBall counts as MultiStream
    EXPECT_EQ(core.GetLastStagePlayed(), 3);
    core.GameMode(GameModeType::OneBall);
    EXPECT_EQ(core.GetLastStagePlayed(), 5);
}

TEST_F(CoreDatabase, MapperAddsMissingColumnsToAnOlderFile) {
    // Core has not run yet, so the folder must be made by hand; SQLite creates a missing file but
    // not its folder. The inner scope then closes this connection before Core opens the file.
    fs::create_directories(DataDir());
    {
        Database old(DataDir() / "data.db");
        // This table lacks Best and Stars, which Core has to add without losing the row.
        old.Execute(
            "create table \"PlayerData\"(\"Id\" integer primary key autoincrement not null, "
            "\"GameMode\" integer, \"Stage\" integer, \"Score\" integer)");
        old.Execute("insert into PlayerData (GameMode, Stage, Score) values (?, ?, ?)",
                    {int64_t(0), int64_t(2), int64_t(77)});
    }
    Core& core = Core::Instance();
    core.SetGameStages(GameModeType::OneBall);
    auto rows = core.GetPlayerAllData("2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Score, 77);
    EXPECT_EQ(rows[0].Stars, 0);  // new column, NULL in the old row: the default
    // Writing to the added column and reading it back through another query shows that it is a
    // real column and not just a default in memory. Stage 2 appears at index 1.
    rows[0].Stars = 2;
    core.UpdatePlayerData(rows[0]);
    std::vector<int32_t> stars;
    core.GetPlayerStars(stars);
    EXPECT_EQ(stars[1], 2);
}

TEST(CoreMapper, RoundTripsEveryColumnTypeAndReportsBadStatements) {
    TempDir tmp;
    Database db(tmp.Path() / "m.db");
    db.CreateTable<AppVersion>();
    db.CreateTable<AppVersion>();  // a second time is harmless
    AppVersion v;
    // Quotes and a semicolon pass through unchanged because values are bound to the statement and
    // never pasted into its text.
    v.Code = "it's \"quoted\"; drop table AppVersion";
    v.Info = "ünïcødé";
    v.Done = true;
    EXPECT_EQ(db.Insert(v), 1);
    EXPECT_EQ(v.Id, 1);
    auto back = db.Query<AppVersion>("select * from AppVersion where Code = ?", {v.Code});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Info, v.Info);
    EXPECT_TRUE(back[0].Done);
    // Columns missing from the result keep their defaults.
    auto partial = db.Query<AppVersion>("select Id from AppVersion");
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0].Code, "");
    EXPECT_FALSE(partial[0].Done);
    try {
        db.Execute("select * from Nowhere");
        ADD_FAILURE();
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Nowhere"), std::string::npos);
    }
    EXPECT_THROW(db.Execute("select ?", {}), DatabaseError);  // a value missing for a "?"
    EXPECT_THROW(Database(tmp.Path() / "no/such/dir/x.db"), DatabaseError);
}

// A commit goes to the write-ahead log (no disk sync inside a frame); a clean close folds the log
// into data.db and removes it, and the mode stays written in the file. Read by the sqlite3 tool.
TEST_F(CoreDatabase, TheSaveWritesAheadAndACleanCloseLeavesOneFile) {
    const fs::path save = DataDir() / "data.db";
    // Needs sqlite3 on the search path. The tool prints one line for each row with "|" between
    // columns and no header, hence expected texts such as "640\n0\n" for two statements.
    auto sql = [&](const std::string& statement) {
        ProcessResult r = RunProcess({"sqlite3", "-batch", "-noheader", save.string(), statement});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    };
    Core& core = Core::Instance();
    core.SetGameStages(GameModeType::OneBall);
    PlayerData p = Result(GameModeType::OneBall, 4, 640, 2);
    ASSERT_EQ(core.InsertPlayerData(p), 1);
    ASSERT_EQ(core.SetSound(false), 1);
    // The log exists only while a connection is open, so this check has to come before the reset.
    EXPECT_TRUE(fs::exists(DataDir() / "data.db-wal")) << "the commits went straight into data.db";
    EXPECT_EQ(sql("pragma journal_mode"), "wal\n");
    EXPECT_EQ(sql("select Score from PlayerData where Stage = 4; select Sound from Config"), "640\n0\n");

    // Core holds the last open connection, since each tool process has already ended. SQLite then
    // copies the log into data.db and deletes both side files.
    Core::ResetInstance();
    EXPECT_FALSE(fs::exists(DataDir() / "data.db-wal"));
    EXPECT_FALSE(fs::exists(DataDir() / "data.db-shm"));
    // data.db alone holds everything (read without the log), and stays in write-ahead mode.
    std::string header = ReadText(save).substr(18, 2);
    // Bytes 18 and 19 of an SQLite file hold its write and read format versions, and 2 means
    // write-ahead logging.
    EXPECT_EQ(header, std::string("\2\2", 2)) << "the file's header does not name the write-ahead log";
    EXPECT_EQ(sql("select Score from PlayerData where Stage = 4; select Sound from Config"), "640\n0\n");
}

// A save written before the long-turn hint existed (built here with the sqlite3 tool, the
// statements that version ran): the game opens it, adds the column with the hint not shown, keeps
// every setting and result, and stores the mark where the tool reads it back.
TEST_F(CoreDatabase, ASaveFromBeforeTheLongTurnHintGainsItsMarkUnset) {
    const fs::path save = DataDir() / "data.db";
    fs::create_directories(DataDir());
    auto sql = [&](const std::string& statement) {
        ProcessResult r = RunProcess({"sqlite3", "-batch", "-noheader", save.string(), statement});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    };
    sql("CREATE TABLE \"PlayerData\"(\"Id\" integer primary key autoincrement not null, \"GameMode\" "
        "integer, "
        "\"Stage\" integer, \"Score\" integer, \"Best\" integer, \"Stars\" integer);"
        "CREATE TABLE \"Config\"(\"Sound\" integer, \"DataBaseVersion\" varchar, \"LastStageOneBall\" "
        "integer, "
        "\"LastStageMultiThrow\" integer, \"ColourBlindMarks\" integer);"
        "CREATE TABLE \"AppVersion\"(\"Id\" integer primary key autoincrement not null, \"Code\" varchar, "
        "\"Info\" varchar, \"Done\" integer);"
        "INSERT INTO Config VALUES(0, '1.0', 12, 3, 1);"
        "INSERT INTO PlayerData(GameMode, Stage, Score, Best, Stars) VALUES(0, 4, 640, 0, 2);");
    // Confirms that the column really is absent at first; otherwise the rest would pass without
    // any upgrade taking place.
    ASSERT_EQ(sql("select count(*) from pragma_table_info('Config') where name = 'LongTurnHintShown'"),
              "0\n");

    Core& core = Core::Instance();
    EXPECT_FALSE(core.GetLongTurnHintShown());
    EXPECT_FALSE(core.GetSound());
    EXPECT_TRUE(core.GetColourBlindMarks());
    core.SetGameStages(GameModeType::OneBall);
    // The stored 12 comes back unchanged although the fixture has only five OneBall stages, so
    // this getter does not limit it to the stage count.
    EXPECT_EQ(core.GetLastStagePlayed(), 12);
    ASSERT_EQ(core.GetPlayerAllData().size(), 1u);
    EXPECT_EQ(core.GetPlayerAllData()[0].Score, 640);
    EXPECT_EQ(sql("select LongTurnHintShown is null, Sound from Config"), "1|0\n")
        << "the added column holds no value, which reads as not shown";
    EXPECT_EQ(core.SetLongTurnHintShown(true), 1);
    Core::ResetInstance();
    // Only the mark has changed: sound off, stage 12 and the colour-blind marks are as the old
    // file had them. The last line then starts Core afresh to read the mark from disk.
    EXPECT_EQ(sql("select LongTurnHintShown, Sound, LastStageOneBall, ColourBlindMarks from Config"),
              "1|0|12|1\n");
    EXPECT_EQ(sql("select count(*) from Config"), "1\n");
    EXPECT_TRUE(Core::Instance().GetLongTurnHintShown());
}
