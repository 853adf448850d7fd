// GameControlResult.cpp — the stage score, the three star bars, the end-of-stage message and the
// move to the next stage. Results are not saved yet: the message shows the outcome and the stars.
//
// Sections: score · star bars · message · next stage.
#include <algorithm>

#include "GameCore/Core.h"
#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "ui/UI.h"

using namespace Engine;

namespace {
// Tags of what a stage leaves behind, destroyed before the next stage is drawn.
const char* const RemoveTagObjects[] = {"fireball",  "multiball",      "item",      "laserbeam", "extraball",
                                        "explosion", "brickexplosion", "starprize", "warning"};
}  // namespace

// ==== score =================================================================================

void GameControl::UpdateHitScore() {
    _scoreHit += 10;
    _scoreStage += _scoreHit;
    if (_textScoreStage) _textScoreStage->SetText(std::to_string(int(_scoreStage)));
    if (!_hasStarScore || _starScoreData.Score1 <= 0 || _starScoreData.Score2 <= 0) return;

    const float s = _scoreStage, s1 = _starScoreData.Score1, s2 = _starScoreData.Score2;
    if (s < s1) {
        SetStarBarClip(1, std::max(1 - s / s1, 0.f));
    } else if (s < s1 + s2) {
        if (!_starScoreLevelUp && !_starTwoGiven) {
            _starScoreLevelUp = true;
            _starTwoGiven = true;
            SetStarBarClip(1, 0);  // the second bar is full once its star is earned
            SetStarBarClip(2, 1);
            ShowStarLevelGlow(1);
        }
        SetStarBarClip(2, std::max(1 - (s - s1) / s2, 0.f));
    } else if (!_starThreeGiven) {
        // A single destruction may jump over both thresholds: it then earns both stars.
        if (!_starTwoGiven) {
            _starTwoGiven = true;
            SetStarBarClip(1, 0);
            ShowStarLevelGlow(1);
        }
        _starScoreLevelUp = false;
        _starThreeGiven = true;
        SetStarBarClip(2, 0);
        ShowStarLevelGlow(2);
    }
}

// ==== star bars =============================================================================

void GameControl::SetStarBarClip(int index, float clip) {
    auto& bar = _starLevelObject[size_t(index)];
    if (bar) bar->GetMaterial().SetFloat(_shaderClipUvRight, std::clamp(clip, 0.f, 1.f));
}

Routine GameControl::StarLevelOneAnimation() {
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
    _starScoreCount += 1;
    auto& glow = _starGlowObject[size_t(index)];
    if (!glow) return;
    glow->SetEnabled(true);
    if (StarGlowObject) {
        GameObject& fx = Instantiate(StarGlowObject, glow->GetTransform().Position());
        if (auto* anim = fx.GetComponent<Animator>()) anim->Play("StarGlowZoom");
    }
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

    ShowPanelAt("PanelMessage", true, 3.051758e-5f);
    if (_panelContent) _panelContent->SetActive(true);
    const bool endless = _gameMode == GameModeType::OneStream;
    GameResource* res = GameResource::instance.Get();
    for (auto& img : _imageStar) {
        if (!img) continue;
        if (res) img->SetSprite(res->StarOff());
        img->GetGameObject().SetActive(!endless);
    }
    auto setMessage = [&](const char* button, const char* message, Color colour) {
        if (_textPanelMessage.size() > 0 && _textPanelMessage[0])
            _textPanelMessage[0]->SetText(GameText(button));
        if (_textPanelMessage.size() > 1 && _textPanelMessage[1]) {
            _textPanelMessage[1]->SetText(GameText(message));
            _textPanelMessage[1]->SetColor(colour);
        }
    };

    if (gameStageSucess && !endless) {
        const int n = std::min(_starScoreCount, 3);
        for (int i = 0; i < n; ++i)
            if (_imageStar[size_t(i)] && res) _imageStar[size_t(i)]->SetSprite(res->Star());
        if (_textMessageResult) _textMessageResult->SetText(std::to_string(int(_scoreStage)));
        if (_textMessageBest) _textMessageBest->SetText("");
        setMessage("button_message_clear", "message_clear", Color(0.05584313f, 0.433424f, 0.6980392f, 1));
        if (_audioGeneral && _audioGeneral->IsPlaying()) _audioGeneral->Stop();
        if (_audioWin) _audioWin->Play();
    } else if (endless) {
        const int c = _randomRowCounter;
        _randomRowCounterBest = std::max(_randomRowCounterBest, c);
        if (_textMessageResult) _textMessageResult->SetText(std::to_string(c));
        if (_textMessageBest)
            _textMessageBest->SetText(GameText("text_best") + " " + std::to_string(_randomRowCounterBest));
        setMessage("button_message_again", "message_result", Color(0.559f, 0.3087477f, 0.254345f, 1));
        PlaySound(GameCore::SoundIndex::GameOver);
    } else {
        if (_textMessageResult) _textMessageResult->SetText("");
        if (_textMessageBest) _textMessageBest->SetText("");
        setMessage("button_message_fail", "message_fail", Color(0.9372549f, 0.03707712f, 0, 1));
        PlaySound(GameCore::SoundIndex::StageFailed);
    }
}

void GameControl::HideContentStarPanelBeforeAd() {
    _gamePaused = true;
    if (_panelContent) _panelContent->SetActive(false);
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
    ShowPanelAt("PanelMessage", false, -2900.1f);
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
            ShowPanelAt("PanelAllStagesClear", true, 0);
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
    _gameModeMaxBalls[ModeIndex()] = _constantStartMaxBalls[ModeIndex()];
    _ballReturned = 0;
    _ballStored = _gameModeMaxBalls[ModeIndex()];
    std::vector<GameObject*> doomed;
    for (const char* tag : RemoveTagObjects)
        for (GameObject* o : FindGameObjectsWithTag(tag)) doomed.push_back(o);
    for (GameObject* o : doomed) Destroy(o);
    StopRoutine(_starRoutine);
    _starRoutine = StartRoutine(StarLevelOneAnimation());
    DrawStage(_floorPosition);
}
