// Stage.h — one stage as the board reads it: header numbers and three row-by-column grids.
//
// Contract:
//   - Stage is a value record, but its grids are shared: copying a Stage (or an IntGrid) shares
//     the cells, so writing a cell through one copy shows in every copy. Make a new Stage to get
//     separate cells.
//   - Grid index order is (row, column); row 0 is the top row of the authored map.
//   - operator() does not check bounds in release builds; At() does and throws std::out_of_range.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "GameCore/ItemTable.h"
#include "GameCore/PlayLayout.h"

namespace GameCore {

// A rows x columns grid of int32 cells, zero-filled, shared between copies.
class IntGrid {
public:
    // An empty 0 x 0 grid.
    IntGrid() = default;
    // A zero-filled grid; negative sizes count as 0.
    IntGrid(int rows, int cols);

    // Number of rows.
    int Rows() const { return _rows; }
    // Number of columns.
    int Cols() const { return _cols; }
    // Cell (row, col); bounds asserted in debug builds.
    int32_t& operator()(int row, int col) {
        assert(row >= 0 && row < _rows && col >= 0 && col < _cols);
        return (*_cells)[static_cast<size_t>(row) * static_cast<size_t>(_cols) + static_cast<size_t>(col)];
    }
    // Cell (row, col), read-only.
    int32_t operator()(int row, int col) const {
        assert(row >= 0 && row < _rows && col >= 0 && col < _cols);
        return (*_cells)[static_cast<size_t>(row) * static_cast<size_t>(_cols) + static_cast<size_t>(col)];
    }
    // Cell (row, col); throws std::out_of_range outside the grid.
    int32_t At(int row, int col) const;
    // The cells of one row, left to right.
    std::span<const int32_t> Row(int row) const;
    // True when both grids share the same cells.
    bool SharesCellsWith(const IntGrid& other) const { return _cells == other._cells; }

private:
    int _rows = 0;
    int _cols = 0;
    std::shared_ptr<std::vector<int32_t>> _cells = std::make_shared<std::vector<int32_t>>();
};

// Highest brick value the board can draw (1-10 square, 11-62 shaped).
inline constexpr int32_t MaxBrickValue = 62;
// MaxItemId, the highest item id the board knows, is the item table's (GameCore/ItemTable.h).
// Widest stage the board can draw between its walls.
inline constexpr int32_t MaxStageColumns = GamePlayLayout::Columns;
// Fewest rows a packaged stage may have: the board starts with a stage's last seven rows on it.
// The converter and the stage-set reader both refuse shorter stages.
inline constexpr int32_t MinStageRows = 7;
// Hit counts a brick may start with: its label shows at most four digits, and a brick with no
// hits left would be drawn unbreakable ("0") or with a negative label.
inline constexpr int32_t MinBrickHits = 1;
inline constexpr int32_t MaxBrickHits = 9999;

// One stage: see the field comments; grids are [height, width].
struct Stage {
    int32_t id = 0;       // stage number as written in the set (the converter numbers 1, 2, 3...)
    int32_t brickId = 0;  // first tile number of the brick tile set minus 1 (carried, never applied)
    int32_t itemId = 0;   // first tile number of the item tile set minus 1 (already taken off `item`)
    int32_t hitId = 0;    // first tile number of the hit tile set minus 1 (already taken off `hit`)
    int32_t width = 0;    // columns
    int32_t height = 0;   // rows
    IntGrid brick;        // brick kind per cell, 0 = none
    IntGrid item;         // item id per cell, 0 = none
    IntGrid hit;          // starting hit count per cell, 0 = none

    // An all-zero 0 x 0 stage (the endless placeholder).
    Stage() = default;
    // A stage with zero-filled [pHeight, pWidth] grids.
    Stage(int32_t pId, int32_t pWidth, int32_t pHeight, int32_t pBrickId, int32_t pItemId, int32_t pHitId);
};

}  // namespace GameCore
