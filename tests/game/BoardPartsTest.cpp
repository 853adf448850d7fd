// BoardPartsTest.cpp — the parts of the play controller that need no scene, each on its own: the
// play speed, the long-turn hint, the board's cell geometry, the end-of-stage result and its prize
// stars, the rewarded offer's amount, and the stage records against a real player database.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "GameCore/PlayLayout.h"
#include "GameCore/SavedGame.h"
#include "board/BoardGeometry.h"
#include "board/LongTurnHint.h"
#include "board/RewardOffer.h"
#include "board/StageRecords.h"
#include "board/StageResult.h"
#include "board/TurnSpeed.h"
#include "platform/Log.h"

using Mode = GameCore::GameModeType;
using GameCore::PlayerData;

namespace {

// ==== play speed ============================================================================

TEST(BoardTurnSpeed, IsOfferedAfterThreeSecondsOfFlightAndStepsOneTwoFourOne) {
    TurnSpeed s;
    float scale = 1;
    scale = s.Step(scale);
    EXPECT_EQ(s.Speed(), 1) << "nothing before the offer";
    for (int i = 0; i < 11; ++i) scale = s.Update(false, true, 0.25f, scale);
    EXPECT_FALSE(s.Offered()) << "2.75 s flown";
    scale = s.Update(false, true, 0.25f, scale);
    ASSERT_TRUE(s.Offered());
    for (int expected : {2, 4, 1, 2}) {
        scale = s.Step(scale);
        EXPECT_EQ(s.Speed(), expected);
        EXPECT_EQ(scale, float(expected));
    }
}

// The choice outlives panels and turns (x1 while they hold or between turns, the choice again at
// the next launch, offered at once); a recall or a new stage (Reset) brings it back to x1.
TEST(BoardTurnSpeed, TheChosenSpeedStaysForTheStageAndARecallEndsIt) {
    struct Case {
        const char* what;
        bool held, flying;
        float scaleIn;
        float scaleOut;  // while it lasts
        bool reset;      // then a recall or a new stage
        int nextLaunch;  // the time scale once balls fly again
    };
    for (const Case& c : {Case{"a panel stopped time", true, true, 0, 0, false, 2},
                          Case{"a panel that left time running", true, true, 2, 1, false, 2},
                          Case{"the last ball is home", false, false, 2, 1, false, 2},
                          Case{"a recall", false, false, 2, 1, true, 1}}) {
        SCOPED_TRACE(c.what);
        TurnSpeed s;
        float scale = 1;
        for (int i = 0; i < 200; ++i) scale = s.Update(false, true, 0.02f, scale);
        scale = s.Step(scale);
        ASSERT_EQ(s.Speed(), 2);
        EXPECT_EQ(s.Update(c.held, c.flying, 0.02f, c.scaleIn), c.scaleOut);
        EXPECT_FALSE(s.Offered());
        if (c.reset) {
            EXPECT_EQ(s.Reset(1), 1.f);
        }
        // The next frame with balls in the air (the same turn or the next one's launch).
        EXPECT_EQ(s.Update(false, true, 0.f, 1), float(c.nextLaunch));
        EXPECT_EQ(s.Speed(), c.nextLaunch);
        EXPECT_EQ(s.Offered(), c.nextLaunch > 1) << "a chosen speed shows its button from the launch";
    }
    // The end of a turn keeps the choice; the aim runs at x1.
    TurnSpeed s;
    float scale = 1;
    for (int i = 0; i < 200; ++i) scale = s.Update(false, true, 0.02f, scale);
    scale = s.Step(s.Step(scale));
    ASSERT_EQ(scale, 4.f);
    EXPECT_EQ(s.EndTurn(scale), 1.f);
    EXPECT_EQ(s.Chosen(), 4);
}

// Over an emptied board the balls come home at x4 whatever was chosen, with no button to step;
// the end of that turn takes the homecoming away and leaves the choice.
TEST(BoardTurnSpeed, HomecomingFliesAtFourWithoutAnOfferUntilTheTurnEnds) {
    for (int chosen : {1, 2, 4}) {
        SCOPED_TRACE(chosen);
        TurnSpeed s;
        float scale = 1;
        for (int i = 0; i < 200; ++i) scale = s.Update(false, true, 0.02f, scale);
        while (s.Speed() != chosen) scale = s.Step(scale);
        s.StartHomecoming();
        scale = s.Update(false, true, 0.02f, scale);
        EXPECT_EQ(scale, 4.f);
        EXPECT_EQ(s.Speed(), 4);
        EXPECT_FALSE(s.Offered());
        EXPECT_EQ(s.Step(scale), 4.f) << "nothing to choose";
        EXPECT_EQ(s.Update(true, true, 0.02f, scale), 1.f) << "a panel still holds at x1";
        EXPECT_EQ(s.Update(false, true, 0.02f, 1), 4.f);
        EXPECT_EQ(s.EndTurn(4), 1.f);
        EXPECT_FALSE(s.Homecoming());
        EXPECT_EQ(s.Chosen(), chosen);
    }
}

// The long-turn hint: ten seconds of a turn in the air, not counting a panel's time; a recall or
// the end of the turn starts the count again; shown once, never when the save says it was.
TEST(BoardLongTurnHint, ShowsOnceAfterTenSecondsOfOneTurn) {
    const float dt = 0.5f;
    auto run = [&](LongTurnHint& h, bool recallable, bool held, float seconds) {
        int appeared = 0;
        for (float t = 0; t < seconds - 1e-4f; t += dt) appeared += h.Update(recallable, held, dt);
        return appeared;
    };
    LongTurnHint h;
    EXPECT_EQ(run(h, true, false, 8), 0);
    EXPECT_EQ(run(h, false, false, 1), 0) << "the turn ended";
    EXPECT_EQ(run(h, true, false, 9.5f), 0) << "a new turn counts from nothing";
    EXPECT_EQ(run(h, true, true, 30), 0) << "a panel's time does not count";
    EXPECT_FALSE(h.Showing());
    EXPECT_EQ(run(h, true, false, 0.5f), 1) << "ten seconds of this turn";
    EXPECT_TRUE(h.Showing());
    EXPECT_TRUE(h.Done());
    EXPECT_EQ(run(h, true, true, 1), 0);
    EXPECT_FALSE(h.Showing()) << "hidden under a panel";
    EXPECT_EQ(run(h, true, false, LongTurnHint::ShowSeconds - 0.5f), 0);
    EXPECT_TRUE(h.Showing());
    EXPECT_EQ(run(h, true, false, 0.5f), 0);
    EXPECT_FALSE(h.Showing()) << "gone after its seconds";
    EXPECT_EQ(run(h, false, false, 1) + run(h, true, false, 60), 0) << "once";
    LongTurnHint before(true);
    EXPECT_EQ(run(before, true, false, 60), 0) << "the save says it was shown";
    EXPECT_FALSE(before.Showing());
}

// ==== cell geometry =========================================================================

TEST(BoardGeometryCells, EveryCellCentreIsItsOwnCellAndAMovingPieceCountsWhereItGoes) {
    BoardGeometry g;
    g.SetFloorPosition(GamePlayLayout::FloorHeight);
    for (int slot = 0; slot <= GameCore::SavedGameState::MaxSlot; ++slot)
        for (int col = 0; col < GamePlayLayout::Columns; ++col) {
            int32_t s = -1, c = -1;
            ASSERT_TRUE(g.CellOf(g.CellCentre(slot, col), false, s, c));
            EXPECT_EQ(s, slot);
            EXPECT_EQ(c, col);
        }
    // The play layout's own numbers: the default geometry is the built scene's.
    EXPECT_FLOAT_EQ(g.SlotY(3), GamePlayLayout::SlotY(3));
    EXPECT_FLOAT_EQ(g.CellCentre(0, 11).x, GamePlayLayout::ColumnX(11));

    int32_t s = -1, c = -1;
    Engine::Vec3 between = g.CellCentre(5, 2);
    between.y -= 0.3f * g.BrickHeight();  // on its way from slot 5 down to slot 4
    ASSERT_TRUE(g.CellOf(between, true, s, c));
    EXPECT_EQ(s, 4);
    ASSERT_TRUE(g.CellOf(g.CellCentre(5, 2), true, s, c));
    EXPECT_EQ(s, 4) << "a scroll that has just begun still counts at the slot it moves to";

    EXPECT_FALSE(g.CellOf(g.CellCentre(-1, 0), false, s, c)) << "below the end line";
    EXPECT_FALSE(g.CellOf(g.CellCentre(GameCore::SavedGameState::MaxSlot + 1, 0), false, s, c));
    EXPECT_FALSE(g.CellOf(g.CellCentre(0, GamePlayLayout::Columns), false, s, c));
}

// ==== result and prize stars ================================================================

TEST(BoardStageResult, TheMessageShowsOncePerStageWithItsFirstOutcome) {
    StageResult r;
    EXPECT_TRUE(r.Open(false));
    EXPECT_FALSE(r.Open(true)) << "a later win does not replace the loss";
    EXPECT_FALSE(r.Success());
    r.NewStage();
    EXPECT_FALSE(r.Shown());
    EXPECT_TRUE(r.Open(true));
    EXPECT_TRUE(r.Success());
}

TEST(BoardStageResult, NewStarsSpinInAfterTheStillOnesAndNeverPastTheThird) {
    struct Case {
        int still, spin;
        std::vector<int> positions;  // where each spinning star lands
    };
    for (const Case& c : {Case{0, 3, {0, 1, 2}}, Case{1, 2, {1, 2}}, Case{2, 1, {2}}, Case{3, 1, {}}}) {
        SCOPED_TRACE(std::to_string(c.still) + " still, " + std::to_string(c.spin) + " to spin");
        StageResult r;
        r.ResetPrizes();
        for (int i = 0; i < c.still; ++i) EXPECT_EQ(r.PlaceStill(), i);
        r.SetPrizesToSpin(c.spin);
        std::vector<int> landed;
        // The first spins at once; each spin's end asks for the next while any remain.
        if (auto p = r.NextSpin()) landed.push_back(*p);
        while (r.PrizesLeft())
            if (auto p = r.NextSpin()) landed.push_back(*p);
        EXPECT_EQ(landed, c.positions);
        EXPECT_FALSE(r.PrizesLeft());
    }
}

TEST(BoardStageResult, TheIdleCheckIsDueEveryTenthOfASecond) {
    StageResult r;
    int due = 0;
    for (int i = 0; i < 60; ++i) due += r.IdleCheckDue(0.02f);  // 1.2 s of fixed steps
    EXPECT_EQ(due, 10) << "every sixth step passes 0.1 s";
}

// ==== reward offer ==========================================================================

TEST(BoardRewardOffer, ShowsOnTwoRollsInFiveAndGrantsByMode) {
    int shown = 0;
    for (int roll = 1; roll <= 5; ++roll) shown += RewardOffer::Shows(roll);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(RewardOffer::Amount(Mode::OneBall, 0), 1);
    EXPECT_EQ(RewardOffer::Amount(Mode::MultiStream, 0), RewardOffer::MultiStreamExtraBallAd);
    EXPECT_EQ(RewardOffer::Amount(Mode::OneStream, 0), 20) << "an endless game starts with 20";
}

// ==== stage records =========================================================================

// The player database in a folder of this test's own, opened by a fresh Core.
class BoardStageRecords : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("bv_records_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        ::setenv("BRICKVOLLEY_DATA_DIR", _dir.c_str(), 1);
        GameCore::Core::ResetInstance();
        GameCore::Core::Instance().SetGameStages(Mode::OneBall);
        Engine::SetLogSink([this](Engine::LogLevel level, std::string_view line) {
            if (level == Engine::LogLevel::Error) _errors.emplace_back(line);
        });
    }
    void TearDown() override {
        Engine::SetLogSink(nullptr);
        GameCore::Core::ResetInstance();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    // Runs SQL on the database from another connection, as another program would.
    void Sql(const char* sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((_dir / "data.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    static PlayerData Result(int stage, int score, int stars) {
        PlayerData r;
        r.GameMode = int32_t(Mode::OneBall);
        r.Stage = stage;
        r.Score = score;
        r.Stars = stars;
        return r;
    }

    std::filesystem::path _dir;
    std::vector<std::string> _errors;
};

TEST_F(BoardStageRecords, KeepsTheBestScoreAndTheMostStarsOfEveryResult) {
    std::vector<PlayerData> unsaved;
    StageRecords records(unsaved);
    ASSERT_TRUE(records.Save(Mode::OneBall, Result(4, 120, 1)));
    ASSERT_TRUE(records.Save(Mode::OneBall, Result(4, 90, 3)));
    const auto rows = StageRecords::Read(4);
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->front().Score, 120);
    EXPECT_EQ(rows->front().Stars, 3);
    EXPECT_TRUE(records.Last()->saved);
    EXPECT_EQ(records.Last()->record.Score, 120) << "the row as it now stands";
    EXPECT_TRUE(_errors.empty());
}

TEST_F(BoardStageRecords, ARefusedResultWaitsAndTheNextSaveWritesItToo) {
    std::vector<PlayerData> unsaved;
    StageRecords records(unsaved);
    ASSERT_TRUE(records.Save(Mode::OneBall, Result(1, 10, 1)));  // the database exists from here
    Sql("create trigger refuse before insert on PlayerData begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(records.Save(Mode::OneBall, Result(2, 70, 2)));
    EXPECT_EQ(records.UnsavedCount(), 1);
    EXPECT_FALSE(records.Last()->saved);
    EXPECT_EQ(records.Last()->record.Score, 70) << "the report shows the result still waiting";
    ASSERT_FALSE(_errors.empty());
    EXPECT_NE(_errors.back().find("the result of OneBall stage 2 (score 70, 2 stars) was not saved"),
              std::string::npos)
        << _errors.back();

    Sql("drop trigger refuse");
    EXPECT_TRUE(records.Save(Mode::OneBall, Result(3, 40, 1)));
    EXPECT_EQ(records.UnsavedCount(), 0);
    const auto two = StageRecords::Read(2);
    ASSERT_TRUE(two && two->size() == 1) << "the waiting result was written with the next one";
    EXPECT_EQ(two->front().Score, 70);
    EXPECT_EQ(records.Last()->record.Stage, 3);
}

}  // namespace
