// The stage select's rules: the snaking order, the path pieces that join the cells, the cells a
// short last row would misname, and the starting scroll offset (including R = 0).
#include <gtest/gtest.h>

#include <vector>

#include "menu/MenuSupport.h"
#include "menu/StageGrid.h"

namespace {

TEST(StageGrid, OrderSnakesRowByRowInWholeRows) {
    // A 12-stage set: cells 5 to 9 show stages 10, 9, 8, 7, 6 and cells 10 and 11 stages 11, 12.
    const std::vector<int> order = StageOrder(12);
    ASSERT_EQ(order.size(), 15u);
    const std::vector<int> first12(order.begin(), order.begin() + 12);
    EXPECT_EQ(first12, (std::vector<int>{0, 1, 2, 3, 4, 9, 8, 7, 6, 5, 10, 11}));
    EXPECT_EQ(StageOrder(10), (std::vector<int>{0, 1, 2, 3, 4, 9, 8, 7, 6, 5}));
    EXPECT_TRUE(StageOrder(0).empty());
}

TEST(StageGrid, PathPiecesJoinTheCellsAlongTheSnake) {
    // 0 right, 1 left-right, 2 left, 3 left-up, 4 right-up, 5 left-down, 6 right-down.
    struct Case {
        int stages;
        std::vector<int> pieces;
    };
    const Case cases[] = {
        {10, {0, 1, 1, 1, 3, /* odd row */ 0, 1, 1, 1, 5}},
        {12, {0, 1, 1, 1, 3, 4, 1, 1, 1, 5, 6, 2}},  // the path ends at the last stage
        {15, {0, 1, 1, 1, 3, 4, 1, 1, 1, 5, 6, 1, 1, 1, 2}},
        {3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (int cell = 0; cell < c.stages; ++cell) got.push_back(PathPiece(cell, c.stages));
        EXPECT_EQ(got, c.pieces) << c.stages << " stages";
    }
}

TEST(StageGrid, AShortRightToLeftLastRowIsFound) {
    struct Case {
        int stages, firstBad;
    };
    const Case cases[] = {{10, -1}, {12, -1}, {15, -1}, {7, 5}, {9, 5}, {18, 15}, {20, -1}, {1, -1}};
    for (const Case& c : cases) EXPECT_EQ(FirstMisnamedCell(c.stages), c.firstBad) << c.stages << " stages";
}

TEST(StageGrid, StartingOffsetFollowsCompletedRows) {
    const float h = 6000;
    struct Case {
        int stages, last;
        float offset;
    };
    const Case cases[] = {
        {50, 0, h},          // a new player sees the first row (R = 4)
        {50, 4, h},          // the first row is not complete
        {50, 5, h - h / 4},  // one row complete
        {50, 15, h / 4},     // three rows
        {50, 20, 0},         // L = R: the last six rows are in view
        {50, 49, 0},         // L > R
        {30, 0, h},          // R = 0: no division by zero, the first row stays in view
        {34, 4, h},          //
        {34, 5, 0},          // R = 0 and a row complete: the last rows
        {12, 0, 0},          // R < 0: every row is on the last page
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(InitialScrollOffset(h, c.stages, c.last), c.offset)
            << c.stages << " stages, last " << c.last;
}

TEST(StageGrid, LoadFillsJumpToFullFromNinetyPercent) {
    struct Case {
        float progress, front, back;
    };
    const Case cases[] = {{0, 0, 1}, {0.45f, 0.45f, 0.55f}, {0.89f, 0.89f, 0.11f}, {0.9f, 1, 0}, {1, 1, 0}};
    for (const Case& c : cases) {
        LoadFills f = LoadProgressFills(c.progress);
        EXPECT_FLOAT_EQ(f.front, c.front) << c.progress;
        EXPECT_FLOAT_EQ(f.back, c.back) << c.progress;
    }
}

}  // namespace
