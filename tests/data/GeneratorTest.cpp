// The endless-mode generator under fixed seeds: draw order, counts, ranges, shaped-brick and item
// rules, and how generated stages reach the OneStream list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "DataTestUtil.h"
#include "platform/Random.h"

using namespace GameCore;
using namespace CoreTest;

namespace {

using CoreGenerator = CoreFixture;

// The two upper limits differ: maxHit can be drawn, maxBrick cannot. The defaults therefore give 1
// to 10 hits and 3 to 7 bricks.
struct Args {
    int minHit = 1, maxHit = 10, minBrick = 3, maxBrick = 8;
    std::vector<int32_t> items{1, 10, 11};
};

// Everything but the hit range, brick range and item list is fixed: square kinds 1 to 10, twelve
// columns, one row. ReplayRow assumes these same constants, so change both together.
Stage NextRow(Core& core, const Args& a) {
    return core.CreateRandomNextRow(1, 10, 12, a.minHit, a.maxHit, 12, 1, a.minBrick, a.maxBrick, a.items);
}

// The same row drawn step by step from a twin source, written from the rules of play: square
// kind, brick count, brick columns, shaped count, (shape, column) pairs, item count, (item,
// column) pairs, hit count, then a divisor per shaped brick when the hit count is 100 or more.
std::array<std::array<int, 12>, 3> ReplayRow(Engine::Random& r, const Args& a, int maxItems) {
    // Row 0 holds bricks, row 1 items and row 2 hits. Cells start at zero, which stands for an
    // empty cell.
    std::array<std::array<int, 12>, 3> out{};
    // A draw is a position in the list of columns still free, not a column number. Erasing keeps
    // the list ascending, so after column 0 is taken, position 0 means column 1.
    std::vector<int> freeCols{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, brickCols;
    // Drawn once per row, so all the square bricks of a row share one kind.
    int k = r.Range(1, 11);
    int n = r.Range(a.minBrick, a.maxBrick);
    for (int i = 0; i < n; ++i) {
        int p = r.Range(0, int(freeCols.size()));
        out[0][size_t(freeCols[size_t(p)])] = k;
        brickCols.push_back(freeCols[size_t(p)]);
        freeCols.erase(freeCols.begin() + p);
    }
    // The upper end is excluded, so at least one brick stays square, and a lone brick is never
    // shaped. The cap of 3 applies after the draw: with 8 bricks, m = 7 still shapes only three.
    int m = r.Range(0, int(brickCols.size()));
    for (int i = 0; i < std::min(m, 3); ++i) {
        int s = r.Range(19, 23);
        int p = r.Range(0, int(brickCols.size()));
        out[0][size_t(brickCols[size_t(p)])] = s;
        // Removing the column keeps a brick from being shaped twice.
        brickCols.erase(brickCols.begin() + p);
    }
    // With fewer free columns than maxItems, even the item count is not drawn. Ten bricks leave
    // two columns, so with maxItems 3 the next value drawn is already the hit count; drawing here
    // anyway would shift all later values.
    if (int(freeCols.size()) >= maxItems) {
        int j = r.Range(0, maxItems + 1);
        for (int i = 0; i < j; ++i) {
            int q = r.Range(0, int(a.items.size()));
            int p = r.Range(0, int(freeCols.size()));
            out[1][size_t(freeCols[size_t(p)])] = a.items[size_t(q)];
            freeCols.erase(freeCols.begin() + p);
        }
    }
    int h = r.Range(a.minHit, a.maxHit + 1);
    // Divisors are drawn in column order after all bricks are placed, not in the order in which
    // the bricks were shaped.
    for (size_t c = 0; c < 12; ++c) {
        // Shaped kinds must be tested first, as they would also pass the square test below. A hit
        // count of 150 becomes 75, 50 or 37 for divisors 2, 3 and 4; below 100 no divisor is
        // drawn.
        if (out[0][c] >= 11)
            out[2][c] = h < 100 ? h : h / r.Range(2, 5);
        else if (out[0][c] >= 1)
            out[2][c] = h;
    }
    return out;
}

}  // namespace

TEST_F(CoreGenerator, DrawsInTheOrderOfTheRules) {
    Core& core = Core::Instance();
    // The second set always has 100 hits or more, so each shaped brick draws a divisor, and its 9
    // to 12 bricks leave 0 to 3 free columns, which takes the item step both ways. The third has
    // exactly one brick, so nothing is shaped.
    for (Args a : {Args{}, Args{120, 180, 9, 13, {2, 3}}, Args{1, 1, 1, 2, {16}}}) {
        for (int maxItems : {0, 1, 3}) {
            for (uint64_t seed = 1; seed <= 40; ++seed) {
                core.MaxRandomItemsRow(maxItems);
                // Core draws from the shared source, the replay from its own twin. Both restart
                // from the same seed for each row, so a mismatch can be traced to a single seed.
                Engine::Random::Shared().Seed(seed);
                Engine::Random twin(seed);
                Stage s = NextRow(core, a);
                auto expected = ReplayRow(twin, a, maxItems);
                for (int c = 0; c < 12; ++c) {
                    ASSERT_EQ(s.brick(0, c), expected[0][size_t(c)]) << "seed " << seed << " col " << c;
                    ASSERT_EQ(s.item(0, c), expected[1][size_t(c)]) << "seed " << seed << " col " << c;
                    ASSERT_EQ(s.hit(0, c), expected[2][size_t(c)]) << "seed " << seed << " col " << c;
                }
                // Both sources are at the same point: the generator drew exactly as many values.
                ASSERT_EQ(Engine::Random::Shared().NextUInt(), twin.NextUInt()) << "seed " << seed;
            }
        }
    }
}

TEST_F(CoreGenerator, RowRulesHoldForManySeeds) {
    Core& core = Core::Instance();
    struct Case {
        Args args;
        int maxItems;
        int exactBricks;  // -1: any count in [minBrick, maxBrick)
    };
    const std::vector<Case> cases = {
        {Args{1, 10, 5, 5}, 1, 5},  // minBrick = maxBrick: exactly that many
        {Args{1, 10, 4, 5}, 1, 4},  // maxBrick is never drawn
        {Args{1, 10, 1, 2}, 2, 1},  // one brick: never shaped
        {Args{1, 10, 2, 13}, 1, -1},
        {Args{5, 9, 11, 12}, 2, 11},  // one free column, two items allowed: no item at all
        {Args{1, 10, 3, 9}, 0, -1},   // no items allowed
    };
    for (const Case& c : cases) {
        core.MaxRandomItemsRow(c.maxItems);
        // Seeded once per case, outside the loop, so the 300 rows continue one sequence instead of
        // repeating one row.
        Engine::Random::Shared().Seed(77);
        for (int i = 0; i < 300; ++i) {
            Stage s = NextRow(core, c.args);
            int bricks = 0, shaped = 0, items = 0;
            std::set<int> squareKinds;
            for (int col = 0; col < 12; ++col) {
                int b = s.brick(0, col), it = s.item(0, col), h = s.hit(0, col);
                ASSERT_FALSE(b && it) << "item and brick share column " << col;
                if (b) ++bricks;
                if (b >= 1 && b <= 10) squareKinds.insert(b);
                if (b >= 11) {
                    // Shaped kinds are 19 to 22; 11 to 18 must not appear in a generated row.
                    ASSERT_GE(b, 19);
                    ASSERT_LE(b, 22);
                    ++shaped;
                }
                if (it) {
                    ++items;
                    ASSERT_NE(std::find(c.args.items.begin(), c.args.items.end(), it), c.args.items.end());
                }
                if (b) {
                    // These bounds hold for shaped bricks too only because no case reaches 100
                    // hits, where the count would be divided.
                    ASSERT_GE(h, c.args.minHit);
                    ASSERT_LE(h, c.args.maxHit);
                } else {
                    ASSERT_EQ(h, 0);
                }
            }
            if (c.exactBricks >= 0) {
                ASSERT_EQ(bricks, c.exactBricks);
            } else {
                ASSERT_GE(bricks, c.args.minBrick);
                ASSERT_LT(bricks, c.args.maxBrick);
            }
            ASSERT_LE(shaped, std::min(std::max(bricks - 1, 0), 3));
            ASSERT_LE(squareKinds.size(), 1u);
            ASSERT_LE(items, c.maxItems);
            // Items are all or nothing: 11 bricks leave one column, fewer than the two items
            // allowed, so not even one item is placed.
            if (12 - bricks < c.maxItems) {
                ASSERT_EQ(items, 0);
            }
        }
    }
}

TEST_F(CoreGenerator, HighHitCountsAreDividedForShapedBricksOnly) {
    Core& core = Core::Instance();
    struct Case {
        int hit;
        std::set<int> shapedValues;
    };
    for (const Case& c : {Case{150, {75, 50, 37}}, Case{99, {99}}}) {
        std::set<int> seen;
        Engine::Random::Shared().Seed(5);
        for (int i = 0; i < 200; ++i) {
            // Equal hit limits fix the count, and 12 bricks fill the row. No column is empty, so
            // the else branch below can expect the full count everywhere. 99 is the last value
            // left undivided.
            Stage s = NextRow(core, Args{c.hit, c.hit, 12, 13, {1}});
            for (int col = 0; col < 12; ++col) {
                if (s.brick(0, col) >= 11) {
                    seen.insert(s.hit(0, col));
                } else {
                    ASSERT_EQ(s.hit(0, col), c.hit);
                }
            }
        }
        EXPECT_EQ(seen, c.shapedValues) << c.hit;
    }
}

TEST_F(CoreGenerator, RandomStageReplacesTheEndlessList) {
    Core& core = Core::Instance();
    core.SetGameStages(GameModeType::OneStream);
    Engine::Random::Shared().Seed(11);
    const std::vector<int32_t> items{1, 2};
    core.CreateRandomStage(1, 10, 12, 1, 5, 12, 7, 3, 7, items);
    ASSERT_EQ(core.Stage().size(), 1u);
    // This copy outlives the list entry: the second CreateRandomStage below replaces the list,
    // while the copy still refers to the old grids.
    const Stage first = core.Stage()[0];
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.width, 12);
    EXPECT_EQ(first.height, 7);
    EXPECT_EQ(first.brickId + first.itemId + first.hitId, 0);
    // Row r of the stage is the r-th generated row.
    Engine::Random::Shared().Seed(11);
    for (int r = 0; r < 7; ++r) {
        // The other arguments must equal those of CreateRandomStage, since a different range could
        // change how many values a row draws and shift the rows after it.
        Stage row = core.CreateRandomNextRow(1, 10, 12, 1, 5, 12, 1, 3, 7, items);
        for (int c = 0; c < 12; ++c) ASSERT_EQ(row.brick(0, c), first.brick(r, c));
    }
    core.CreateRandomStage(1, 10, 12, 1, 5, 12, 7, 3, 7, items);
    EXPECT_EQ(core.GetGameModeStagesCount(), 1);
    // The new stage needs cells of its own: copies share their grids, so writing into the old
    // cells would change the stage held in first.
    EXPECT_FALSE(core.Stage()[0].brick.SharesCellsWith(first.brick));
    // A narrower stage takes the left columns of each row.
    Engine::Random::Shared().Seed(11);
    Stage narrow = core.CreateRandomNextRow(1, 10, 12, 1, 5, 4, 1, 3, 7, items);
    EXPECT_EQ(narrow.brick.Cols(), 4);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(narrow.brick(0, c), first.brick(0, c));
}
