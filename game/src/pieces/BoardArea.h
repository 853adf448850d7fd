// BoardArea.h — the playing area inside the walls, in world units: the 12 columns between the side
// walls and the 15 row slots (0 just above the floor to 14 under the top wall). Effects that hit
// bricks along a row, a column or an area clip themselves to it, so nothing outside the board (a
// row still entering above slot 14) is touched.
//
// Contract:
//   - Current() reads GameControl's public geometry (WpMainCamera, BrickSize, FloorPosition) when a
//     controller lives; without one it gives the standard layout (the controller's own defaults).
//   - Clip() returns the part of a box inside the area (a zero-sized box when they do not overlap).
#pragma once

#include "core/Engine.h"

// An axis-aligned box by its edges.
struct BoardBox {
    float left = 0, right = 0, bottom = 0, top = 0;
    // Centre of the box.
    Engine::Vec2 Center() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
    // Full size of the box (never negative).
    Engine::Vec2 Size() const;
};

// The board's inner rectangle and cell size.
struct BoardArea {
    // Columns between the side walls.
    static constexpr int Columns = 12;
    // Row slots above the floor (0..14).
    static constexpr int Rows = 15;

    BoardBox box;             // the area inside the walls, above the floor
    Engine::Vec2 cell{0, 0};  // one brick cell

    // The area of the live play scene (or the standard layout).
    static BoardArea Current();
    // The part of `b` inside the area.
    BoardBox Clip(BoardBox b) const;
};
