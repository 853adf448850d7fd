// StageGenerator.cpp — the endless mode's random rows. The number and order of draws below is
// behaviour: a given state of the shared random source must always give the same row, so do not
// add, drop or reorder a draw.
#include <array>
#include <vector>

#include "GameCore/Core.h"
#include "platform/Random.h"

namespace GameCore {

namespace {

constexpr int RowWidth = 12;

struct GeneratedRow {
    std::array<int32_t, RowWidth> bricks{};
    std::array<int32_t, RowWidth> items{};
    std::array<int32_t, RowWidth> hits{};
};

// Draw order: square kind, brick count, brick columns, shaped count, (shape, column) pairs,
// item count, (item, column) pairs, hit count, then one divisor per shaped brick when h >= 100.
GeneratedRow RandomRow(int32_t firstSquareBrick, int32_t lastSquareBrick, int32_t brickCount,
                       int32_t minBrick, int32_t maxBrick, int32_t minHit, int32_t maxHit,
                       std::span<const int32_t> itemRange, int32_t maxRandomItemsRow) {
    // The draws advance the one shared source, so other draws from it also change the rows that
    // follow.
    Engine::Random& random = Engine::Random::Shared();
    GeneratedRow row;
    std::vector<int> freeColumns;
    freeColumns.reserve(RowWidth);
    for (int c = 0; c < RowWidth; ++c) freeColumns.push_back(c);
    std::vector<int> brickColumns;
    brickColumns.reserve(RowWidth);

    // Range leaves out its upper end, hence the + 1 to include lastSquareBrick. The brick count
    // below has no + 1: minBrick 3 and maxBrick 7 give 3 to 6.
    const int32_t square = random.Range(firstSquareBrick, lastSquareBrick + 1);
    const int32_t n = random.Range(minBrick, maxBrick);
    for (int32_t i = 0; i < n && !freeColumns.empty(); ++i) {
        // p is a position in the list of free columns, not a column. Erasing the entry keeps a
        // column from being picked twice.
        const int p = random.Range(0, static_cast<int>(freeColumns.size()));
        row.bricks[static_cast<size_t>(freeColumns[static_cast<size_t>(p)])] = square;
        brickColumns.push_back(freeColumns[static_cast<size_t>(p)]);
        freeColumns.erase(freeColumns.begin() + p);
    }

    // m stays below the number of bricks, so a row with bricks keeps at least one square one: with
    // 5 bricks m is 0 to 4, and the loop caps it at 3.
    const int m = random.Range(0, static_cast<int>(brickColumns.size()));
    if (m > 0) {
        for (int i = 0; i < std::min(m, 3); ++i) {
            // With lastSquareBrick 10 and brickCount 20 this gives 19 to 30.
            const int32_t shaped = random.Range(lastSquareBrick + 9, lastSquareBrick + brickCount + 1);
            const int p = random.Range(0, static_cast<int>(brickColumns.size()));
            row.bricks[static_cast<size_t>(brickColumns[static_cast<size_t>(p)])] = shaped;
            brickColumns.erase(brickColumns.begin() + p);
        }
    }

    // When fewer columns are free than the item limit, the whole block is skipped and draws
    // nothing: 10 bricks leave 2 columns, so a limit of 3 gives no items.
    if (static_cast<int32_t>(freeColumns.size()) >= maxRandomItemsRow && !itemRange.empty()) {
        const int32_t j = random.Range(0, maxRandomItemsRow + 1);
        for (int32_t i = 0; i < j && !freeColumns.empty(); ++i) {
            // Separate statements fix the order of the two draws; inside one expression the order
            // could vary between compilers.
            const int q = random.Range(0, static_cast<int>(itemRange.size()));
            const int p = random.Range(0, static_cast<int>(freeColumns.size()));
            row.items[static_cast<size_t>(freeColumns[static_cast<size_t>(p)])] =
                itemRange[static_cast<size_t>(q)];
            freeColumns.erase(freeColumns.begin() + p);
        }
    }

    const int32_t h = random.Range(minHit, maxHit + 1);
    for (size_t c = 0; c < RowWidth; ++c) {
        const int32_t b = row.bricks[c];
        if (b >= lastSquareBrick + 1) {
            // Shaped bricks get a half, third or quarter of a large count: h 120 gives 60, 40 or
            // 30. From h 100 up the smallest result is 25, so the division cannot reach 0.
            row.hits[c] = h < 100 ? h : h / random.Range(2, 5);
        } else if (b >= 1) {
            row.hits[c] = h;
        }
    }
    return row;
}

}  // namespace

// A row is drawn at full width even when the stage is narrower: with width 8, columns 8 to 11 are
// drawn and dropped, so the width does not alter the draws.
GameCore::Stage Core::RandomStage(int32_t firstSquareBrick, int32_t lastSquareBrick, int32_t brickCount,
                                  int32_t minHit, int32_t maxHit, int32_t width, int32_t height,
                                  int32_t minBrick, int32_t maxBrick, std::span<const int32_t> itemRange) {
    // Rows are 12 wide; a wider stage would read past them.
    const int32_t w = std::min(width, RowWidth);
    GameCore::Stage stage(1, w, height, 0, 0, 0);
    for (int32_t r = 0; r < height; ++r) {
        GeneratedRow row = RandomRow(firstSquareBrick, lastSquareBrick, brickCount, minBrick, maxBrick,
                                     minHit, maxHit, itemRange, _maxRandomItemsRow);
        for (int32_t c = 0; c < w; ++c) {
            stage.brick(r, c) = row.bricks[static_cast<size_t>(c)];
            stage.item(r, c) = row.items[static_cast<size_t>(c)];
            stage.hit(r, c) = row.hits[static_cast<size_t>(c)];
        }
    }
    return stage;
}

void Core::CreateRandomStage(int32_t firstSquareBrick, int32_t lastSquareBrick, int32_t brickCount,
                             int32_t minHit, int32_t maxHit, int32_t width, int32_t height, int32_t minBrick,
                             int32_t maxBrick, std::span<const int32_t> itemRange) {
    auto& endless = _stageList.at(static_cast<size_t>(GameModeType::OneStream));
    // Built before the old list is cleared, so an exception while generating leaves the previous
    // stage in place.
    GameCore::Stage stage = RandomStage(firstSquareBrick, lastSquareBrick, brickCount, minHit, maxHit, width,
                                        height, minBrick, maxBrick, itemRange);
    endless.clear();
    endless.push_back(std::move(stage));
}

// Leaves the stage list alone, and returns as many rows as height asks for.
GameCore::Stage Core::CreateRandomNextRow(int32_t firstSquareBrick, int32_t lastSquareBrick,
                                          int32_t brickCount, int32_t minHit, int32_t maxHit, int32_t width,
                                          int32_t height, int32_t minBrick, int32_t maxBrick,
                                          std::span<const int32_t> itemRange) {
    return RandomStage(firstSquareBrick, lastSquareBrick, brickCount, minHit, maxHit, width, height, minBrick,
                       maxBrick, itemRange);
}

}  // namespace GameCore
