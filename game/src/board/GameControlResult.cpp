// GameControlResult.cpp — the stage score, the three star bars, the end-of-stage message and the
// move to the next stage. Results are not saved yet: the message shows the outcome and the stars.
//
// Sections: score · star bars · message · next stage.
#include <algorithm>

#include "GameCore/Core.h"
#include "GameCore/PlayLayout.h"
#include "GameCore/SoundIndex.h"
#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "ui/UI.h"

using namespace Engine;

namespace {
// Colours of the message line: a win (blue), the endless result (brown), a loss (red).
constexpr Color MessageClearColour(0.05584313f, 0.433424f, 0.6980392f, 1);
constexpr Color MessageResultColour(0.559f, 0.3087477f, 0.254345f, 1);
constexpr Color MessageFailColour(0.9372549f, 0.03707712f, 0, 1);
// Tags of what a stage leaves behind, destroyed before the next stage is drawn.
const char* const RemoveTagObjects[] = {"fireball",  "multiball",      "item",      "laserbeam", "extraball",
                                        "explosion", "brickexplosion", "starprize", "warning"};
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

Routine GameControl::StarLevelOneAnimation() {
    _bannerRoutine = StartRoutine(ShowBannerAd(0.5f));
    float level = 1;
    SetStarBarClip(0, 1);
    while (level > 0) {
        level -= 0.05f;
        SetStarBarClip(0, level);
        co_await WaitForSeconds{0.05f};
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
    _showMessageCounter += 1;
    _gamePaused = true;
    _activePanel = PanelType::Stars;
    _gameStageSuccess = gameStageSucess;
    if (_baseControl) _baseControl->StopBouncingBall();
    LineAlertLeaveBrick();
    StopRoutine(_starRoutine);

    _view.ShowPanel(GameControlView::Panel::Message, true, GamePlayLayout::PanelX::Shown);
    _view.ShowMessageContent(true);
    const bool endless = _gameMode == GameModeType::OneStream;
    _view.ResetMessageStars(!endless);

    if (gameStageSucess && !endless) {
        _view.LightMessageStars(_stars.StarCount());
        _view.SetMessageResult(std::to_string(int(_stars.ScoreStage())), "");
        _view.SetMessageTexts("button_message_clear", "message_clear", MessageClearColour);
        if (_audioGeneral && _audioGeneral->IsPlaying()) _audioGeneral->Stop();
        if (_audioWin) _audioWin->Play();
    } else if (endless) {
        const int c = _randomRowCounter;
        _randomRowCounterBest = std::max(_randomRowCounterBest, c);
        _view.SetMessageResult(std::to_string(c),
                               GameText("text_best") + " " + std::to_string(_randomRowCounterBest));
        _view.SetMessageTexts("button_message_again", "message_result", MessageResultColour);
        PlaySound(GameCore::SoundIndex::GameOver);
    } else {
        _view.SetMessageResult("", "");
        _view.SetMessageTexts("button_message_fail", "message_fail", MessageFailColour);
        PlaySound(GameCore::SoundIndex::StageFailed);
    }
}

void GameControl::HideContentStarPanelBeforeAd() {
    _gamePaused = true;
    _view.ShowMessageContent(false);
}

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
    _view.ShowPanel(GameControlView::Panel::Message, false, GamePlayLayout::PanelX::MessageHidden);
    for (GameObject* o : FindGameObjectsWithTag("starprize")) Destroy(o);
    const int count = int(core.StagesOf(_gameMode).size());
    if (_numStage >= count) {
        if (_lastStagePlayed < _numStage) {
            // The set is cleared for the first time: the all-stages-clear panel takes over.
            _gamePaused = true;
            core.SetLastStagePlayed(_numStage);
            _lastStagePlayed = _numStage;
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
    _balls.RestoreStartMaxBalls();
    _balls.Reset();
    std::vector<GameObject*> doomed;
    for (const char* tag : RemoveTagObjects)
        for (GameObject* o : FindGameObjectsWithTag(tag)) doomed.push_back(o);
    for (GameObject* o : doomed) Destroy(o);
    StopRoutine(_starRoutine);
    _starRoutine = StartRoutine(StarLevelOneAnimation());
    DrawStage(_floorPosition);
}
