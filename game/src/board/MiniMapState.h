// MiniMapState.h — the mini map's own copy of the stage: the brick and item grids as they are now
// (cells cleared as pieces go), and where each cell is drawn on the opened map.
//
// Contract:
//   - A plain value owned by GameControl (no scene): Load() copies the stage's grids (the stage's
//     own grids are shared with the data core's list and must not change); Erase() clears one
//     cell and ignores cells outside the grid.
//   - The map shows the rows of the stage from its bottom row up to RowsShown rows above the
//     board's top (FirstRowShown), each cell at CellPosition in world units.
//   - ReachableArea() bounds every place a cell of this stage can take during the stage (its
//     rows move down one cell per turn until the bottom row reaches the floor's slot); the panel's
//     frame is laid over it so the map never spills out of its frame.
#pragma once

#include <utility>

#include "GameCore/Stage.h"
#include "platform/Vec.h"

class MiniMapState {
public:
    // Copies the brick and item grids of a stage (null: empty grids).
    void Load(const GameCore::Stage* stage);
    // Clears a cell of the brick grid (brick) or of the item grid; outside cells are ignored.
    void Erase(int row, int col, bool brick);

    // The brick grid (values as drawn).
    const GameCore::IntGrid& Bricks() const { return _bricks; }
    // The item grid (item ids).
    const GameCore::IntGrid& Items() const { return _items; }

    // The first (topmost) grid row the map shows after `scrolled` rows have moved down.
    int FirstRowShown(int scrolled) const;
    // World centre of map cell (row, col) after `scrolled` rows, for cells `cell` units across.
    Engine::Vec2 CellPosition(int row, int col, float scrolled, float cell) const;
    // World rectangle (min, max corners) covering every cell place the map can reach for this
    // stage and at least a full board width, `cell` units per cell, plus the frame's padding.
    std::pair<Engine::Vec2, Engine::Vec2> ReachableArea(float cell) const;

private:
    GameCore::IntGrid _bricks, _items;
};
