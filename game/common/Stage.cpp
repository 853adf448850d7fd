// Stage.cpp — the shared grid behind Stage.
#include "GameCore/Stage.h"

#include <stdexcept>
#include <string>

namespace GameCore {

// If either size is zero or less, both become 0, so (5, 0) gives a 0 x 0 grid. _cells is sized
// from _rows and _cols, which works because they are declared before it.
IntGrid::IntGrid(int rows, int cols)
    : _rows(rows > 0 && cols > 0 ? rows : 0),
      _cols(rows > 0 && cols > 0 ? cols : 0),
      _cells(
          std::make_shared<std::vector<int32_t>>(static_cast<size_t>(_rows) * static_cast<size_t>(_cols))) {}

int32_t IntGrid::At(int row, int col) const {
    if (row < 0 || row >= _rows || col < 0 || col >= _cols) {
        throw std::out_of_range("grid cell (" + std::to_string(row) + ", " + std::to_string(col) +
                                ") outside " + std::to_string(_rows) + " x " + std::to_string(_cols));
    }
    return (*this)(row, col);
}

// The span points into the shared cells, so it stays usable only while some copy of the grid is
// alive.
std::span<const int32_t> IntGrid::Row(int row) const {
    if (row < 0 || row >= _rows) throw std::out_of_range("grid row " + std::to_string(row) + " outside");
    return {_cells->data() + static_cast<size_t>(row) * static_cast<size_t>(_cols),
            static_cast<size_t>(_cols)};
}

// width and height keep the given numbers even where the grids shrink a negative size to 0.
Stage::Stage(int32_t pId, int32_t pWidth, int32_t pHeight, int32_t pBrickId, int32_t pItemId, int32_t pHitId)
    : id(pId),
      brickId(pBrickId),
      itemId(pItemId),
      hitId(pHitId),
      width(pWidth),
      height(pHeight),
      brick(pHeight, pWidth),
      item(pHeight, pWidth),
      hit(pHeight, pWidth) {}

}  // namespace GameCore
