#include "menu/StageGrid.h"

#include <cstddef>

std::vector<int> StageOrder(int stageCount) {
    std::vector<int> order;
    for (int r = 0; ItemsPerRow * r < stageCount; ++r)
        for (int i = 0; i < ItemsPerRow; ++i)
            order.push_back(r % 2 == 0 ? ItemsPerRow * r + i : ItemsPerRow * r + (ItemsPerRow - 1 - i));
    return order;
}

int FirstMisnamedCell(int stageCount) {
    const std::vector<int> order = StageOrder(stageCount);
    for (int c = 0; c < stageCount; ++c)
        if (order[std::size_t(c)] >= stageCount) return c;
    return -1;
}

int PathPiece(int c, int n) {
    const int p = c % ItemsPerRow + 1;
    const int r = c / ItemsPerRow;
    if (r % 2 == 0) {
        if (p == 1) return c == 0 ? 0 : 6;
        // The last stage ends the path from the left wherever it stands in its row.
        if (c == n - 1) return 2;
        if (p < ItemsPerRow) return 1;
        return 3;
    }
    if (p == 1) return c < n - 6 ? 4 : 0;
    if (p < ItemsPerRow) return 1;
    return 5;
}

float InitialScrollOffset(float height, int stageCount, int lastStage) {
    const int r = stageCount / ItemsPerRow - LastPageTotalRows;
    const int l = lastStage / ItemsPerRow;
    if (l > r) return 0;
    if (r == 0) return height;  // l is 0 here: the first row is not complete yet
    return height - (height / float(r)) * float(l);
}
