/*
 * Derives the board's rectangle from its lower left corner and cell size, and cuts other boxes
 * down to it.
 */
#include "pieces/BoardArea.h"

#include <algorithm>

#include "play/PlayBoard.h"

using namespace Engine;

Vec2 BoardBox::Size() const {
    return {std::max(0.f, right - left), std::max(0.f, top - bottom)};
}

BoardArea BoardArea::Current() {
    // The standard layout: the controller's geometry before it measures its templates.
    Vec3 cam{-2.8125f, -5.f, 0};
    Vec2 cell{0.46875f, 0.46875f};
    float floorHeight = 1.4375f;
    if (PlayBoard* gc = PlayBoard::Current().Get()) {
        cam = gc->WpMainCamera();
        cell = gc->BrickSize();
        floorHeight = gc->FloorPosition();
    }
    BoardArea a;
    a.cell = cell;
    // In the standard layout x runs from -2.8125 to -2.8125 + 12 × 0.46875 = 2.8125, and y from
    // -3.5625 to 3.46875.
    a.box.left = cam.x;
    a.box.right = cam.x + float(Columns) * cell.x;
    a.box.bottom = cam.y + floorHeight;
    a.box.top = a.box.bottom + float(Rows) * cell.y;
    return a;
}

BoardBox BoardArea::Clip(BoardBox b) const {
    BoardBox c;
    c.left = std::max(b.left, box.left);
    c.right = std::min(b.right, box.right);
    c.bottom = std::max(b.bottom, box.bottom);
    c.top = std::min(b.top, box.top);
    // Without overlap the edges come out crossed; collapsing them gives size 0, but the box may
    // then lie outside the area, so test its size, not its position.
    if (c.right < c.left) c.right = c.left;
    if (c.top < c.bottom) c.top = c.bottom;
    return c;
}
