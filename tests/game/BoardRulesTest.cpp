// BoardRulesTest.cpp — the play controller's rules on their own, without a scene: the ball
// counters, the stage score and stars, the mini map's grids and placement, the endless tables and
// the item table they all draw ids from.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "GameCore/ItemTable.h"
#include "GameCore/PlayLayout.h"
#include "board/BallCounters.h"
#include "board/EndlessTuning.h"
#include "board/MiniMapState.h"
#include "board/StarProgress.h"
#include "platform/Random.h"

using Mode = GameCore::GameModeType;

namespace {

// ==== ball counters =========================================================================

TEST(BoardBallCounters, MaxBallsIsCappedAtTheLimit) {
    struct Case {
        int value, stored;
    };
    // 998 and 999 pass through unchanged and 1000 is the first value cut, which pins the limit as
    // inclusive.
    for (const Case& c : {Case{1, 1}, Case{998, 998}, Case{999, 999}, Case{1000, 999}, Case{40000, 999}}) {
        SCOPED_TRACE(c.value);
        BallCounters b;
        b.SetMaxBalls(c.value);
        EXPECT_EQ(b.MaxBalls(), c.stored);
    }
}

TEST(BoardBallCounters, StoreNeverBelowZeroAndReturnsNeverPastMaxBalls) {
    BallCounters b;
    b.SetMode(Mode::OneStream);
    // Reset fills the store from the mode's own maximum, so SetMode has to come first; OneStream
    // gives 40.
    b.Reset();
    EXPECT_EQ(b.Stored(), 40);
    EXPECT_TRUE(b.AllHome());
    b.SetStored(-3);
    EXPECT_EQ(b.Stored(), 0);
    // The result tells the caller whether the turn's balls are all back: 39 of 40 is one short,
    // while 55 is first clamped to 40 and then counts as complete.
    EXPECT_FALSE(b.SetReturned(39));
    EXPECT_EQ(b.Returned(), 39);
    EXPECT_TRUE(b.SetReturned(55)) << "every ball is back";
    EXPECT_EQ(b.Returned(), 40);
}

TEST(BoardBallCounters, ModesKeepTheirOwnTables) {
    struct Case {
        Mode mode;
        int maxBalls;
        float speed, interval;
    };
    for (const Case& c : {Case{Mode::OneBall, 1, 8, 0.2f}, Case{Mode::OneStream, 40, 10, 0.05f},
                          Case{Mode::MultiStream, 30, 8, 0.1f}}) {
        SCOPED_TRACE(int(c.mode));
        BallCounters b;
        // MultiStream is raised to 77 before the switch to the mode under test. The MultiStream
        // case must still read 77 after selecting the same mode again, and the other two must read
        // their untouched 1 and 40.
        b.SetMode(Mode::MultiStream);
        b.SetMaxBalls(77);  // another mode's change stays in that mode
        b.SetMode(c.mode);
        EXPECT_EQ(b.MaxBalls(), c.mode == Mode::MultiStream ? 77 : c.maxBalls);
        EXPECT_FLOAT_EQ(b.BallSpeed(), c.speed);
        EXPECT_FLOAT_EQ(b.ThrowInterval(), c.interval);
    }
}

TEST(BoardBallCounters, RewardBallsCountDownThenTheTurnRestoresTheStartingBalls) {
    BallCounters b;
    b.SetMode(Mode::MultiStream);
    b.SetMaxBalls(45);  // 30 + 15 rewarded balls
    // The reward counter is the number of launches that still use a reward ball. Reset then loads
    // the store with 45, so the first launch is the step from 45 to 44.
    b.SetReward(2);
    b.Reset();
    EXPECT_FALSE(b.SetStored(44)) << "one reward ball left";
    EXPECT_EQ(b.Reward(), 1);
    // True comes back only on the launch that uses up the last reward ball, so a caller can react
    // to it exactly once; the launches before and after it return false.
    EXPECT_TRUE(b.SetStored(43)) << "the last reward ball ends the reward look";
    EXPECT_EQ(b.Reward(), BallCounters::RewardSpent);
    EXPECT_FALSE(b.SetStored(42)) << "a spent reward counts nothing more";
    b.SetExtra(3);
    b.CloseTurn();
    // 30 + 3 = 33, not 45 + 3 = 48: the 15 rewarded balls last for one turn, while collected extra
    // balls are kept.
    EXPECT_EQ(b.MaxBalls(), 33) << "the starting 30 plus this turn's extra balls";
    EXPECT_EQ(b.Reward(), 0);
    EXPECT_EQ(b.Extra(), 0);
}

TEST(BoardBallCounters, CloseTurnAddsExtraBallsUpToTheLimit) {
    BallCounters b;
    b.SetMode(Mode::OneStream);
    // No reward is set here, so the raised maximum is itself the base for the next turn: 990 + 25
    // = 1015, cut to 999.
    b.SetMaxBalls(990);
    b.SetExtra(25);
    b.CloseTurn();
    EXPECT_EQ(b.MaxBalls(), BallCounters::MaxBallLimit);
}

TEST(BoardBallCounters, CounterTextCountsTheStoreInMultiStreamAndEveryBallElsewhere) {
    struct Case {
        Mode mode;
        int extra;
        const char* text;
    };
    for (const Case& c : {Case{Mode::MultiStream, 0, "x25"}, Case{Mode::MultiStream, 2, "x25 +2"},
                          Case{Mode::OneStream, 0, "x30"}, Case{Mode::OneBall, 4, "x30 +4"}}) {
        SCOPED_TRACE(c.text);
        BallCounters b;
        b.SetMode(c.mode);
        // Returns are clamped to MaxBalls and OneBall starts with 1, so without this raise its 5
        // returned balls would count as 1. It follows SetMode because each mode has its own
        // maximum. The text is then 25 for MultiStream and 25 + 5 = 30 for the others.
        b.SetMaxBalls(40);
        b.SetStored(25);
        b.SetReturned(5);
        b.SetExtra(c.extra);
        EXPECT_EQ(b.CounterText(), c.text);
    }
}

TEST(BoardBallCounters, RecallCountsEveryBallLaunchedAndBack) {
    BallCounters b;
    b.SetMode(Mode::MultiStream);
    b.Reset();
    b.SetStored(12);
    b.SetReturned(3);
    EXPECT_FALSE(b.AllHome());
    // 12 balls are stored and 3 are back, so 15 are still out. The recall treats stored and flying
    // balls alike: the store drops to 0 and returns jump to the full 30, the same state a turn
    // reaches when its last ball comes home.
    b.RecallAll();
    EXPECT_EQ(b.Stored(), 0);
    EXPECT_EQ(b.Returned(), 30);
    b.Reset();
    EXPECT_TRUE(b.AllHome());
}

// ==== stage score and stars =================================================================

GameCore::StarScore Thresholds(float s1, float s2) {
    // Score2 is counted on top of Score1, not from zero: Thresholds(100, 200) puts the second star
    // at 100 and the third at 300.
    GameCore::StarScore t;
    t.Score1 = s1;
    t.Score2 = s2;
    return t;
}

TEST(BoardStarProgress, TheKthBrickOfATurnIsWorthTenTimesK) {
    StarProgress p;
    p.StartStage(std::nullopt);
    for (int k = 1; k <= 4; ++k) {
        const StarProgress::Step step = p.AddHit();
        EXPECT_EQ(step.clipCount, 0) << "no thresholds: no bar moves";
        EXPECT_FLOAT_EQ(p.ScoreHit(), 10.f * float(k));
    }
    EXPECT_FLOAT_EQ(p.ScoreStage(), 100);
    // Only the per-hit step restarts here; the stage score carries on, so the next hit takes it
    // from 100 to 110.
    p.EndTurn();
    p.AddHit();
    EXPECT_FLOAT_EQ(p.ScoreHit(), 10);
    EXPECT_FLOAT_EQ(p.ScoreStage(), 110);
}

TEST(BoardStarProgress, BarsFillAndEachStarIsEarnedOnce) {
    StarProgress p;
    p.StartStage(Thresholds(100, 200));
    std::vector<int> earned;
    // Latest clip per bar, indexed by star number; -1 marks a bar that no step has moved. A clip
    // is the part still to fill, so it falls from 1 to 0 as the score grows.
    std::vector<std::pair<int, float>> lastClip(3, {-1, -1});
    auto hit = [&] {
        const StarProgress::Step s = p.AddHit();
        // Only the first clipCount and earnedCount entries of a step are meaningful, so the loops
        // stop there.
        for (int i = 0; i < s.clipCount; ++i) lastClip[size_t(s.clips[size_t(i)].first)] = s.clips[size_t(i)];
        for (int i = 0; i < s.earnedCount; ++i) earned.push_back(s.earned[size_t(i)]);
    };
    hit();  // 10 of 100
    // 1 - 10/100 = 0.9.
    EXPECT_FLOAT_EQ(lastClip[1].second, 0.9f);
    hit();
    hit();  // 60
    EXPECT_FLOAT_EQ(lastClip[1].second, 0.4f);
    EXPECT_TRUE(earned.empty());
    hit();  // 100: the second star, and the third bar starts
    EXPECT_EQ(earned, std::vector<int>{1});
    EXPECT_FLOAT_EQ(lastClip[1].second, 0);
    EXPECT_FLOAT_EQ(lastClip[2].second, 1);
    hit();  // 150
    // The third bar measures only the points past the first threshold: 1 - (150 - 100)/200 = 0.75.
    EXPECT_FLOAT_EQ(lastClip[2].second, 0.75f);
    EXPECT_EQ(earned, std::vector<int>{1}) << "once";
    for (int i = 0; i < 3; ++i) hit();  // 150 + 60 + 70 + 80 = 360 ≥ 300
    EXPECT_EQ(earned, (std::vector<int>{1, 2}));
    // At 360 the formula would give 1 - 260/200 = -0.3; the clip stops at 0.
    EXPECT_FLOAT_EQ(lastClip[2].second, 0);
    hit();
    EXPECT_EQ(earned, (std::vector<int>{1, 2})) << "nothing after the third star";
}

TEST(BoardStarProgress, OneHitOverBothThresholdsEarnsBothStars) {
    StarProgress p;
    p.StartStage(Thresholds(3, 4));
    // A single step has to be able to report two stars, in rising order, because one hit can pass
    // 3 and 7 together.
    const StarProgress::Step s = p.AddHit();  // 10 ≥ 3 + 4
    ASSERT_EQ(s.earnedCount, 2);
    EXPECT_EQ(s.earned[0], 1);
    EXPECT_EQ(s.earned[1], 2);
    p.CountStar();  // the opening star
    p.CountStar();
    p.CountStar();
    EXPECT_EQ(p.StarCount(), 3);
    p.StartStage(Thresholds(3, 4));
    EXPECT_EQ(p.StarCount(), 0) << "a new stage starts without stars";
    EXPECT_FLOAT_EQ(p.ScoreStage(), 0);
}

// ==== mini map ==============================================================================

TEST(BoardMiniMapState, KeepsItsOwnCopyOfTheStageGrids) {
    // A grid of 12 columns and 3 rows: valid cells are rows 0 to 2 and columns 0 to 11.
    GameCore::Stage stage(1, 12, 3, 0, 0, 0);
    stage.brick(2, 4) = 7;
    stage.item(1, 5) = 13;
    MiniMapState map;
    map.Load(&stage);
    // The last argument picks the grid: true clears a brick cell, false an item cell.
    map.Erase(2, 4, true);
    EXPECT_EQ(map.Bricks()(2, 4), 0);
    EXPECT_EQ(stage.brick(2, 4), 7) << "the stage itself keeps its cell";
    EXPECT_EQ(map.Items()(1, 5), 13);
    map.Erase(1, 5, false);
    EXPECT_EQ(map.Items()(1, 5), 0);
    // One cell just outside each edge; row 3 and column 12 are the first past the end.
    for (auto [r, c] : {std::pair{-1, 0}, {3, 0}, {0, 12}, {0, -1}}) map.Erase(r, c, true);  // ignored
    // A null stage is accepted and leaves empty grids, not those of the previous stage.
    map.Load(nullptr);
    EXPECT_EQ(map.Bricks().Rows(), 0);
}

TEST(BoardMiniMapState, ShowsTheRowsNearTheBoardAndPlacesCellsOneCellApart) {
    namespace M = GamePlayLayout::MiniMap;
    GameCore::Stage tall(1, 12, 20, 0, 0, 0), small(1, 12, 15, 0, 0, 0);
    MiniMapState map;
    map.Load(&tall);
    // The argument is the number of rows scrolled so far. With 20 rows the results follow 20 - 15
    // - scrolled: 5 at the start, 2 after three rows, and 0 instead of -5 after ten.
    EXPECT_EQ(map.FirstRowShown(0), 5);
    EXPECT_EQ(map.FirstRowShown(3), 2);
    EXPECT_EQ(map.FirstRowShown(10), 0);
    const float cell = 0.2f;
    // Row 19 is the last row of the stage and forms the bottom line of the map, so smaller row
    // numbers lie higher: row 18 is one cell up, and column 3 is three cells to the right.
    const Engine::Vec2 bottomLeft = map.CellPosition(19, 0, 0, cell);
    EXPECT_FLOAT_EQ(bottomLeft.x, M::LeftX);
    EXPECT_FLOAT_EQ(bottomLeft.y, M::BaseRows * cell + M::BaseY);
    EXPECT_NEAR(map.CellPosition(18, 3, 0, cell).y - bottomLeft.y, cell, 1e-5f);
    EXPECT_NEAR(map.CellPosition(18, 3, 0, cell).x - bottomLeft.x, 3 * cell, 1e-5f);
    EXPECT_NEAR(map.CellPosition(19, 0, 2, cell).y, bottomLeft.y - 2 * cell, 1e-5f)
        << "scrolled rows move down";
    map.Load(&small);
    EXPECT_EQ(map.FirstRowShown(0), 0) << "a short stage shows whole";
}

// ==== endless tables ========================================================================

TEST(BoardEndlessTuning, LevelsStepEveryTenRowsThenTurnRandom) {
    // The level is rows / 10 rounded down: 9 stays on 0, 355 gives 35, and 599 is the last count
    // that reaches 59 this way.
    for (auto [rows, level] : {std::pair{0, 0}, {9, 0}, {10, 1}, {355, 35}, {599, 59}})
        EXPECT_EQ(EndlessTuning::Level(rows), level);
    // Past 599 the level is drawn from the shared generator, so the seed makes the draws
    // repeatable.
    Engine::Random::Shared().Seed(5);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int level = EndlessTuning::Level(600 + i);
        ASSERT_GE(level, 0);
        ASSERT_LT(level, EndlessTuning::Levels);
        seen.insert(level);
    }
    // More than 20 also rules out a plain wrap-around: these 200 row counts cover only 20 steps of
    // ten, which would give exactly 20 levels.
    EXPECT_GT(seen.size(), 20u) << "past the last level each row draws one";
}

TEST(BoardEndlessTuning, EveryLevelMakesRowsTheGeneratorCanBuild) {
    for (int level = 0; level < EndlessTuning::Levels; ++level) {
        SCOPED_TRACE(level);
        const EndlessTuning::RowRules r = EndlessTuning::RulesAt(level);
        EXPECT_LE(r.hitMin, r.hitMax);
        EXPECT_GE(r.bricksMin, 1);
        // The strict comparison leaves at least one possible brick count even if the upper bound
        // is exclusive, and the next check keeps that bound within the cells of a row.
        EXPECT_LT(r.bricksMin, r.bricksBound);
        EXPECT_LE(r.bricksBound, GamePlayLayout::Columns);
        EXPECT_GE(r.maxItems, 0);
        ASSERT_NE(r.items, nullptr);
        EXPECT_FALSE(r.items->empty());
        for (int id : *r.items) EXPECT_TRUE(GameCore::IsItemId(id)) << id;
        EXPECT_GT(EndlessTuning::ExtraBallAd[size_t(level)], 0);
    }
    // Levels outside the table are clamped to its ends: -4 reads level 0 and 1000 reads level 59.
    EXPECT_EQ(EndlessTuning::RulesAt(-4).hitMin, EndlessTuning::RulesAt(0).hitMin);
    EXPECT_EQ(EndlessTuning::RulesAt(1000).hitMax, EndlessTuning::RulesAt(59).hitMax);
}

// ==== item table ============================================================================

TEST(BoardItemTable, EachKindCarriesTheCountsItsPowerUpNeeds) {
    std::set<GameCore::ItemKind> kinds;
    // Item ids start at 1; the lookups after the loop check that 0 and the first id past the end
    // give null.
    for (int id = 1; id <= GameCore::MaxItemId; ++id) {
        SCOPED_TRACE(id);
        const GameCore::ItemRow* row = GameCore::ItemById(id);
        ASSERT_NE(row, nullptr);
        kinds.insert(row->kind);
        const GameCore::ItemBox& box = GameCore::ColliderBoxOf(*row);
        EXPECT_GT(box.width, 0);
        EXPECT_GT(box.height, 0);
        switch (row->kind) {
            case GameCore::ItemKind::ExtraBall:
            case GameCore::ItemKind::PowerBall:
                EXPECT_GE(row->numBalls, 1);
                EXPECT_LE(row->numBalls, 5);
                break;
            case GameCore::ItemKind::LaserBeam:
                EXPECT_GT(row->laserBeamCount, 0);
                EXPECT_NE(row->orientation, GameCore::ItemOrientationBits::None);
                break;
            default:
                // Kinds that use neither balls nor beams must leave these fields neutral, so a
                // stray value in the table shows up here.
                EXPECT_EQ(row->numBalls, 0);
                EXPECT_EQ(row->orientation, GameCore::ItemOrientationBits::None);
        }
    }
    // The set drops duplicates, since several ids can share a kind; its size matches the kind
    // count only if no kind lacks an id.
    EXPECT_EQ(int(kinds.size()), GameCore::ItemKindCount) << "every kind has an id";
    EXPECT_EQ(GameCore::ItemById(0), nullptr);
    EXPECT_EQ(GameCore::ItemById(GameCore::MaxItemId + 1), nullptr);
}

}  // namespace
