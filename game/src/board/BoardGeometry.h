// BoardGeometry.h — where the board's cells are in the world: the brick cell measured from the
// brick template, the floor's height, the line below which a ball is out, and the screen's
// bottom-left corner that the columns start from.
//
// Contract:
//   - A plain value owned by GameControl (no scene): the scene's creation measures and sets the
//     sizes, and every position of a row slot or column is computed here, in one order of float
//     operations, so that a board drawn, scrolled, saved and resumed lands on the same places.
//   - Row slot 0 is the end line's row just above the floor; GameControl::GridRowSize is the top
//     slot and rows enter one higher. Column 0 is the leftmost.
#pragma once

#include <cstdint>

#include "GameCore/PlayLayout.h"
#include "platform/Vec.h"

class BoardGeometry {
public:
    // Size of the square brick's collider.
    Engine::Vec2 BrickSize() const { return {_brickWidth, _brickHeight}; }
    float BrickWidth() const { return _brickWidth; }
    float BrickHeight() const { return _brickHeight; }
    void SetBrickSize(float width, float height) {
        _brickWidth = width;
        _brickHeight = height;
    }
    // Size of one mini-map cell in world units.
    float MiniBrickSize() const { return _miniBrickSize; }
    void SetMiniBrickSize(float size) { _miniBrickSize = size; }
    // Height of the floor's collider (rows stand on it).
    float FloorPosition() const { return _floorPosition; }
    void SetFloorPosition(float height) { _floorPosition = height; }
    // World y below which a ball counts as out.
    float FloorLimite() const { return _floorLimite; }
    void SetFloorLimite(float y) { _floorLimite = y; }
    // World position of the screen's bottom-left corner.
    Engine::Vec3 Corner() const { return _corner; }
    void SetCorner(Engine::Vec3 corner) { _corner = corner; }

    // Centre y of row slot 0.
    float SlotZeroY() const { return _corner.y + _floorPosition + 0.5f * _brickHeight; }
    // Centre y of row slot `slot`.
    float SlotY(int slot) const { return SlotZeroY() + float(slot) * _brickHeight; }
    // Centre x of column 0.
    float ColumnZeroX() const { return _corner.x + 0.5f * _brickWidth; }
    // Centre of the cell at row slot `slot`, column `col`.
    Engine::Vec3 CellCentre(int slot, int col) const {
        return Engine::Vec3(ColumnZeroX() + float(col) * _brickWidth, SlotY(slot), 0);
    }
    // Centre x of column `col` as the floor row's markers place it.
    float ColumnX(int col) const { return _corner.x + (float(col) + 0.5f) * _brickWidth; }
    // The cell of a piece at `p`: a piece moving down one cell is between its slot and the one
    // above and counts at the lower one. False when the cell is outside the saved board (slots
    // 0..SavedGameState::MaxSlot, the board's columns).
    bool CellOf(Engine::Vec3 p, bool moving, int32_t& slot, int32_t& col) const;

private:
    float _brickWidth = GamePlayLayout::Cell, _brickHeight = GamePlayLayout::Cell;
    float _miniBrickSize = 0.1f;
    float _floorPosition = GamePlayLayout::FloorHeight;
    float _floorLimite = GamePlayLayout::FloorLimit;
    Engine::Vec3 _corner{-GamePlayLayout::ViewHalfWidth, GamePlayLayout::FloorBottom, 0};
};
