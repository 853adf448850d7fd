// TmxMap.h — stage maps as the tile-map editor saves them: 12 columns, the tile sets bricks,
// items, numbers (first tile numbers 1, 63, 80) and three CSV layers in that order.
//
// Contract:
//   - CheckStage() lists what the game or the converter would refuse in a stage (empty: fine).
//   - WriteTmx() writes a map only when CheckStage() finds nothing and the converter, run on the
//     written text, accepts it; otherwise it throws GameCore::DataError naming the stage and the
//     fault and leaves no file behind. The text is the same for the same stage, byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "GameCore/ItemTable.h"
#include "GameCore/Stage.h"

namespace StageDesign {

using GameCore::MaxBrickValue;
using GameCore::MaxItemId;
// The tile sets follow each other: bricks 1..62, items 63..79, then the numbers.
inline constexpr int BrickFirstGid = 1;
inline constexpr int ItemFirstGid = BrickFirstGid + MaxBrickValue;
inline constexpr int HitFirstGid = ItemFirstGid + MaxItemId;
inline constexpr int MaxHits = 999;  // tiles of the numbers tile set

std::vector<std::string> CheckStage(const GameCore::Stage& stage);
// The map's text; `title` goes into the map's properties.
std::string TmxText(const GameCore::Stage& stage, const std::string& title);
void WriteTmx(const GameCore::Stage& stage, const std::string& title, const std::filesystem::path& file);
// Reads one map through the converter; `title` gets its title property (empty when none).
GameCore::Stage ReadTmx(const std::filesystem::path& file, std::string& title);
// Reads every map of a folder, in the converter's order, through the converter itself.
std::vector<GameCore::Stage> ReadStageFolder(const std::filesystem::path& folder);

}  // namespace StageDesign
