// Core.cpp — construction, mode and stage accessors, decoding, texts, thresholds and the player
// database statements. The generator lives in StageGenerator.cpp, the converter in Converter.cpp.
#include "GameCore/Core.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "GameCore/DataError.h"
#include "GameCore/Database.h"
#include "GameCore/StageSet.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ResourceFiles.h"

namespace GameCore {

// Sole owner of the one Core. Its lifetime is also that of the save lock and the open player
// database: both are taken in the constructor and given up when this pointer is reset.
std::unique_ptr<Core> Core::_instance;

namespace {

// The handler lives in a function-local static, outside Core, so it can be set before the first
// Instance() call and stays set across ResetInstance().
std::function<void(const std::string&)>& WriteFailedHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

// "20261224-194501": the moment a damaged save was set aside, for its new name.
std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The zone is local time and the fields run from year to second, so names of set-aside saves
    // sort by time. Two calls within one second give the same text, which is why SetSaveAside
    // still checks for a taken name.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

void Core::SetWriteFailedHandler(std::function<void(const std::string&)> handler) {
    WriteFailedHandler() = std::move(handler);
}

Core& Core::Instance() {
    // A throwing constructor leaves _instance empty, so the next call starts over.
    if (!_instance) _instance.reset(new Core());
    return *_instance;
}

// Destroys the Core, so references obtained from Instance() are dead afterwards. The next
// Instance() call locks, opens and loads everything again.
void Core::ResetInstance() {
    _instance.reset();
}

// Asks without building: calling Instance() for this would open the save and load all the data.
bool Core::HasInstance() {
    return _instance != nullptr;
}

Core::~Core() {
    // A clean end folds the write-ahead log into data.db and empties it, so a closed save is
    // data.db alone (SQLite removes the emptied companions as the connection closes).
    if (!_db) return;
    try {
        _db->Checkpoint();
    } catch (const DataError& e) {
        Engine::LogWarning(std::string("the save's last checkpoint failed: ") + e.what());
    }
}

Core::SaveLock::~SaveLock() {
    if (fd >= 0) ::close(fd);  // closing drops the lock
}

// The order matters. The keys come first because the stage, language and score files are decrypted
// with them. The lock comes before OpenSave, which may rename a damaged save or write first-run
// rows and must not do so under another running copy. An exception from any step leaves the
// constructor, and the members already built clean up after themselves.
Core::Core() {
    // 1-2: key pair of the build, generator limit.
    _key = BuildAesKey();
    _iv = BuildAesIv();
    _maxRandomItemsRow = 1;
    // 3-5: the player database in the per-app data folder.
    _dbPath = Engine::PersistentDataPath() / "data.db";
    _strBld.reserve(128);
    LockSave();
    OpenSave();
    // 8-9: the stage lists.
    _stages = &_noStages;
    LoadAllGameMode();
    // 10-11: texts and thresholds.
    LoadLanguages();
    LoadStarScores();
}

void Core::LockSave() {
    // Two copies of the game on one save would overwrite each other's progress. The lock is an
    // flock on data.db itself: a lock file beside it can be deleted while a copy runs, letting
    // the next one in. Never an fcntl lock: SQLite holds its own POSIX locks on this file, and
    // closing any other descriptor of it drops them, so this one descriptor stays open for the
    // life of the instance and is closed only after the connection. The lock goes with the
    // process: a crashed or killed game never leaves it behind.
    constexpr int Flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    _lock.fd = ::open(_dbPath.c_str(), O_RDWR | O_CREAT | Flags, 0644);
    // A save made by another user, or a read-only save folder, still lets the game run: an
    // existing save is locked through a read-only handle, and with none to be had the game plays
    // on a save it cannot write anyway (every write then fails and is told as such).
    if (_lock.fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        _lock.fd = ::open(_dbPath.c_str(), O_RDONLY | Flags);
    if (_lock.fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ENOENT)) {
        Engine::LogWarning("the save folder of " + _dbPath.string() +
                           " is not writable; playing without the one-copy lock");
        return;
    }
    if (_lock.fd < 0) {
        throw DatabaseError("cannot open the save " + _dbPath.string() + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(_lock.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(_lock.fd);
        _lock.fd = -1;
        throw DatabaseError("the save " + _dbPath.string() + " is not a regular file");
    }
    if (::flock(_lock.fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(_lock.fd);
        _lock.fd = -1;
        if (err == EWOULDBLOCK) {
            throw SaveInUseError("the save " + _dbPath.string() +
                                 " is in use by another copy of the game; close it first");
        }
        throw DatabaseError("cannot lock the save " + _dbPath.string() + ": " + std::strerror(err));
    }
}

void Core::SetSaveAside(const std::string& why) {
    // The damaged file goes aside as it stands, with its write-ahead log: no last checkpoint may
    // write that log into it on the way out.
    if (_db) _db->KeepFilesOnClose();
    _db.reset();
    std::filesystem::path aside = _dbPath.string() + ".damaged-" + Stamp();
    std::error_code ec;
    auto taken = [&](const std::filesystem::path& p) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            if (std::filesystem::exists(p.string() + suffix, ec)) return true;
        return false;
    };
    for (int n = 2; taken(aside); ++n) {
        aside = _dbPath.string() + ".damaged-" + Stamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(_dbPath, aside, ec);
    if (ec) {
        throw DatabaseError("the save " + _dbPath.string() + " is damaged (" + why +
                            ") and cannot be moved aside: " + ec.message());
    }
    // A journal or log left by the damaged file belongs to it, not to the fresh save.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = _dbPath.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, aside.string() + suffix, ec);
    }
    // The lock went aside with the damaged file: take it on the fresh save before anything opens
    // it, then let the old one go (another copy that got in first is told, as at any start).
    const int damagedLock = std::exchange(_lock.fd, -1);
    try {
        LockSave();
    } catch (...) {
        if (damagedLock >= 0) ::close(damagedLock);
        throw;
    }
    if (damagedLock >= 0) ::close(damagedLock);
    _damagedSave = aside;
    _startNoticePending = true;
    Engine::LogError("the save " + _dbPath.string() + " is damaged (" + why + "); it was moved to " +
                     aside.string() + " and a fresh save was started");
}

template <class F>
int32_t Core::InTransaction(F&& body) {
    // "Immediate" takes the write lock at once, so the transaction cannot fail half-way because
    // another connection wrote first.
    _db->Execute("begin immediate");
    _inTransaction = true;
    try {
        int32_t changed = body();
        _inTransaction = false;
        _db->Execute("commit");
        return changed;
    } catch (...) {
        _inTransaction = false;
        try {
            _db->Execute("rollback");
        } catch (...) {
        }
        throw;
    }
}

void Core::OpenSave() {
    for (int attempt = 0;; ++attempt) {
        try {
            // The write-ahead log needs its shared index beside the file; in a folder that cannot
            // be written the save is read as it stands, and every write is refused and told.
            const std::filesystem::path folder = _dbPath.parent_path().empty() ? "." : _dbPath.parent_path();
            const bool writable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
            _db = writable ? std::make_unique<Database>(_dbPath)
                           : std::make_unique<Database>(_dbPath, Database::Access::ReadOnlySnapshot);
            std::string check = _db->QuickCheck();
            if (check != "ok") {
                if (attempt > 0)
                    throw DatabaseError(_dbPath.string() + ": a fresh save fails its check: " + check);
                SetSaveAside("quick_check: " + check.substr(0, 200));
                continue;
            }
            if (!writable) {
                Engine::LogWarning("the save folder of " + _dbPath.string() +
                                   " is not writable; the save is read as it stands and nothing is saved");
                return;
            }
            // Commits append to data.db-wal without waiting for the disk, so a save inside a
            // frame costs no disk sync; the log is folded back into data.db now and then and on
            // a clean exit.
            try {
                const std::string mode = _db->UseWriteAheadLog();
                if (mode != "wal")
                    Engine::LogWarning("the save " + _dbPath.string() + " stays in journal mode \"" + mode +
                                       "\" (the write-ahead log cannot be made)");
            } catch (const DatabaseError& e) {
                if (e.Damaged()) throw;
                Engine::LogWarning(std::string("the save keeps its rollback journal: ") + e.what());
            }
            // Tables and the first-run settings row, in one transaction (one commit, not four).
            InTransaction([&] {
                _db->CreateTable<PlayerData>();
                _db->CreateTable<Config>();
                _db->CreateTable<AppVersion>();
                _db->CreateTable<SavedGame>();
                if (_db->Query<Config>("select * from Config").empty()) {
                    Config first;
                    first.Sound = true;
                    first.DataBaseVersion = "1.0";
                    _db->Insert(first);
                }
                return int32_t(0);
            });
            return;
        } catch (const DatabaseError& e) {
            if (!e.Damaged() || attempt > 0) throw;
            SetSaveAside(e.what());
        }
    }
}

// Gives the notice once: the first call after a save was set aside clears the flag, and later
// calls return an empty string. If the language table lacks the text, its key is returned, so the
// caller still has something to show.
std::string Core::TakeStartNotice() {
    if (!_startNoticePending) return {};
    _startNoticePending = false;
    const Content* table = _language[_langName];
    return table && table->Contains("save_damaged") ? (*table)["save_damaged"] : std::string("save_damaged");
}

template <class F>
int32_t Core::Write(std::string_view what, F&& write) {
    try {
        int32_t changed = write();
        _lastWriteFailed = false;
        return changed;
    } catch (const DataError& e) {
        // Inside WriteTogether the whole transaction is undone and told once, by its own Write.
        if (_inTransaction) throw;
        _lastWriteFailed = true;
        const std::string line = std::string(what) + " was not saved: " + e.what();
        Engine::LogError(line);
        if (auto& handler = WriteFailedHandler()) handler(line);
        return 0;
    }
}

// StagesOf uses the GameModeType value as an index, so the order of these entries must match the
// enum. The middle mode has no file and gets a single default-built stage. Clearing the list
// invalidates the pointer SetGameStages keeps; the constructor calls this while _stages still
// points at _noStages.
void Core::LoadAllGameMode() {
    _stageList.clear();
    _stageList.reserve(GameModeCount);
    _stageList.push_back(LoadGameModeStages("c1b"));
    _stageList.push_back({GameCore::Stage()});
    _stageList.push_back(LoadGameModeStages("mt"));
}

std::vector<GameCore::Stage> Core::LoadGameModeStages(std::string_view setName) {
    const std::string path = "Data/" + std::string(setName);
    std::vector<uint8_t> bytes = Engine::ReadResourceBytes(path);
    // The path is passed along only to name the file in error messages.
    return ParseStageSet(DecryptStringFromBytes_Aes(bytes, path), path);
}

void Core::LoadLanguages() {
    const std::string path = "Data/languages";
    std::vector<uint8_t> text = DecryptFile(Engine::ReadResourceBytes(path), path);
    _language = ParseLanguages({reinterpret_cast<const char*>(text.data()), text.size()}, path);
    _langName = Engine::DeviceLanguage();
    // Without the device language's table every panel would be blank: refuse it at start.
    const Content* table = _language[_langName];
    if (!table) {
        throw DataError(path + ": no language table named \"" + _langName + "\" (the device language)");
    }
}

void Core::LoadStarScores() {
    const std::string path = "Data/score";
    std::vector<uint8_t> text = DecryptFile(Engine::ReadResourceBytes(path), path);
    _scoreList = ParseStarScores({reinterpret_cast<const char*>(text.data()), text.size()}, path);
}

// --- mode and stage -------------------------------------------------------------------------

void Core::SetGameStages(GameModeType type) {
    _gameMode = type;
    // Points into _stageList rather than copying, so the list must stay unchanged while a mode is
    // selected.
    _stages = &StagesOf(type);
}

const std::vector<GameCore::Stage>& Core::StagesOf(GameModeType mode) const {
    // at() throws for a mode value beyond the loaded lists instead of reading past the end.
    return _stageList.at(static_cast<size_t>(mode));
}

int32_t Core::GetGameModeStagesCount() const {
    return static_cast<int32_t>(StagesOf(_gameMode).size());
}

float Core::GetGameModeMaxScrollSize() const {
    switch (_gameMode) {
        case GameModeType::OneBall:
            return OneBallMaxScrollSize;
        case GameModeType::MultiStream:
            return MultiStreamMaxScrollSize;
        default:
            return 0.0f;
    }
}

// --- texts and thresholds -------------------------------------------------------------------

const Content& Core::Language() const {
    const Content* table = _language[_langName];
    if (!table) throw DataError("Data/languages has no language table named \"" + _langName + "\"");
    return *table;
}

std::string GameText(std::string_view key) {
    const Content& table = Core::Instance().Language();
    if (table.Contains(key)) return table[key];
    Engine::LogError("missing text \"" + std::string(key) + "\" in language \"" + table.Name() + "\"");
    return std::string(key);
}

std::optional<StarScore> Core::GetStarScore(GameModeType mode, int32_t stage) const {
    // The first match wins if a mode and stage are listed twice; a stage with no entry gives
    // nullopt, which the caller has to handle.
    for (const StarScore& s : _scoreList) {
        if (s.Mode == mode && s.Stage == stage) return s;
    }
    return std::nullopt;
}

// --- decoding -------------------------------------------------------------------------------

std::string Core::DecryptStringFromBytes_Aes(std::span<const uint8_t> bytes, std::string_view what) const {
    return DecodeText(AesCbcDecrypt(bytes, _key, _iv, what), what);
}

std::vector<uint8_t> Core::DecryptFile(std::span<const uint8_t> bytes, std::string_view what) const {
    std::string text = DecryptStringFromBytes_Aes(bytes, what);
    return {text.begin(), text.end()};
}

// --- player database ------------------------------------------------------------------------

bool Core::GetSound() {
    auto rows = _db->Query<Config>("select Sound from Config");
    // A missing row is an error, not "sound off", so a broken save is not mistaken for the
    // player's choice.
    if (rows.empty()) throw DatabaseError(_dbPath.string() + ": the Config row is missing");
    return rows.front().Sound;
}

int32_t Core::SetSound(bool value) {
    return Write("the sound setting",
                 [&] { return _db->Execute("update Config set Sound = ?", {int64_t(value ? 1 : 0)}); });
}

bool Core::GetColourBlindMarks() {
    auto rows = _db->Query<Config>("select ColourBlindMarks from Config");
    if (rows.empty()) throw DatabaseError(_dbPath.string() + ": the Config row is missing");
    return rows.front().ColourBlindMarks;
}

int32_t Core::SetColourBlindMarks(bool value) {
    return Write("the colour-blind marks setting", [&] {
        return _db->Execute("update Config set ColourBlindMarks = ?", {int64_t(value ? 1 : 0)});
    });
}

bool Core::GetLongTurnHintShown() {
    auto rows = _db->Query<Config>("select LongTurnHintShown from Config");
    if (rows.empty()) throw DatabaseError(_dbPath.string() + ": the Config row is missing");
    return rows.front().LongTurnHintShown;
}

int32_t Core::SetLongTurnHintShown(bool value) {
    return Write("the long-turn hint's mark", [&] {
        return _db->Execute("update Config set LongTurnHintShown = ?", {int64_t(value ? 1 : 0)});
    });
}

int32_t Core::GetLastStagePlayed() {
    auto rows = _db->Query<Config>("select LastStageOneBall, LastStageMultiThrow from Config");
    if (rows.empty()) throw DatabaseError(_dbPath.string() + ": the Config row is missing");
    // Every mode other than OneBall shares the LastStageMultiThrow column, here and in
    // SetLastStagePlayed.
    return _gameMode == GameModeType::OneBall ? rows.front().LastStageOneBall
                                              : rows.front().LastStageMultiThrow;
}

bool Core::SetLastStagePlayed(int32_t stage) {
    _strBld = "update Config set ";
    _strBld += _gameMode == GameModeType::OneBall ? "LastStageOneBall = ?" : "LastStageMultiThrow = ?";
    Write("the cleared set", [&] { return _db->Execute(_strBld, {int64_t(stage)}); });
    // Reports whether the write went through, not whether the stored number changed.
    return !_lastWriteFailed;
}

int32_t Core::GetLastStage() {
    // max() over no rows yields one row holding NULL; coalesce makes that 0, meaning no stage
    // played yet. The alias gives the result the column name of the Stage field read below.
    auto rows = _db->Query<PlayerData>(
        "select coalesce(max(Stage), 0) as Stage from PlayerData where GameMode = ?", {int64_t(ModeValue())});
    return rows.empty() ? 0 : rows.front().Stage;
}

// Fills one entry per stage by walking the stages and the sorted rows together, with 0 for a stage
// that has no row. With four stages and rows for stage 1 (3 stars) and stage 3 (2 stars) the
// result is 3, 0, 2, 0. The "order by Stage" is essential, since the cursor only moves forward.
void Core::GetPlayerStars(std::vector<int32_t>& data) {
    data.clear();
    auto rows = _db->Query<PlayerData>(
        "select Stage, Stars from PlayerData where GameMode = ? order by Stage", {int64_t(ModeValue())});
    size_t cursor = 0;
    const size_t count = Stage().size();
    data.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (cursor < rows.size() && rows[cursor].Stage == static_cast<int32_t>(i) + 1) {
            data.push_back(rows[cursor].Stars);
            ++cursor;
        } else {
            data.push_back(0);
        }
    }
}

std::vector<PlayerData> Core::GetPlayerAllData(std::string_view stage) {
    // The stage arrives as text; it is checked to be a number and bound, never pasted into SQL.
    std::string_view s = stage;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    int32_t number = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
    // from_chars stops at the first character it cannot use, so the end is compared too: " 12 "
    // gives 12 after trimming, while "12a" and "+5" are refused.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        throw DataError("GetPlayerAllData: stage \"" + std::string(stage) +
                        "\" is not a decimal stage number");
    }
    return _db->Query<PlayerData>("select * from PlayerData where GameMode = ? and Stage = ?",
                                  {int64_t(ModeValue()), int64_t(number)});
}

std::vector<PlayerData> Core::GetPlayerAllData() {
    return _db->Query<PlayerData>("select * from PlayerData where GameMode = ? order by Stage",
                                  {int64_t(ModeValue())});
}

int32_t Core::InsertPlayerData(PlayerData& data) {
    return Write("the stage result", [&] { return _db->Insert(data); });
}

int32_t Core::UpdatePlayerData(const PlayerData& data) {
    return Write("the stage result", [&] { return _db->Update(data); });
}

bool Core::WriteTogether(std::string_view what, const std::function<void()>& writes) {
    if (_inTransaction) throw std::logic_error("WriteTogether inside WriteTogether");
    Write(what, [&] {
        return InTransaction([&] {
            writes();
            return int32_t(1);
        });
    });
    return !_lastWriteFailed;
}

// --- the interrupted game --------------------------------------------------------------------

bool Core::SaveGame(const SavedGameState& state) {
    const SavedGame row = SavedGame::Encode(state);
    Write("the game in progress", [&] {
        return InTransaction([&] {
            _db->Execute("delete from SavedGame where GameMode = ?", {int64_t(row.GameMode)});
            SavedGame copy = row;
            return int32_t(_db->Insert(copy));
        });
    });
    return !_lastWriteFailed;
}

// Two failures are treated differently. If the query fails, the row is left alone, as it may be
// readable next time. If a row was read but does not decode, or a mode has several rows, it is
// deleted so that the same failure does not return at every start. Both give nullopt, the same as
// no saved game.
std::optional<SavedGameState> Core::ReadSavedGame(GameModeType mode) {
    std::vector<SavedGame> rows;
    try {
        rows = _db->Query<SavedGame>("select * from SavedGame where GameMode = ?", {int64_t(mode)});
    } catch (const DataError& e) {
        Engine::LogWarning(std::string("the game in progress cannot be read: ") + e.what());
        return std::nullopt;
    }
    if (rows.empty()) return std::nullopt;
    try {
        if (rows.size() > 1)
            throw DataError("saved game: " + std::to_string(rows.size()) + " rows for one mode");
        return rows.front().Decode();
    } catch (const DataError& e) {
        Engine::LogWarning(std::string("the game in progress was dropped: ") + e.what());
        DropSavedGame(mode);
        return std::nullopt;
    }
}

// Removes every row of the mode, so it also clears duplicates; with no row present it changes
// nothing.
void Core::DropSavedGame(GameModeType mode) {
    Write("the end of the game in progress",
          [&] { return _db->Execute("delete from SavedGame where GameMode = ?", {int64_t(mode)}); });
}

}  // namespace GameCore
