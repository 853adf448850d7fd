// Core.h — the game's process-wide data service: the stage sets of the two stage modes, the
// player database, the language tables and star thresholds, the endless-mode generator, and the
// player's current mode and stage.
//
// Contract:
//   - Instance() constructs the service on first use: build key pair, database "data.db" in the
//     per-app data folder (tables created, first-run Config row inserted), stage sets "Data/c1b"
//     and "Data/mt", "Data/languages", "Data/score" from the resource folder. When any step
//     throws, the error (ResourceError, DataError, DataFolderError) leaves Instance(), no
//     instance is kept, and the next Instance() tries again from the start.
//   - The save: one process at a time holds an exclusive flock on "data.db" itself (a second one
//     gets SaveInUseError); a file that is not a database or fails "pragma quick_check" is moved
//     aside with a dated name (never deleted), its "-wal"/"-shm" companions with it, and a fresh
//     save is started and locked. The save runs in write-ahead-log mode with synchronous=NORMAL
//     ("data.db-wal" and "data.db-shm" beside it while it is open); destroying the instance
//     checkpoints the log into data.db.
//   - The file of texts must hold a table for the device language (DataError otherwise).
//   - Main thread only. The service is never destroyed in the game (tests reset it).
//   - Stage() returns the list chosen by the last SetGameStages; writing GameMode alone does not
//     change it. References to stage lists stay valid for the life of the instance.
//   - Database operations use the current GameMode; every value is bound as a parameter.
//   - The Encrypt* operations are the authoring converter's (stageconv); they are static, need no
//     instance, and write output files whole or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "GameCore/Crypto.h"
#include "GameCore/GameModeType.h"
#include "GameCore/Language.h"
#include "GameCore/Records.h"
#include "GameCore/SavedGame.h"
#include "GameCore/Stage.h"
#include "GameCore/StarScore.h"

namespace GameCore {

class Database;

// Another copy of the game holds the save: only one may play on a save at a time.
struct SaveInUseError : DataError {
    using DataError::DataError;
};

// Stage-select scroll heights of the two authored sets.
inline constexpr float OneBallMaxScrollSize = 5781.228f;
inline constexpr float MultiStreamMaxScrollSize = 2389.228f;

class Core {
public:
    // The single instance, constructed on first use (see the contract for failures).
    static Core& Instance();
    // Tests only: drops the instance (closing its database) so that the next Instance() builds anew.
    static void ResetInstance();
    // True when an instance exists.
    static bool HasInstance();

    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core();

    // --- current mode and stage ----------------------------------------------------------------
    // Sets GameMode and makes that mode's list the current Stage() list.
    void SetGameStages(GameModeType type);
    // The current mode.
    GameModeType GameMode() const { return _gameMode; }
    // Sets the mode only; Stage() keeps the previously selected list.
    void GameMode(GameModeType value) { _gameMode = value; }
    // The current mode's stage list (empty until the first SetGameStages).
    const std::vector<GameCore::Stage>& Stage() const { return *_stages; }
    // 0-based index into Stage() of the stage to play.
    int32_t PlayStage() const { return _playStage; }
    // Sets the stage to play.
    void PlayStage(int32_t value) { _playStage = value; }
    // Most items one generated row may receive (initially 1).
    int32_t MaxRandomItemsRow() const { return _maxRandomItemsRow; }
    // Sets the most items per generated row.
    void MaxRandomItemsRow(int32_t value) { _maxRandomItemsRow = value; }
    // Stages in the current mode's list (entry GameMode of the per-mode lists; 1 in OneStream).
    int32_t GetGameModeStagesCount() const;
    // Stage-select content height: 5781.228 (OneBall), 2389.228 (MultiStream), 0 otherwise.
    float GetGameModeMaxScrollSize() const;
    // The stage list of any mode.
    const std::vector<GameCore::Stage>& StagesOf(GameModeType mode) const;

    // --- texts and thresholds ------------------------------------------------------------------
    // The chosen language's table; throws DataError when the file has no table of that name.
    const Content& Language() const;
    // The chosen language name ("english", "espanol", "portugues").
    const std::string& LanguageName() const { return _langName; }
    // All language tables.
    const GameCore::Language& Languages() const { return _language; }
    // The first threshold record of that mode and 1-based stage, or nothing.
    std::optional<StarScore> GetStarScore(GameModeType mode, int32_t stage) const;
    // All threshold records in file order.
    const std::vector<StarScore>& StarScores() const { return _scoreList; }

    // --- packaged data decoding ----------------------------------------------------------------
    // Decrypts a resource and returns its text as UTF-8 bytes without a byte-order mark.
    std::vector<uint8_t> DecryptFile(std::span<const uint8_t> bytes,
                                     std::string_view what = "resource") const;
    // Decrypts a resource to text (a leading byte-order mark selects the encoding and is dropped).
    std::string DecryptStringFromBytes_Aes(std::span<const uint8_t> bytes,
                                           std::string_view what = "resource") const;

    // --- player database -----------------------------------------------------------------------
    // Highest stage number with a result row in the current mode; 0 when none.
    int32_t GetLastStage();
    // LastStageOneBall in OneBall, else LastStageMultiThrow.
    int32_t GetLastStagePlayed();
    // Writes LastStageOneBall in OneBall, else LastStageMultiThrow; false when it was not stored.
    bool SetLastStagePlayed(int32_t stage);
    // One entry per stage of Stage(): the stars of its result row, 0 when never won.
    void GetPlayerStars(std::vector<int32_t>& data);
    // The current mode's rows for one stage, given as decimal text ("3"; "0" for the endless row).
    // Throws DataError when the text is not a decimal integer.
    std::vector<PlayerData> GetPlayerAllData(std::string_view stage);
    // All rows of the current mode, in stage order.
    std::vector<PlayerData> GetPlayerAllData();
    // Inserts a result row and sets its Id; returns rows inserted.
    int32_t InsertPlayerData(PlayerData& data);
    // Updates the row with data.Id; returns rows changed.
    int32_t UpdatePlayerData(const PlayerData& data);
    // The sound setting.
    bool GetSound();
    // Stores the sound setting; returns rows changed.
    int32_t SetSound(bool value);
    // The colour-blind marks setting (off in a new save and in saves from before it existed).
    bool GetColourBlindMarks();
    // Stores the colour-blind marks setting; returns rows changed.
    int32_t SetColourBlindMarks(bool value);
    // True once the hint of a long turn (the recall button and its key) was shown in this save
    // (false in a new save and in saves from before it existed).
    bool GetLongTurnHintShown();
    // Stores that mark; returns rows changed.
    int32_t SetLongTurnHintShown(bool value);
    // --- the interrupted game ---------------------------------------------------------------
    // Replaces the state's mode's saved game with it (delete and insert in one transaction, so a
    // kill leaves the old turn start or the new one, never neither); false when not stored.
    bool SaveGame(const SavedGameState& state);
    // The mode's saved game, or nothing. A row that does not load (older format, tampered, values
    // out of range) is removed with a log line naming why.
    std::optional<SavedGameState> ReadSavedGame(GameModeType mode);
    // Removes the mode's saved game (a finished stage, or a new game chosen instead).
    void DropSavedGame(GameModeType mode);
    // Runs writes (calls of the write operations above, and reads) as one transaction: all of them
    // reach the save or none does. A failed one undoes the rest and is told once, as `what`, like
    // any refused write; false then. Not nested.
    bool WriteTogether(std::string_view what, const std::function<void()>& writes);
    // --- save status ----------------------------------------------------------------------------
    // Every write above (SetSound, SetColourBlindMarks, SetLongTurnHintShown, SetLastStagePlayed,
    // InsertPlayerData, UpdatePlayerData, SaveGame, DropSavedGame, WriteTogether) catches a failed statement:
    // it logs it, reports 0 rows / false, sets LastWriteFailed() and calls the write-failed handler; the disk
    // keeps the value from before and the next write tries again. True when the last write did not reach the
    // save.
    bool LastWriteFailed() const { return _lastWriteFailed; }
    // The message for the player, once, when construction found the save damaged and started a
    // fresh one (the old file kept beside it); empty otherwise and after the first call.
    std::string TakeStartNotice();
    // Path the damaged save was moved to at construction (empty when it was sound).
    const std::filesystem::path& DamagedSavePath() const { return _damagedSave; }
    // Called on the main thread after every failed write, with the log line. One handler.
    static void SetWriteFailedHandler(std::function<void(const std::string&)> handler);
    // Path of the open player database.
    const std::filesystem::path& DatabasePath() const { return _dbPath; }

    // --- endless-mode generator ----------------------------------------------------------------
    // Replaces the OneStream list with one generated stage of width x height.
    void CreateRandomStage(int32_t firstSquareBrick, int32_t lastSquareBrick, int32_t brickCount,
                           int32_t minHit, int32_t maxHit, int32_t width, int32_t height, int32_t minBrick,
                           int32_t maxBrick, std::span<const int32_t> itemRange);
    // A generated stage (the caller passes height 1), not stored.
    GameCore::Stage CreateRandomNextRow(int32_t firstSquareBrick, int32_t lastSquareBrick, int32_t brickCount,
                                        int32_t minHit, int32_t maxHit, int32_t width, int32_t height,
                                        int32_t minBrick, int32_t maxBrick,
                                        std::span<const int32_t> itemRange);

    // --- authoring converter (static) ----------------------------------------------------------
    // Converts every map file of a folder (sorted by name; file n is stage n) into one encrypted
    // stage-set file and returns the plain text written.
    static std::string EncryptStages(const std::filesystem::path& sourcePath,
                                     const std::filesystem::path& destinationFilename);
    // Encrypts a text file (an .xml file must be well-formed XML).
    static void EncryptFile(const std::filesystem::path& sourcePath,
                            const std::filesystem::path& destinationFilename);
    // The encrypted form of a text (UTF-8, no byte-order mark).
    static std::vector<uint8_t> EncryptStringToBytes_Aes(std::string_view plainText);

private:
    Core();

    void OpenSave();
    void LockSave();
    void SetSaveAside(const std::string& why);
    template <class F>
    int32_t Write(std::string_view what, F&& write);
    template <class F>
    int32_t InTransaction(F&& body);
    void LoadAllGameMode();
    std::vector<GameCore::Stage> LoadGameModeStages(std::string_view setName);
    void LoadLanguages();
    void LoadStarScores();
    int32_t ModeValue() const { return static_cast<int32_t>(_gameMode); }

    GameCore::Stage RandomStage(int32_t firstSquareBrick, int32_t lastSquareBrick, int32_t brickCount,
                                int32_t minHit, int32_t maxHit, int32_t width, int32_t height,
                                int32_t minBrick, int32_t maxBrick, std::span<const int32_t> itemRange);

    static std::unique_ptr<Core> _instance;

    AesKey _key{};
    AesIv _iv{};
    std::string _langName;
    int32_t _playStage = 0;
    int32_t _maxRandomItemsRow = 1;
    std::string _strBld;  // reusable buffer for composing SQL text
    GameCore::Language _language;
    const std::vector<GameCore::Stage>* _stages = nullptr;
    std::vector<GameCore::Stage> _noStages;  // what Stage() shows before the first SetGameStages
    std::vector<std::vector<GameCore::Stage>> _stageList;
    std::vector<StarScore> _scoreList;
    std::filesystem::path _dbPath;
    // The exclusive flock on data.db, held for the life of the instance (also released when
    // construction fails half-way, as members are destroyed then). Its descriptor is never
    // closed while the connection is open: that would drop SQLite's own locks on the file.
    struct SaveLock {
        int fd = -1;
        SaveLock() = default;
        SaveLock(const SaveLock&) = delete;
        SaveLock& operator=(const SaveLock&) = delete;
        ~SaveLock();
    };
    SaveLock _lock;
    std::unique_ptr<Database> _db;  // after the lock: closed before the lock is dropped
    bool _lastWriteFailed = false;
    bool _inTransaction = false;  // inside InTransaction: a failed write undoes the whole
    std::filesystem::path _damagedSave;
    bool _startNoticePending = false;
    GameModeType _gameMode = GameModeType::OneBall;
};

// The current language's text for a key: the one text lookup of the menus and of play. It never
// throws: a key the table lacks logs an error naming it and the language and returns the key
// itself, so that a missing text never stops a scene from setting up.
std::string GameText(std::string_view key);

}  // namespace GameCore
