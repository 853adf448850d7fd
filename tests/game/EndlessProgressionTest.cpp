// EndlessProgressionTest.cpp — the endless mode's levels at their edges, in the real play scene:
// the 10th row is the first of level 1, from the 600th row on every row uses a random level, a
// row of 10 bricks with 3 items allowed gets none, and items 9 and 17 first come at level 45.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "GameCore/Core.h"
#include "PlaySceneFixture.h"
#include "board/EndlessTuning.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "pieces/BrickControl.h"
#include "platform/Random.h"

using namespace Engine;

namespace {

// The hits of a generated row's bricks, sorted.
std::vector<int> RowHits(const GameCore::Stage& row) {
    std::vector<int> hits;
    for (int c = 0; c < row.width; ++c)
        if (row.brick(0, c) != 0) hits.push_back(row.hit(0, c));
    std::sort(hits.begin(), hits.end());
    return hits;
}

// The row the generator makes with one level's rules, from the shared source as it stands.
GameCore::Stage GenerateAt(int level) {
    const EndlessTuning::RowRules r = EndlessTuning::RulesAt(level);
    GameCore::Core& core = GameCore::Core::Instance();
    core.MaxRandomItemsRow(r.maxItems);
    return core.CreateRandomNextRow(EndlessTuning::FirstSquareBrick, EndlessTuning::LastSquareBrick,
                                    EndlessTuning::BrickCount, r.hitMin, r.hitMax, 12, 1, r.bricksMin,
                                    r.bricksBound, *r.items);
}

class EndlessScene : public PlaySceneFixture {
protected:
    // Draws rows until the counter reads `rows`, clearing the board now and then (the rows all
    // enter at the same slot; only the counter matters here).
    void DrawRowsUntil(GameControl& gc, int rows) {
        while (gc.RandomRowCounter() < rows) {
            gc.DrawNextRow();
            if (gc.RandomRowCounter() % 50 == 0) {
                for (const char* tag : {"brick", "item"})
                    for (GameObject* o : FindGameObjectsWithTag(tag)) Destroy(o);
                Frames(1);
            }
        }
    }
    // Hits of the bricks the last DrawNextRow added, sorted.
    static std::vector<int> NewRowHits(const GameControl& gc, size_t before) {
        std::vector<int> hits;
        const auto& list = gc.ListScrollBrick();
        for (size_t i = before; i < list.size(); ++i)
            if (list[i]) hits.push_back(list[i]->HitCounter());
        std::sort(hits.begin(), hits.end());
        return hits;
    }
};

// Rows 1 to 9 use level 0 like the first stage; the 10th row is the first of level 1 (hits 10 to
// 40, brick bound 4 to 7). Each row is compared with the generator's row at a given level from
// the same state of the shared source.
TEST_F(EndlessScene, TheTenthRowIsTheFirstOfLevelOne) {
    GameControl& gc = OpenPlay(Mode::OneStream);
    const EndlessTuning::RowRules one = EndlessTuning::RulesAt(1);
    EXPECT_EQ(one.hitMin, 10);
    EXPECT_EQ(one.hitMax, 40);
    EXPECT_EQ(one.bricksMin, 4);
    EXPECT_EQ(one.bricksBound, 7);
    struct Case {
        int row, level, otherLevel;
    };
    for (const Case& c : {Case{9, 0, 1}, Case{10, 1, 0}, Case{19, 1, 2}, Case{20, 2, 1}}) {
        DrawRowsUntil(gc, c.row - 1);
        const Random before = Random::Shared();
        const size_t count = gc.ListScrollBrick().size();
        gc.DrawNextRow();
        ASSERT_EQ(gc.RandomRowCounter(), c.row);
        const std::vector<int> drawn = NewRowHits(gc, count);
        const Random after = Random::Shared();
        Random::Shared() = before;
        EXPECT_EQ(drawn, RowHits(GenerateAt(c.level))) << "row " << c.row;
        Random::Shared() = before;
        EXPECT_NE(drawn, RowHits(GenerateAt(c.otherLevel))) << "row " << c.row;
        Random::Shared() = after;
    }
}

// The 599th row still uses level 59 (hits 140 to 150); from the 600th on each row draws a level
// of its own, so rows whose hit count is below 140 come back.
TEST_F(EndlessScene, From600RowsOnEachRowUsesARandomLevel) {
    GameControl& gc = OpenPlay(Mode::OneStream);
    DrawRowsUntil(gc, 598);
    const EndlessTuning::RowRules last = EndlessTuning::RulesAt(EndlessTuning::Levels - 1);
    ASSERT_EQ(last.hitMin, 140);
    {
        const Random before = Random::Shared();
        const size_t count = gc.ListScrollBrick().size();
        gc.DrawNextRow();
        const std::vector<int> drawn = NewRowHits(gc, count);
        const Random after = Random::Shared();
        Random::Shared() = before;
        EXPECT_EQ(drawn, RowHits(GenerateAt(EndlessTuning::Levels - 1))) << "row 599";
        Random::Shared() = after;
    }
    int lowRows = 0, likeLevel59 = 0;
    for (int row = 600; row <= 640; ++row) {
        const Random before = Random::Shared();
        const size_t count = gc.ListScrollBrick().size();
        gc.DrawNextRow();
        ASSERT_EQ(gc.RandomRowCounter(), row);
        const std::vector<int> drawn = NewRowHits(gc, count);
        ASSERT_FALSE(drawn.empty()) << "row " << row;
        EXPECT_GE(drawn.front(), EndlessTuning::RulesAt(0).hitMin / 4) << "row " << row;
        EXPECT_LE(drawn.back(), last.hitMax) << "row " << row;
        if (drawn.back() < last.hitMin) ++lowRows;  // the row's own hit count (square bricks)
        const Random after = Random::Shared();
        Random::Shared() = before;
        if (drawn == RowHits(GenerateAt(EndlessTuning::Levels - 1))) ++likeLevel59;
        Random::Shared() = after;
    }
    EXPECT_GT(lowRows, 20) << "rows of lower levels among the 41";
    EXPECT_LT(likeLevel59, 3) << "a level is drawn before the row's own draws";
}

// With at most 3 items a row and 10 bricks placed only 2 columns stay free: the row gets no item.
// With 2 allowed the same rows do get items.
TEST_F(EndlessScene, TenBricksAndThreeItemsAllowedLeaveTheRowWithoutItems) {
    OpenPlay(Mode::OneStream);
    GameCore::Core& core = GameCore::Core::Instance();
    auto itemsOver = [&](int maxItems) {
        core.MaxRandomItemsRow(maxItems);
        int items = 0;
        for (int i = 0; i < 200; ++i) {
            const GameCore::Stage row = core.CreateRandomNextRow(
                EndlessTuning::FirstSquareBrick, EndlessTuning::LastSquareBrick, EndlessTuning::BrickCount,
                10, 30, 12, 1, 10, 11, *EndlessTuning::RulesAt(30).items);
            int bricks = 0;
            for (int c = 0; c < row.width; ++c) {
                bricks += row.brick(0, c) != 0;
                items += row.item(0, c) != 0;
            }
            EXPECT_EQ(bricks, 10);
        }
        return items;
    };
    EXPECT_EQ(itemsOver(3), 0);
    EXPECT_GT(itemsOver(2), 0);
}

TEST_F(EndlessScene, ItemsNineAndSeventeenFirstComeAtLevel45) {
    OpenPlay(Mode::OneStream);
    auto idsOver = [](int level, int rows) {
        std::set<int> ids;
        for (int i = 0; i < rows; ++i) {
            const GameCore::Stage row = GenerateAt(level);
            for (int c = 0; c < row.width; ++c)
                if (row.item(0, c) != 0) ids.insert(row.item(0, c));
        }
        return ids;
    };
    for (int level = 0; level < 45; ++level) {
        const auto& allowed = GameControl::RandomItem()[size_t(level)];
        EXPECT_EQ(std::count(allowed.begin(), allowed.end(), 9), 0) << "level " << level;
        EXPECT_EQ(std::count(allowed.begin(), allowed.end(), 17), 0) << "level " << level;
    }
    const std::set<int> at44 = idsOver(44, 400), at45 = idsOver(45, 400);
    EXPECT_FALSE(at44.count(9) || at44.count(17));
    EXPECT_TRUE(at45.count(9)) << "item 9 comes at level 45";
    EXPECT_TRUE(at45.count(17)) << "item 17 comes at level 45";
    EXPECT_EQ(EndlessTuning::Level(449), 44);
    EXPECT_EQ(EndlessTuning::Level(450), 45);
}

}  // namespace
