// StarScore.h — the per-stage star thresholds read from the packaged "Data/score" XML.
//
// Contract: ParseStarScores returns the records in file order or throws DataError naming the
// file and what is wrong (malformed XML, a non-numeric name or score, a score that is not a
// finite positive number, a stage without both scores, a score before any stage).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "GameCore/GameModeType.h"

namespace GameCore {

// Thresholds of one stage: the first star level ends at Score1, the second at Score1 + Score2.
struct StarScore {
    GameModeType Mode = GameModeType::OneBall;  // OneBall or MultiStream
    int32_t Stage = 0;                          // 1-based stage number
    float Score1 = 0;                           // first threshold
    float Score2 = 0;                           // second threshold, counted on top of Score1
};

// Reads the threshold XML; fileName names the file in errors.
std::vector<StarScore> ParseStarScores(std::string_view xmlText, std::string_view fileName);

}  // namespace GameCore
