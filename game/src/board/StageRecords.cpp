// StageRecords.cpp — reading and writing the stage results (see StageRecords.h).
//
// Sections: naming · merging · reading · writing.
#include "board/StageRecords.h"

#include <exception>
#include <stdexcept>

#include "GameCore/Core.h"
#include "platform/Log.h"

using GameCore::PlayerData;

namespace {

// The data core reports a refused write rather than throwing it; here it becomes the same failure
// as an unreadable database, so the caller keeps the result for the next save either way.
void ThrowIfRefused(const GameCore::Core& core) {
    if (core.LastWriteFailed()) throw std::runtime_error("the database refused the write");
}

// Writes one result into its row (insert when there is none): one statement. Throws when the
// database refuses (inside Core::WriteTogether the refusal itself is thrown). Returns the row as
// it now stands.
PlayerData StoreResult(GameCore::Core& core, const PlayerData& result) {
    std::vector<PlayerData> rows = core.GetPlayerAllData(std::to_string(result.Stage));
    if (rows.empty()) {
        PlayerData row = result;
        row.Id = 0;
        core.InsertPlayerData(row);
        ThrowIfRefused(core);
        return row;
    }
    PlayerData row = rows.front();
    if (StageRecords::Merge(row, result)) {
        core.UpdatePlayerData(row);
        ThrowIfRefused(core);
    }
    return row;
}

}  // namespace

// ==== naming ================================================================================

std::string StageRecords::Describe(const PlayerData& r) {
    if (GameCore::GameModeType(r.GameMode) == GameCore::GameModeType::OneStream)
        return std::string("the endless result (") + std::to_string(r.Score) + " rows, best " +
               std::to_string(r.Best) + ")";
    return std::string("the result of ") + GameCore::GameModeName(GameCore::GameModeType(r.GameMode)) +
           " stage " + std::to_string(r.Stage) + " (score " + std::to_string(r.Score) + ", " +
           std::to_string(r.Stars) + " stars)";
}

// ==== merging ===============================================================================

bool StageRecords::Merge(PlayerData& into, const PlayerData& result) {
    bool changed = false;
    auto raise = [&](int32_t& field, int32_t value) {
        if (value > field) {
            field = value;
            changed = true;
        }
    };
    if (GameCore::GameModeType(result.GameMode) == GameCore::GameModeType::OneStream) {
        raise(into.Best, result.Best);
    } else {
        raise(into.Score, result.Score);
        raise(into.Stars, result.Stars);
    }
    return changed;
}

void StageRecords::KeepUnsaved(const PlayerData& result) {
    for (PlayerData& r : *_unsaved) {
        if (r.GameMode == result.GameMode && r.Stage == result.Stage) {
            Merge(r, result);
            return;
        }
    }
    _unsaved->push_back(result);
}

// ==== reading ===============================================================================

std::optional<std::vector<PlayerData>> StageRecords::Read(int stage) {
    try {
        return GameCore::Core::Instance().GetPlayerAllData(std::to_string(stage));
    } catch (const std::exception& e) {
        Engine::LogError("GameControl: the saved record of stage " + std::to_string(stage) +
                         " cannot be read: " + e.what());
        return std::nullopt;
    }
}

// ==== writing ===============================================================================

bool StageRecords::Save(GameCore::GameModeType mode, const PlayerData& result) {
    GameCore::Core& core = GameCore::Core::Instance();
    KeepUnsaved(result);

    // The kept results of this mode, this one last, and the end of the game in progress: one
    // transaction, so a refusal leaves all of them as they were, waiting for the next save.
    std::optional<PlayerData> row;
    std::vector<PlayerData>& pending = *_unsaved;
    bool saved = false;
    try {
        saved = core.WriteTogether("the stage result", [&] {
            row.reset();
            for (const PlayerData& attempt : pending) {
                if (attempt.GameMode != int32_t(mode)) continue;
                PlayerData stored = StoreResult(core, attempt);
                if (attempt.Stage == result.Stage) row = stored;
            }
            core.DropSavedGame(mode);
        });
    } catch (const std::exception& e) {
        Engine::LogError(std::string("GameControl::SavePlayerData: ") + e.what());
    }
    if (saved) {
        std::erase_if(pending, [&](const PlayerData& p) { return p.GameMode == int32_t(mode); });
    } else {
        Engine::LogError("GameControl::SavePlayerData: " + Describe(result) +
                         " was not saved; the saved record is unchanged and the next save tries again");
        row.reset();
    }
    // Refused: what the report shows is the result still waiting to be written.
    _last = SavedResult{saved && row ? *row : result, saved};
    return saved;
}
