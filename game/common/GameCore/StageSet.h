// StageSet.h — the packaged stage-set text format and its reader.
//
// Format: records separated by "@"; each record is comma-separated decimal integers:
//   id, B, I, H, W, R, then W*R brick values, W*R item values, W*R hit values (rows top to bottom,
//   columns left to right). B, I and H are the first tile numbers of the brick, item and hit tile
//   sets. Items and hits are stored relative to their tile set (f - (I - 1) when f > 0); bricks are
//   kept as written. One empty field after the last value (a final ",") is fine; white space
//   around numbers is fine.
//
// Contract: ParseStageSet either returns every stage or throws DataError naming the set, the
// record (and its stage id), the grid, the row and the column of the first fault. Values the
// board cannot draw are refused: a brick outside 0..62, an item outside 0..17, a brick cell whose
// hit count is outside MinBrickHits..MaxBrickHits (an empty cell's is 0..MaxBrickHits), a tile
// set start below 0, a width outside 1..MaxStageColumns, a height below MinStageRows (the
// converter's rule too), a record with fewer or more values than its header says. Arithmetic on
// the fields is done where it cannot overflow.
#pragma once

#include <string_view>
#include <vector>

#include "GameCore/Stage.h"

namespace GameCore {

// Reads a whole stage-set text; setName (for example "Data/c1b") is used in error messages.
std::vector<Stage> ParseStageSet(std::string_view text, std::string_view setName);

}  // namespace GameCore
