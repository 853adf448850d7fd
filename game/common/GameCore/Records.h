// Records.h — the rows of the player database, one struct per table, each describing its columns
// once for the mapper (Database.h). Column order is table order; names are the SQL names.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "GameCore/Database.h"

namespace GameCore {

// One won stage (stage modes) or the endless row (Stage 0).
struct PlayerData {
    int32_t Id = 0;        // row key, set by the database on insert
    int32_t GameMode = 0;  // GameModeType value
    int32_t Stage = 0;     // 1-based stage number; 0 for the endless row
    int32_t Score = 0;     // best stage score, or rows survived in the game that made the endless row
    int32_t Best = 0;      // endless best; 0 in stage modes
    int32_t Stars = 0;     // most stars earned (0..3); 0 in the endless row

    static constexpr std::string_view TableName = "PlayerData";
    // Id, GameMode, Stage, Score, Best, Stars.
    static std::span<const Column<PlayerData>> Columns();
};

// The single settings row.
struct Config {
    bool Sound = false;               // sound on
    std::string DataBaseVersion;      // schema version text, "1.0"
    int32_t LastStageOneBall = 0;     // 0 until the OneBall set is cleared, then its stage count
    int32_t LastStageMultiThrow = 0;  // the same for the MultiStream set
    bool ColourBlindMarks = false;    // a mark on each brick colour (added later: older saves gain it off)
    bool LongTurnHintShown = false;  // the recall hint of a long turn was shown (added later, like the marks)

    static constexpr std::string_view TableName = "Config";
    // Sound, DataBaseVersion, LastStageOneBall, LastStageMultiThrow, ColourBlindMarks,
    // LongTurnHintShown.
    static std::span<const Column<Config>> Columns();
};

// Created with the database, unused by the game.
struct AppVersion {
    int32_t Id = 0;     // row key
    std::string Code;   // version code
    std::string Info;   // version text
    bool Done = false;  // handled

    static constexpr std::string_view TableName = "AppVersion";
    // Id, Code, Info, Done.
    static std::span<const Column<AppVersion>> Columns();
};

}  // namespace GameCore
