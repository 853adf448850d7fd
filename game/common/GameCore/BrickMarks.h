// BrickMarks.h — the colour-blind marks: one small glyph per brick colour, so that two colours
// that look alike still read apart. The art generator draws the "BrickMarks" atlas in this order;
// the play scene puts the mark of a brick's colour on it when the option is on.
//
// Contract: pure constexpr functions; a value outside 1..MaxBrickValue has no mark (-1).
#pragma once

#include <cstdint>

#include "GameCore/Stage.h"

namespace GameCore {

// Marks in the "BrickMarks" atlas: the ten square-brick colours, then the three single-colour
// shaped groups.
inline constexpr int BrickMarkCount = 13;

// The mark of a brick value: values 1-10 are the ten colours, 11-22 the three shaped groups of
// four, and 23-MaxBrickValue (62) the shaped bricks of the ten colours, four shapes each.
constexpr int BrickMarkIndex(int32_t brickValue) {
    if (brickValue < 1 || brickValue > MaxBrickValue) return -1;
    if (brickValue <= 10) return brickValue - 1;
    if (brickValue <= 22) return 10 + (brickValue - 11) / 4;
    return (brickValue - 23) / 4;
}

}  // namespace GameCore
