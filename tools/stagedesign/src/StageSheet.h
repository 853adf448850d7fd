// StageSheet.h — a contact sheet of a stage set: every stage as a mini map (bricks in their
// colours and shapes, items as coloured dots, the hardest bricks darker), numbered and named by
// its layout idea (its title), with its win rate when one is given, ten a row.
//
// Contract: WriteStageSheet() writes a PNG (cairo) and throws std::runtime_error when it cannot.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "GameCore/Stage.h"

namespace StageDesign {

// `titles` and `rates` (0..1, negative: none) run beside `stages`; either may be empty.
void WriteStageSheet(const std::vector<GameCore::Stage>& stages, const std::vector<std::string>& titles,
                     const std::vector<float>& rates, const std::string& caption,
                     const std::filesystem::path& png);

}  // namespace StageDesign
