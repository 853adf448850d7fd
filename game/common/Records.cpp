// Records.cpp — the column tables of the database records.
#include "GameCore/Records.h"

namespace GameCore {

// The span points into a function-local static, built on the first call, so callers may keep it
// after the return. The array size is written by hand: a new column needs it raised too, as a
// seventh entry in an array of six does not compile.
std::span<const Column<PlayerData>> PlayerData::Columns() {
    static const std::array<Column<PlayerData>, 6> columns{{
        {"Id", &PlayerData::Id, true},
        {"GameMode", &PlayerData::GameMode},
        {"Stage", &PlayerData::Stage},
        {"Score", &PlayerData::Score},
        {"Best", &PlayerData::Best},
        {"Stars", &PlayerData::Stars},
    }};
    return columns;
}

// No entry here sets the third field, unlike the "Id" entries of the two other tables.
std::span<const Column<Config>> Config::Columns() {
    static const std::array<Column<Config>, 6> columns{{
        {"Sound", &Config::Sound},
        {"DataBaseVersion", &Config::DataBaseVersion},
        {"LastStageOneBall", &Config::LastStageOneBall},
        {"LastStageMultiThrow", &Config::LastStageMultiThrow},
        {"ColourBlindMarks", &Config::ColourBlindMarks},
        {"LongTurnHintShown", &Config::LongTurnHintShown},
    }};
    return columns;
}

// Each entry pairs a column name with a member pointer, so renaming a member leaves the name in
// quotes unchanged.
std::span<const Column<AppVersion>> AppVersion::Columns() {
    static const std::array<Column<AppVersion>, 4> columns{{
        {"Id", &AppVersion::Id, true},
        {"Code", &AppVersion::Code},
        {"Info", &AppVersion::Info},
        {"Done", &AppVersion::Done},
    }};
    return columns;
}

}  // namespace GameCore
