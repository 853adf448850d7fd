// Fuzzes the stage-set reader: any text either parses into stages the board can draw or is
// refused with a DataError; nothing else may happen.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "GameCore/DataError.h"
#include "GameCore/StageSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const GameCore::Stage& s : GameCore::ParseStageSet(text, "fuzz")) {
            // What the reader promises the board.
            if (s.width < 1 || s.width > GameCore::MaxStageColumns || s.height < 1) std::abort();
            for (int r = 0; r < s.height; ++r) {
                for (int c = 0; c < s.width; ++c) {
                    const int32_t brick = s.brick(r, c), hit = s.hit(r, c), item = s.item(r, c);
                    if (brick < 0 || brick > GameCore::MaxBrickValue) std::abort();
                    if (item < 0 || item > GameCore::MaxItemId) std::abort();
                    if (hit < (brick ? GameCore::MinBrickHits : 0) || hit > GameCore::MaxBrickHits)
                        std::abort();
                }
            }
        }
    } catch (const GameCore::DataError&) {
    }
    return 0;
}
