// MiniMapState.cpp — the mini map's grids and cell placement (see the header).
#include "board/MiniMapState.h"

#include <algorithm>

#include "GameCore/PlayLayout.h"

void MiniMapState::Load(const GameCore::Stage* stage) {
    const int h = stage ? stage->height : 0, w = stage ? stage->width : 0;
    _bricks = GameCore::IntGrid(h, w);
    _items = GameCore::IntGrid(h, w);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            _bricks(r, c) = stage->brick(r, c);
            _items(r, c) = stage->item(r, c);
        }
}

void MiniMapState::Erase(int row, int col, bool brick) {
    GameCore::IntGrid& grid = brick ? _bricks : _items;
    if (row < 0 || col < 0 || row >= grid.Rows() || col >= grid.Cols()) return;
    grid(row, col) = 0;
}

int MiniMapState::FirstRowShown(int scrolled) const {
    const int h = _bricks.Rows();
    return h >= GamePlayLayout::MiniMap::RowsShown + 1
               ? std::max(0, h - scrolled - GamePlayLayout::MiniMap::RowsShown)
               : 0;
}

Engine::Vec2 MiniMapState::CellPosition(int row, int col, float scrolled, float cell) const {
    namespace M = GamePlayLayout::MiniMap;
    // The stage's bottom row sits lowest; each row above it one cell higher.
    const int fromBottom = _bricks.Rows() - 1 - row;
    const float y = (M::BaseRows - scrolled) * cell + M::BaseY + float(fromBottom) * cell;
    const float x = M::LeftX + float(col) * cell;
    return {x, y};
}

std::pair<Engine::Vec2, Engine::Vec2> MiniMapState::ReachableArea(float cell) const {
    namespace M = GamePlayLayout::MiniMap;
    // A map cell stands for a board slot: y = slot × cell + BaseY (the bottom row starts at slot
    // BaseRows). A stage shorter than the first draw starts its bottom row higher, so its map
    // cells can go below slot 0 before that row reaches the floor.
    const int rows = _bricks.Rows();
    const int firstDrawn = GamePlayLayout::TopSlot + 1 - std::min(rows, 7);
    const int lowest = std::min(M::LowestSlot, int(M::BaseRows) - firstDrawn);
    const int highest = std::max(M::HighestSlot, int(M::BaseRows) + std::min(rows, M::RowsShown) - 1);
    const int cols = std::max(_bricks.Cols(), GamePlayLayout::Columns);
    const float half = cell * 0.5f + M::FramePadding;
    const Engine::Vec2 min(M::LeftX - half, float(lowest) * cell + M::BaseY - half);
    const Engine::Vec2 max(M::LeftX + float(cols - 1) * cell + half, float(highest) * cell + M::BaseY + half);
    return {min, max};
}
