// StageSet.h — the packaged stage-set text format and its reader.
//
// Format: records separated by "@"; each record is comma-separated decimal integers:
//   id, B, I, H, W, R, then W*R brick values, W*R item values, W*R hit values (rows top to bottom,
//   columns left to right). B, I and H are the first tile numbers of the brick, item and hit tile
//   sets. Items and hits are stored relative to their tile set (f - (I - 1) when f > 0); bricks are
//   kept as written. Fields past the last used one are ignored; white space around numbers is fine.
//
// Contract: ParseStageSet either returns every stage or throws DataError naming the set, the
// record (and its stage id), the grid, the row and the column of the first fault. Values the
// board cannot draw are refused: a brick outside 0..62, an item outside 0..17, a negative or
// oversized width or height, a record with fewer fields than its header needs.
#pragma once

#include <string_view>
#include <vector>

#include "GameCore/Stage.h"

namespace GameCore {

// Reads a whole stage-set text; setName (for example "Data/c1b") is used in error messages.
std::vector<Stage> ParseStageSet(std::string_view text, std::string_view setName);

}  // namespace GameCore
