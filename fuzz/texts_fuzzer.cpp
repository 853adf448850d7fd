// Fuzzes the readers of the texts and the star thresholds with one document: each either reads
// it or refuses it with a DataError; thresholds that are read are finite and positive.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "GameCore/DataError.h"
#include "GameCore/Language.h"
#include "GameCore/StarScore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        GameCore::Language language = GameCore::ParseLanguages(text, "fuzz");
        (void)language["english"];
    } catch (const GameCore::DataError&) {
    }
    try {
        for (const GameCore::StarScore& s : GameCore::ParseStarScores(text, "fuzz")) {
            if (!std::isfinite(s.Score1) || !std::isfinite(s.Score2) || s.Score1 <= 0 || s.Score2 <= 0)
                std::abort();
        }
    } catch (const GameCore::DataError&) {
    }
    return 0;
}
