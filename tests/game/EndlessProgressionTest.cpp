// EndlessProgressionTest.cpp — the endless mode's rows far into a game, in the real play scene:
// past the 599th row every row draws a random level from the shared source before the generator
// makes its own draws; items 9 and 17 first come at level 45.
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

TEST_F(EndlessScene, From600RowsOnEachRowDrawsItsLevelBeforeTheGeneratorDraws) {
    GameControl& gc = OpenPlay(Mode::OneStream);
    DrawRowsUntil(gc, 598);
    std::set<int> levels;
    for (int row = 599; row <= 640; ++row) {
        const Random before = Random::Shared();
        const size_t count = gc.ListScrollBrick().size();
        gc.DrawNextRow();
        ASSERT_EQ(gc.RandomRowCounter(), row);
        const std::vector<int> drawn = NewRowHits(gc, count);

        // The same draws by hand: the level first (only past the last level), then the row.
        const Random after = Random::Shared();
        Random::Shared() = before;
        const int level = row / 10 > 59 ? Random::Shared().Range(0, EndlessTuning::Levels) : 59;
        EXPECT_EQ(drawn, RowHits(GenerateAt(level))) << "row " << row << ", level " << level;
        levels.insert(level);
        Random::Shared() = after;
    }
    EXPECT_GT(levels.size(), 10u) << "a fresh level for every row";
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
