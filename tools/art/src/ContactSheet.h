// ContactSheet.h — review sheets of the generated art, for docs/art/.
//
// Contract: reads an ArtSet (never changes it) and writes PNG sheets: every atlas as a labelled
// grid with its indices (one sheet per atlas group), the colour-vision rows of the brick palette,
// and a mock-up of the board as it looks in play at 540 x 960. Throws std::runtime_error when a
// file cannot be written.
#pragma once

#include <string>
#include <vector>

#include "Art.h"

namespace Art {

// Writes the sheets into dir; returns the paths written.
std::vector<std::string> WriteContactSheets(const ArtSet& art, const std::string& dir);
// The board mock-up at the window's 1x size (540 x 960).
Surface PaintBoardMockup(const ArtSet& art);

}  // namespace Art
