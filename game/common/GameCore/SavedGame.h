// SavedGame.h — an interrupted game: the board and counters at the start of the current turn, as
// the player database keeps them (one row per mode), and their text form.
//
// Contract:
//   - SavedGameState is plain data; ToText() writes it as one line of words, FromText() reads that
//     line back and checks every value against the board's bounds and the board a turn start can
//     hold: slots 0..14 (a row above the top wall never stands still at a turn start), one piece
//     per cell, never a brick and an item in one cell. FromText throws DataError naming the first
//     bad word or the cell; it never returns a half-read state.
//   - A SavedGame row carries the format version and a SHA-256 digest of its text: a row of an
//     older format, with a wrong digest or with values out of range does not load (Decode).
//   - The stage number is 1-based in the row (0 for endless); the state's stage index is 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "GameCore/Database.h"
#include "GameCore/GameModeType.h"
#include "GameCore/PlayLayout.h"

namespace GameCore {

// One brick at the start of a turn: board slot and column, stage value and sprite, hits left, and
// the stage cell it came from (the mini map's).
struct SavedBrick {
    int32_t slot = 0, col = 0, value = 1, sprite = 0, hits = 1, row = 0, stageCol = 0;
    bool operator==(const SavedBrick&) const = default;
};

// One item cell at the start of a turn: board slot and column, item id (a power ball's id says its
// charges left), laser shots left, and its stage cell.
struct SavedItem {
    int32_t slot = 0, col = 0, id = 1, lasers = 0, row = 0, stageCol = 0;
    bool operator==(const SavedItem&) const = default;
};

struct SavedGameState {
    // Written into every row; a row of another version is dropped.
    static constexpr int32_t FormatVersion = 1;
    // Bounds a loaded state must keep: pieces stand on the board's slots 0..14 at a turn start.
    static constexpr int32_t MaxSlot = GamePlayLayout::TopSlot, Columns = GamePlayLayout::Columns,
                             MaxStageIndex = 9999, MaxRows = 100000;
    static constexpr int32_t MaxBalls = 999, MaxHits = 1000000, MaxScore = 1000000000;

    GameModeType mode = GameModeType::OneBall;
    int32_t stageIndex = 0;                      // 0-based stage (0 in endless)
    int32_t nextRow = 0;                         // next stage row to enter, -1 when all are on the board
    int32_t scrollCounter = 0;                   // rows moved since the stage started
    int32_t rowCounter = 0;                      // endless: rows generated (the endless score)
    int32_t maxItemsRow = 1;                     // endless: the generator's items per row
    int32_t maxBalls = 1;                        // balls per turn
    int32_t reward = 0;                          // reward balls not launched yet, or the spent mark
    int32_t score = 0;                           // stage score
    int32_t stars = 0;                           // stars earned (0..3)
    std::array<uint32_t, 4> random{1, 0, 0, 0};  // the shared random source
    std::vector<SavedBrick> bricks;
    std::vector<SavedItem> items;

    bool operator==(const SavedGameState&) const = default;

    // One line: "v1 mode 0 stage 2 ... b slot col value sprite hits row col ... i ...".
    std::string ToText() const;
    // Reads ToText()'s line; throws DataError naming the bad word.
    static SavedGameState FromText(std::string_view text);
};

// The row of the player database.
struct SavedGame {
    int32_t GameMode = 0;  // GameModeType value
    int32_t Stage = 0;     // 1-based stage, 0 for endless
    int32_t Version = 0;   // SavedGameState::FormatVersion when written
    std::string State;     // SavedGameState::ToText()
    std::string Digest;    // SavedGameDigest(State)

    static constexpr std::string_view TableName = "SavedGame";
    // GameMode, Stage, Version, State, Digest.
    static std::span<const Column<SavedGame>> Columns();

    // The row for a state (version and digest filled in).
    static SavedGame Encode(const SavedGameState& state);
    // The state of a row; throws DataError saying why it does not load (version, digest, values,
    // or a row whose mode or stage disagrees with its state).
    SavedGameState Decode() const;
};

// Lower-case hex SHA-256 of the text.
std::string SavedGameDigest(std::string_view text);

}  // namespace GameCore
