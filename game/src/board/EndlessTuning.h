// EndlessTuning.h — how the endless mode (OneStream) hardens: the progression level of a row
// count and, per level, the rules of a generated row and the balls a rewarded advert grants.
//
// Contract:
//   - Pure tables and functions, no scene: GameControl reads them when it generates rows, and its
//     own table names (_randomRowHit …) refer to these.
//   - Levels run 0..Levels − 1, one per ten generated rows; past the last, each row draws a random
//     level from the shared random source (Level()).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace EndlessTuning {

// Number of progression levels.
inline constexpr int Levels = 60;
// Rows generated per level.
inline constexpr int RowsPerLevel = 10;
// Brick kinds of generated rows: square kinds FirstSquareBrick..LastSquareBrick (one per row) and
// shaped kinds LastSquareBrick + 9 .. LastSquareBrick + BrickCount (19..22).
inline constexpr int FirstSquareBrick = 1;
inline constexpr int LastSquareBrick = 10;
inline constexpr int BrickCount = 12;

namespace Detail {
constexpr std::array<int32_t, Levels> MakeMaxItemsRow() {
    std::array<int32_t, Levels> t{};
    for (int i = 0; i < Levels; ++i) t[std::size_t(i)] = i < 30 ? 2 : 3;
    return t;
}
constexpr std::array<int32_t, Levels> MakeExtraBallAd() {
    // (last level of the range, balls) in level order.
    constexpr int32_t ranges[][2] = {{2, 20},   {7, 30},   {12, 40},  {17, 50},  {22, 60},
                                     {27, 70},  {32, 80},  {37, 90},  {42, 100}, {47, 110},
                                     {52, 120}, {55, 130}, {57, 140}, {59, 150}};
    std::array<int32_t, Levels> t{};
    int level = 0;
    for (const auto& r : ranges)
        for (; level <= r[0]; ++level) t[std::size_t(level)] = r[1];
    return t;
}
}  // namespace Detail

// Per level: most items in a generated row.
inline constexpr std::array<int32_t, Levels> MaxItemsRow = Detail::MakeMaxItemsRow();
// Per level: balls a watched rewarded advert grants.
inline constexpr std::array<int32_t, Levels> ExtraBallAd = Detail::MakeExtraBallAd();
// Per level: (least, most) hits of a row's bricks.
inline constexpr std::array<std::array<int32_t, 2>, Levels> RowHit = {{
    {10, 30},   {10, 40},   {10, 50},   {15, 60},   {15, 70},    // 0-4
    {20, 40},   {20, 50},   {20, 60},   {20, 70},   {20, 80},    // 5-9
    {30, 50},   {30, 60},   {30, 70},   {30, 80},   {30, 90},    // 10-14
    {40, 60},   {40, 70},   {40, 80},   {40, 90},   {40, 100},   // 15-19
    {50, 70},   {50, 80},   {50, 90},   {50, 100},  {50, 110},   // 20-24
    {60, 80},   {60, 90},   {60, 100},  {60, 110},  {60, 120},   // 25-29
    {70, 90},   {70, 100},  {70, 110},  {70, 120},  {70, 130},   // 30-34
    {80, 100},  {80, 110},  {80, 120},  {80, 130},  {80, 140},   // 35-39
    {90, 110},  {90, 120},  {90, 130},  {90, 140},  {90, 150},   // 40-44
    {100, 110}, {100, 120}, {100, 130}, {100, 140}, {100, 150},  // 45-49
    {110, 120}, {110, 130}, {110, 140}, {110, 150}, {120, 130},  // 50-54
    {120, 140}, {120, 150}, {130, 140}, {130, 150}, {140, 150},  // 55-59
}};
// Per level: (least, bound) bricks in a row.
inline constexpr std::array<std::array<int32_t, 2>, Levels> NumberBrick = {{
    {4, 6}, {4, 7},  {4, 8},  {4, 9},  {4, 10},  // 0-4
    {4, 6}, {4, 7},  {4, 8},  {4, 9},  {4, 10},  // 5-9
    {5, 7}, {5, 8},  {5, 9},  {5, 10}, {5, 10},  // 10-14
    {5, 7}, {5, 8},  {5, 9},  {5, 10}, {5, 10},  // 15-19
    {6, 7}, {6, 8},  {6, 9},  {6, 10}, {6, 10},  // 20-24
    {6, 7}, {6, 8},  {6, 9},  {6, 10}, {6, 10},  // 25-29
    {4, 7}, {4, 8},  {4, 9},  {4, 10}, {4, 11},  // 30-34
    {4, 7}, {4, 8},  {4, 9},  {4, 10}, {4, 11},  // 35-39
    {5, 8}, {5, 9},  {5, 10}, {5, 11}, {5, 12},  // 40-44
    {5, 8}, {5, 9},  {5, 10}, {5, 11}, {5, 12},  // 45-49
    {6, 9}, {6, 10}, {6, 11}, {6, 12}, {6, 12},  // 50-54
    {6, 9}, {6, 10}, {6, 11}, {6, 12}, {6, 12},  // 55-59
}};
// Per level: the item ids a row may receive.
const std::vector<std::vector<int32_t>>& RandomItem();

// The progression level of a generated row count (a random level past the last).
int Level(int rowCounter);

// The rules of one generated row at a level.
struct RowRules {
    int maxItems;                       // most items in the row
    int hitMin, hitMax;                 // least and most hits of its bricks
    int bricksMin, bricksBound;         // least bricks, and the exclusive bound of their number
    const std::vector<int32_t>* items;  // the item ids it may receive
};
// The rules of a row at `level` (0..Levels − 1).
RowRules RulesAt(int level);

}  // namespace EndlessTuning
