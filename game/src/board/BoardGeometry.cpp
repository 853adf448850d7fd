// BoardGeometry.cpp — the cell of a piece (see BoardGeometry.h).
#include "board/BoardGeometry.h"

#include <cmath>

#include "GameCore/SavedGame.h"

bool BoardGeometry::CellOf(Engine::Vec3 p, bool moving, int32_t& slot, int32_t& col) const {
    const float k = (p.y - SlotZeroY()) / _brickHeight;
    // A moving piece at k = 3.4 or exactly 4.0 gets slot 3; subtracting 0.001 keeps a rounding
    // error just above 4 from giving slot 4.
    slot = moving ? int32_t(std::ceil(k - 1e-3f)) - 1 : int32_t(std::lround(k));
    col = int32_t(std::lround((p.x - ColumnZeroX()) / _brickWidth));
    return slot >= 0 && slot <= GameCore::SavedGameState::MaxSlot && col >= 0 &&
           col < GameCore::SavedGameState::Columns;
}
