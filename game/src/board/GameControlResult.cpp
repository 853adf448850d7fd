// GameControlResult.cpp — the stage score, the three star bars, the end-of-stage message with its
// prize stars, the saved records and the move to the next stage.
//
// Saving: a result is one insert or one update of its PlayerData row, written in one transaction
// with the removal of the stage's game in progress, so a kill leaves either the game to resume or
// its result, never neither. A database that refuses it (locked by another program, read-only,
// disk full) never stops the message: the failure is logged, both stay as they were, the result
// is kept in memory, and every later save first tries the kept results again. Merging takes the
// best score and the most stars (endless: the best rows), so a result written twice changes
// nothing.
//
// Sections: score · star bars · message · prize stars · saving · leaving the message · next stage.
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "GameCore/Core.h"
#include "GameCore/PlayLayout.h"
#include "GameCore/SoundIndex.h"
#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "ui/UI.h"

using namespace Engine;
using GameCore::PlayerData;

namespace {
// Colours of the message line: a win (blue), the endless result (brown), a loss (red).
constexpr Color MessageClearColour(0.05584313f, 0.433424f, 0.6980392f, 1);
constexpr Color MessageResultColour(0.559f, 0.3087477f, 0.254345f, 1);
constexpr Color MessageFailColour(0.9372549f, 0.03707712f, 0, 1);
// Tags of what a stage leaves behind, destroyed before the next stage is drawn.
const char* const RemoveTagObjects[] = {"fireball",  "multiball",      "item",      "laserbeam", "extraball",
                                        "explosion", "brickexplosion", "starprize", "warning"};
// The first star fills in 20 steps of 0.05 s; the banner comes in half a second after the start.
constexpr float FirstStarStep = 0.05f;
constexpr float BannerDelay = 0.5f;

const char* ModeText(int mode) {
    switch (GameCore::GameModeType(mode)) {
        case GameCore::GameModeType::OneBall:
            return "OneBall";
        case GameCore::GameModeType::OneStream:
            return "OneStream";
        case GameCore::GameModeType::MultiStream:
            return "MultiStream";
    }
    return "?";
}

std::string Describe(const PlayerData& r) {
    if (GameCore::GameModeType(r.GameMode) == GameCore::GameModeType::OneStream)
        return std::string("the endless result (") + std::to_string(r.Score) + " rows, best " +
               std::to_string(r.Best) + ")";
    return std::string("the result of ") + ModeText(r.GameMode) + " stage " + std::to_string(r.Stage) +
           " (score " + std::to_string(r.Score) + ", " + std::to_string(r.Stars) + " stars)";
}

// Results the database refused, oldest first; one per mode and stage (a newer one merges in).
std::vector<PlayerData>& UnsavedResults() {
    static std::vector<PlayerData> results;
    return results;
}

// `into` gains what `result` beats: stage modes the best score and the most stars, the endless
// row the best rows (its Score stays that of the game that made the row). True when it changed.
bool MergeResult(PlayerData& into, const PlayerData& result) {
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

void KeepUnsaved(const PlayerData& result) {
    for (PlayerData& r : UnsavedResults()) {
        if (r.GameMode == result.GameMode && r.Stage == result.Stage) {
            MergeResult(r, result);
            return;
        }
    }
    UnsavedResults().push_back(result);
}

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
    if (MergeResult(row, result)) {
        core.UpdatePlayerData(row);
        ThrowIfRefused(core);
    }
    return row;
}
}  // namespace

// ==== score =================================================================================

void GameControl::UpdateHitScore() {
    const StarProgress::Step step = _stars.AddHit();
    _view.SetStageScore(int(_stars.ScoreStage()));
    for (int i = 0; i < step.clipCount; ++i)
        SetStarBarClip(step.clips[size_t(i)].first, step.clips[size_t(i)].second);
    for (int i = 0; i < step.earnedCount; ++i) ShowStarLevelGlow(step.earned[size_t(i)]);
}

// ==== star bars =============================================================================

namespace {
std::optional<GameCore::StarScore>& StarScoreOverride() {
    static std::optional<GameCore::StarScore> thresholds;
    return thresholds;
}
}  // namespace

void GameControl::OverrideStarScore(std::optional<GameCore::StarScore> thresholds) {
    StarScoreOverride() = thresholds;
}

std::optional<GameCore::StarScore> GameControl::StageStarScore() const {
    if (StarScoreOverride()) return StarScoreOverride();
    return GameCore::Core::Instance().GetStarScore(_gameMode, _numStage + 1);
}

Routine GameControl::StarLevelOneAnimation() {
    _bannerRoutine = StartRoutine(ShowBannerAd(BannerDelay));
    float level = 1;
    SetStarBarClip(0, 1);
    while (level > 0) {
        level -= FirstStarStep;
        SetStarBarClip(0, level);
        co_await WaitForSeconds{FirstStarStep};
    }
    ShowStarLevelGlow(0);
}

void GameControl::ShowStarLevelGlow(int index) {
    if (index < 0 || index > 2) return;
    _stars.CountStar();
    _view.ShowStarGlow(index, StarGlowObject);
}

// ==== message ===============================================================================

void GameControl::ShowStarPanel(bool gameStageSucess) {
    if (_showMessageCounter > 0) return;
    HideBanner();
    _showMessageCounter += 1;
    // Won or lost, the stage has nothing left to resume: a loss drops its game in progress here, a
    // result drops it in the transaction that saves the result.
    _gamePaused = true;
    _activePanel = PanelType::Stars;
    _gameStageSuccess = gameStageSucess;
    if (_baseControl) _baseControl->StopBouncingBall();
    LineAlertLeaveBrick();
    // A stage won before its first star has filled keeps the stars counted so far.
    StopRoutine(_starRoutine);

    _view.ShowPanel(GameControlView::Panel::Message, true, GamePlayLayout::PanelX::Shown);
    _view.ShowMessageContent(true);
    const bool endless = _gameMode == GameModeType::OneStream;
    _view.ResetMessageStars(!endless);

    if (gameStageSucess && !endless) {
        ShowWonResult();
    } else if (endless) {
        ShowEndlessResult();
    } else {
        DropSavedGame();
        _view.SetMessageResult("", "");
        _view.SetMessageTexts("button_message_fail", "message_fail", MessageFailColour);
        PlaySound(GameCore::SoundIndex::StageFailed);
    }
}

void GameControl::ShowWonResult() {
    const std::optional<std::vector<PlayerData>> data = ReadPlayerRecords(_numStage + 1);
    const int n = _stars.StarCount();
    _starPrizePos = 0;
    _starPrizeCount = 0;
    if (!data || data->empty()) {
        // First win (or a record that cannot be read): every earned star is new.
        SavePlayerData(data.value_or(std::vector<PlayerData>{}));
        if (n > 0) {
            _starPrizeCount = n;
            CreateStar();
        }
    } else {
        std::vector<PlayerData> records = *data;
        PlayerData& r = records.front();
        const int o = std::clamp(r.Stars, 0, 3);
        for (int i = 0; i < o; ++i) {
            if (StarPrizeObject) {
                const float* at = _starPrizePosition[_starPrizePos];
                GameObject& star = Instantiate(StarPrizeObject, Vec3(at[0], at[1], 0));
                if (auto* anim = star.GetComponent<Animator>()) anim->SetEnabled(false);
                if (auto* sr = star.GetComponent<SpriteRenderer>()) sr->SetColor(Color(1, 1, 1, 1));
            }
            _starPrizePos += 1;
        }
        if (_stars.ScoreStage() > float(r.Score)) r.Score = int32_t(_stars.ScoreStage());
        if (n > o) r.Stars = n;
        SavePlayerData(records);
        if (n > o) {
            _view.LightMessageStars(o);
            _starPrizeCount = std::min(n, 3) - o;
            CreateStar();
        } else {
            _view.LightMessageStars(n);
        }
    }
    _view.SetMessageResult(std::to_string(int(_stars.ScoreStage())), "");
    _view.SetMessageTexts("button_message_clear", "message_clear", MessageClearColour);
    if (_audioGeneral && _audioGeneral->IsPlaying()) _audioGeneral->Stop();
    if (_audioWin) _audioWin->Play();
}

void GameControl::ShowEndlessResult() {
    const std::optional<std::vector<PlayerData>> data = ReadPlayerRecords(0);
    const int c = _randomRowCounter;
    std::vector<PlayerData> records = data.value_or(std::vector<PlayerData>{});
    if (!data) {
        // Unreadable: the best known since the game started still counts.
        _randomRowCounterBest = std::max(_randomRowCounterBest, c);
    } else if (records.empty()) {
        _randomRowCounterBest = c;
    } else if (records.front().Best < c) {
        records.front().Best = c;
        _randomRowCounterBest = c;
    } else {
        _randomRowCounterBest = records.front().Best;
    }
    SavePlayerData(records);
    _view.SetMessageResult(std::to_string(c),
                           GameText("text_best") + " " + std::to_string(_randomRowCounterBest));
    _view.SetMessageTexts("button_message_again", "message_result", MessageResultColour);
    PlaySound(GameCore::SoundIndex::GameOver);
}

void GameControl::HideContentStarPanelBeforeAd() {
    _gamePaused = true;
    _view.ShowMessageContent(false);
}

// ==== prize stars ===========================================================================

void GameControl::CreateStar() {
    if (_starPrizePos < 0 || _starPrizePos > 2) {
        _starPrizeCount = 0;
        return;
    }
    if (StarPrizeObject) {
        const float* at = _starPrizePosition[_starPrizePos];
        GameObject& star = Instantiate(StarPrizeObject, Vec3(at[0], at[1], 0));
        if (auto* anim = star.GetComponent<Animator>()) anim->Play("StarSpin");
    }
    _starPrizeCount -= 1;
    _starPrizePos += 1;
}

void GameControl::NewStarAnimation() {
    if (_starPrizeCount > 0) CreateStar();
}

// ==== saving ================================================================================

std::optional<std::vector<PlayerData>> GameControl::ReadPlayerRecords(int stage) {
    try {
        return GameCore::Core::Instance().GetPlayerAllData(std::to_string(stage));
    } catch (const std::exception& e) {
        LogError("GameControl: the saved record of stage " + std::to_string(stage) +
                 " cannot be read: " + e.what());
        return std::nullopt;
    }
}

bool GameControl::SavePlayerData(const std::vector<PlayerData>& data) {
    GameCore::Core& core = GameCore::Core::Instance();
    PlayerData result;
    if (!data.empty()) {
        result = data.front();
    } else {
        result.GameMode = int32_t(_gameMode);
        if (_gameMode == GameModeType::OneStream) {
            result.Stage = 0;
            result.Score = _randomRowCounter;
            result.Best = _randomRowCounterBest;
        } else {
            result.Stage = _numStage + 1;
            result.Stars = std::min(_stars.StarCount(), 3);
            result.Score = int32_t(_stars.ScoreStage());
        }
    }
    KeepUnsaved(result);

    // The kept results of this mode, this one last, and the end of the game in progress: one
    // transaction, so a refusal leaves all of them as they were, waiting for the next save.
    std::optional<PlayerData> row;
    auto& pending = UnsavedResults();
    bool saved = false;
    try {
        saved = core.WriteTogether("the stage result", [&] {
            row.reset();
            for (const PlayerData& attempt : pending) {
                if (attempt.GameMode != int32_t(_gameMode)) continue;
                PlayerData stored = StoreResult(core, attempt);
                if (attempt.Stage == result.Stage) row = stored;
            }
            core.DropSavedGame(_gameMode);
        });
    } catch (const std::exception& e) {
        LogError(std::string("GameControl::SavePlayerData: ") + e.what());
    }
    if (saved) {
        std::erase_if(pending, [&](const PlayerData& p) { return p.GameMode == int32_t(_gameMode); });
    } else {
        LogError("GameControl::SavePlayerData: " + Describe(result) +
                 " was not saved; the saved record is unchanged and the next save tries again");
        row.reset();
    }
    // Refused: what the report shows is the result still waiting to be written.
    _savedRecord = SavedResult{saved && row ? *row : result, saved};

    if (GameResource* res = GameResource::instance.Get()) {
        try {
            res->UpdatePlayerStarsMenu();
        } catch (const std::exception& e) {
            LogError(
                std::string("GameControl::SavePlayerData: the stage select's stars were not refreshed: ") +
                e.what());
        }
    }
    return saved;
}

int GameControl::UnsavedResultCount() {
    return int(UnsavedResults().size());
}

// ==== leaving the message ===================================================================

void GameControl::OnClickStarPanelClose() {
    if (_activePanel != PanelType::Stars) return;
    if (!_gameStageSuccess) {
        _gamePaused = false;
        Time::SetTimeScale(1);
        _activePanel = PanelType::None;
        SceneManager::LoadScene("GamePlay");
        return;
    }
    GameCore::Core& core = GameCore::Core::Instance();
    _numStage += 1;
    _starPrizeCount = 0;
    _view.ShowPanel(GameControlView::Panel::Message, false, GamePlayLayout::PanelX::MessageHidden);
    for (GameObject* o : FindGameObjectsWithTag("starprize")) Destroy(o);
    const int count = int(core.StagesOf(_gameMode).size());
    if (_numStage >= count) {
        if (_lastStagePlayed < _numStage) {
            // The set is cleared for the first time: the all-stages-clear panel takes over.
            _gamePaused = true;
            // A refused write is logged and told by the data core; the panel shows all the same,
            // and the set counts as cleared only once the save holds it.
            if (core.SetLastStagePlayed(_numStage)) _lastStagePlayed = _numStage;
            _numStage = 0;
            _activePanel = PanelType::AllStagesClear;
            _view.ShowPanel(GameControlView::Panel::AllStagesClear, true, GamePlayLayout::PanelX::ShownExact);
            PlaySound(GameCore::SoundIndex::AllClear);
            return;
        }
        _numStage = 0;
    }
    GoToNextStage();
}

// ==== next stage ============================================================================

void GameControl::GoToNextStage() {
    _gamePaused = false;
    Time::SetTimeScale(1);
    GameCore::Core::Instance().PlayStage(_numStage);
    _activePanel = PanelType::None;
    _savedRecord.reset();  // the new stage has no result yet
    _balls.RestoreStartMaxBalls();
    _balls.Reset();
    std::vector<GameObject*> doomed;
    for (const char* tag : RemoveTagObjects)
        for (GameObject* o : FindGameObjectsWithTag(tag)) doomed.push_back(o);
    for (GameObject* o : doomed) Destroy(o);
    StopRoutine(_starRoutine);
    _starRoutine = StartRoutine(StarLevelOneAnimation());
    DrawStage(_floorPosition);
    SaveTurnStart();
}
