// EndlessTuning.cpp — the endless mode's item table by level and the level of a row count.
#include "board/EndlessTuning.h"

#include <algorithm>
#include <utility>

#include "platform/Random.h"

namespace EndlessTuning {

const std::vector<std::vector<int32_t>>& RandomItem() {
    static const std::vector<std::vector<int32_t>> table = [] {
        // (last level of the range, allowed item ids) in level order.
        const std::vector<std::pair<int, std::vector<int32_t>>> ranges = {
            {4, {1, 5, 6, 10, 11, 12, 14, 15}},
            {9, {1, 2, 5, 6, 10, 11, 12, 14, 15}},
            {14, {1, 2, 5, 6, 10, 11, 12, 14, 15, 16}},
            {19, {1, 2, 5, 6, 7, 10, 11, 12, 14, 15, 16}},
            {24, {1, 2, 3, 5, 6, 10, 11, 12, 14, 15, 16}},
            {34, {1, 2, 3, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16}},
            {39, {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16}},
            {44, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16}},
            {59, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        };
        std::vector<std::vector<int32_t>> t;
        // The size of t is the next level to fill, so each range continues where the previous one
        // stopped: the first fills 0..4, the second 5..9. The last bound, 59, gives one entry per
        // level.
        for (const auto& [last, ids] : ranges)
            while (int(t.size()) <= last) t.push_back(ids);
        return t;
    }();
    return table;
}

int Level(int rowCounter) {
    int i = rowCounter / RowsPerLevel;
    // Row 599 still gives level 59; row 600 gives 60 and is replaced by a draw. Each call draws
    // anew, so two calls with the same late row count can differ.
    if (i > Levels - 1) i = Engine::Random::Shared().Range(0, Levels);
    return std::max(i, 0);
}

RowRules RulesAt(int level) {
    // The clamp keeps every table index in range: level 75 reads the rules of 59, and −1 those of
    // 0.
    const size_t i = size_t(std::clamp(level, 0, Levels - 1));
    return {MaxItemsRow[i],    RowHit[i][0],      RowHit[i][1],
            NumberBrick[i][0], NumberBrick[i][1], &RandomItem()[i]};
}

}  // namespace EndlessTuning
