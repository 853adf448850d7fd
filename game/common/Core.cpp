// Core.cpp — construction, mode and stage accessors, decoding, texts, thresholds and the player
// database statements. The generator lives in StageGenerator.cpp, the converter in Converter.cpp.
#include "GameCore/Core.h"

#include <charconv>

#include "GameCore/DataError.h"
#include "GameCore/Database.h"
#include "GameCore/StageSet.h"
#include "platform/Paths.h"
#include "platform/ResourceFiles.h"

namespace GameCore {

std::unique_ptr<Core> Core::_instance;

Core& Core::Instance() {
    // A throwing constructor leaves _instance empty, so the next call starts over.
    if (!_instance) _instance.reset(new Core());
    return *_instance;
}

void Core::ResetInstance() {
    _instance.reset();
}

bool Core::HasInstance() {
    return _instance != nullptr;
}

Core::~Core() = default;

Core::Core() {
    // 1-2: key pair of the build, generator limit.
    _key = BuildAesKey();
    _iv = BuildAesIv();
    _maxRandomItemsRow = 1;
    // 3-5: the player database in the per-app data folder.
    _dbPath = Engine::PersistentDataPath() / "data.db";
    _strBld.reserve(128);
    _db = std::make_unique<Database>(_dbPath);
    // 6-7: tables and the first-run settings row, in one transaction (one disk sync, not four).
    _db->Execute("begin");
    try {
        _db->CreateTable<PlayerData>();
        _db->CreateTable<Config>();
        _db->CreateTable<AppVersion>();
        if (_db->Query<Config>("select * from Config").empty()) {
            Config first;
            first.Sound = true;
            first.DataBaseVersion = "1.0";
            _db->Insert(first);
        }
        _db->Execute("commit");
    } catch (...) {
        try {
            _db->Execute("rollback");
        } catch (...) {
        }
        throw;
    }
    // 8-9: the stage lists.
    _stages = &_noStages;
    LoadAllGameMode();
    // 10-11: texts and thresholds.
    LoadLanguages();
    LoadStarScores();
}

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
    return ParseStageSet(DecryptStringFromBytes_Aes(bytes, path), path);
}

void Core::LoadLanguages() {
    const std::string path = "Data/languages";
    std::vector<uint8_t> text = DecryptFile(Engine::ReadResourceBytes(path), path);
    _language = ParseLanguages({reinterpret_cast<const char*>(text.data()), text.size()}, path);
    _langName = Engine::DeviceLanguage();
}

void Core::LoadStarScores() {
    const std::string path = "Data/score";
    std::vector<uint8_t> text = DecryptFile(Engine::ReadResourceBytes(path), path);
    _scoreList = ParseStarScores({reinterpret_cast<const char*>(text.data()), text.size()}, path);
}

// --- mode and stage -------------------------------------------------------------------------

void Core::SetGameStages(GameModeType type) {
    _gameMode = type;
    _stages = &StagesOf(type);
}

const std::vector<GameCore::Stage>& Core::StagesOf(GameModeType mode) const {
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

std::optional<StarScore> Core::GetStarScore(GameModeType mode, int32_t stage) const {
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
    if (rows.empty()) throw DatabaseError(_dbPath.string() + ": the Config row is missing");
    return rows.front().Sound;
}

int32_t Core::SetSound(bool value) {
    return _db->Execute("update Config set Sound = ?", {int64_t(value ? 1 : 0)});
}

int32_t Core::GetLastStagePlayed() {
    auto rows = _db->Query<Config>("select LastStageOneBall, LastStageMultiThrow from Config");
    if (rows.empty()) throw DatabaseError(_dbPath.string() + ": the Config row is missing");
    return _gameMode == GameModeType::OneBall ? rows.front().LastStageOneBall
                                              : rows.front().LastStageMultiThrow;
}

void Core::SetLastStagePlayed(int32_t stage) {
    _strBld = "update Config set ";
    _strBld += _gameMode == GameModeType::OneBall ? "LastStageOneBall = ?" : "LastStageMultiThrow = ?";
    _db->Execute(_strBld, {int64_t(stage)});
}

int32_t Core::GetLastStage() {
    auto rows = _db->Query<PlayerData>(
        "select coalesce(max(Stage), 0) as Stage from PlayerData where GameMode = ?", {int64_t(ModeValue())});
    return rows.empty() ? 0 : rows.front().Stage;
}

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
    return _db->Insert(data);
}

int32_t Core::UpdatePlayerData(const PlayerData& data) {
    return _db->Update(data);
}

}  // namespace GameCore
