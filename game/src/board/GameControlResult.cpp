// GameControlResult.cpp — the stage score, the three star bars, the end-of-stage message with its
// prize stars, the saved records and the move to the next stage.
//
// Saving is StageRecords': a database that refuses a result never stops the message; the result
// waits in the play session for the next save.
//
// Sections: score · star bars · message · prize stars · saving · leaving the message · next stage.
#include <algorithm>
#include <exception>

#include "GameCore/Core.h"
#include "GameCore/PlayLayout.h"
#include "GameCore/SoundIndex.h"
#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "present/StarAnimation.h"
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

void GameControl::OverrideStarScore(std::optional<GameCore::StarScore> thresholds) {
    _session.starScoreOverride = thresholds;
}

std::optional<GameCore::StarScore> GameControl::StageStarScore() const {
    if (_session.starScoreOverride) return _session.starScoreOverride;
    return GameCore::Core::Instance().GetStarScore(_cursor.mode, _cursor.numStage + 1);
}

Routine GameControl::StarLevelOneAnimation() {
    _offer.bannerRoutine = StartRoutine(ShowBannerAd(BannerDelay));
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
    if (_result.Shown()) return;
    HideBanner();
    _result.Open(gameStageSucess);
    // Won or lost, the stage has nothing left to resume: a loss drops its game in progress here, a
    // result drops it in the transaction that saves the result.
    _panels.SetPaused(true);
    _panels.Show(PanelType::Stars);
    if (_baseControl) _baseControl->StopBouncingBall();
    LineAlertLeaveBrick();
    // A stage won before its first star has filled keeps the stars counted so far.
    StopRoutine(_starRoutine);

    _view.ShowPanel(GameControlView::Panel::Message, true, GamePlayLayout::PanelX::Shown);
    _view.ShowMessageContent(true);
    const bool endless = _cursor.mode == GameModeType::OneStream;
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
    const std::optional<std::vector<PlayerData>> data = ReadPlayerRecords(_cursor.numStage + 1);
    const int n = _stars.StarCount();
    _result.ResetPrizes();
    if (!data || data->empty()) {
        // First win (or a record that cannot be read): every earned star is new.
        SavePlayerData(data.value_or(std::vector<PlayerData>{}));
        if (n > 0) {
            _result.SetPrizesToSpin(n);
            CreateStar();
        }
    } else {
        std::vector<PlayerData> records = *data;
        PlayerData& r = records.front();
        const int o = std::clamp(r.Stars, 0, 3);
        for (int i = 0; i < o; ++i) {
            const int pos = _result.PlaceStill();
            if (StarPrizeObject) {
                const float* at = StageResult::PrizePosition[pos];
                GameObject& star = Instantiate(StarPrizeObject, Vec3(at[0], at[1], 0));
                if (auto* anim = star.GetComponent<Animator>()) anim->SetEnabled(false);
                if (auto* sr = star.GetComponent<SpriteRenderer>()) sr->SetColor(Color(1, 1, 1, 1));
            }
        }
        if (_stars.ScoreStage() > float(r.Score)) r.Score = int32_t(_stars.ScoreStage());
        if (n > o) r.Stars = n;
        SavePlayerData(records);
        if (n > o) {
            _view.LightMessageStars(o);
            _result.SetPrizesToSpin(std::min(n, 3) - o);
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
    const int c = _cursor.randomRowCounter;
    int32_t& best = _cursor.randomRowCounterBest;
    std::vector<PlayerData> records = data.value_or(std::vector<PlayerData>{});
    if (!data) {
        // Unreadable: the best known since the game started still counts.
        best = std::max(best, c);
    } else if (records.empty()) {
        best = c;
    } else if (records.front().Best < c) {
        records.front().Best = c;
        best = c;
    } else {
        best = records.front().Best;
    }
    SavePlayerData(records);
    _view.SetMessageResult(std::to_string(c), GameText("text_best") + " " + std::to_string(best));
    _view.SetMessageTexts("button_message_again", "message_result", MessageResultColour);
    PlaySound(GameCore::SoundIndex::GameOver);
}

void GameControl::HideContentStarPanelBeforeAd() {
    _panels.SetPaused(true);
    _view.ShowMessageContent(false);
}

// ==== prize stars ===========================================================================

void GameControl::CreateStar() {
    const std::optional<int> pos = _result.NextSpin();
    if (!pos) return;
    if (StarPrizeObject) {
        const float* at = StageResult::PrizePosition[*pos];
        GameObject& star = Instantiate(StarPrizeObject, Vec3(at[0], at[1], 0));
        // The spin's end zooms the star and asks this scene's controller for the next one.
        if (auto* chain = star.GetComponent<StarAnimation>()) {
            Ref<GameControl> self(this);
            chain->OnZoomed = [self] {
                if (self) self->NewStarAnimation();
            };
        }
        if (auto* anim = star.GetComponent<Animator>()) anim->Play("StarSpin");
    }
}

void GameControl::NewStarAnimation() {
    if (_result.PrizesLeft()) CreateStar();
}

// ==== saving ================================================================================

std::optional<std::vector<PlayerData>> GameControl::ReadPlayerRecords(int stage) {
    return StageRecords::Read(stage);
}

bool GameControl::SavePlayerData(const std::vector<PlayerData>& data) {
    PlayerData result;
    if (!data.empty()) {
        result = data.front();
    } else {
        result.GameMode = int32_t(_cursor.mode);
        if (_cursor.mode == GameModeType::OneStream) {
            result.Stage = 0;
            result.Score = _cursor.randomRowCounter;
            result.Best = _cursor.randomRowCounterBest;
        } else {
            result.Stage = _cursor.numStage + 1;
            result.Stars = std::min(_stars.StarCount(), 3);
            result.Score = int32_t(_stars.ScoreStage());
        }
    }
    const bool saved = _records.Save(_cursor.mode, result);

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
    return int(_session.unsavedResults.size());
}

// ==== leaving the message ===================================================================

void GameControl::OnClickStarPanelClose() {
    if (_panels.Active() != PanelType::Stars) return;
    if (!_result.Success()) {
        _panels.SetPaused(false);
        Time::SetTimeScale(1);
        _panels.Show(PanelType::None);
        SceneManager::LoadScene("GamePlay");
        return;
    }
    GameCore::Core& core = GameCore::Core::Instance();
    int32_t& stage = _cursor.numStage;
    stage += 1;
    _result.StopPrizes();
    _view.ShowPanel(GameControlView::Panel::Message, false, GamePlayLayout::PanelX::MessageHidden);
    for (GameObject* o : FindGameObjectsWithTag("starprize")) Destroy(o);
    const int count = int(core.StagesOf(_cursor.mode).size());
    if (stage >= count) {
        if (_cursor.lastStagePlayed < stage) {
            // The set is cleared for the first time: the all-stages-clear panel takes over.
            _panels.SetPaused(true);
            // A refused write is logged and told by the data core; the panel shows all the same,
            // and the set counts as cleared only once the save holds it.
            if (core.SetLastStagePlayed(stage)) _cursor.lastStagePlayed = stage;
            stage = 0;
            _panels.Show(PanelType::AllStagesClear);
            _view.ShowPanel(GameControlView::Panel::AllStagesClear, true, GamePlayLayout::PanelX::ShownExact);
            PlaySound(GameCore::SoundIndex::AllClear);
            return;
        }
        stage = 0;
    }
    GoToNextStage();
}

// ==== next stage ============================================================================

void GameControl::GoToNextStage() {
    _panels.Release();
    Time::SetTimeScale(1);
    GameCore::Core::Instance().PlayStage(_cursor.numStage);
    _records.ForgetLast();  // the new stage has no result yet
    _balls.RestoreStartMaxBalls();
    _balls.Reset();
    std::vector<GameObject*> doomed;
    for (const char* tag : RemoveTagObjects)
        for (GameObject* o : FindGameObjectsWithTag(tag)) doomed.push_back(o);
    for (GameObject* o : doomed) Destroy(o);
    StopRoutine(_starRoutine);
    _starRoutine = StartRoutine(StarLevelOneAnimation());
    DrawStage(_geometry.FloorPosition());
    SaveTurnStart();
}
