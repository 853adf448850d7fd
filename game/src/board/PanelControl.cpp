// PanelControl.cpp — the in-play menu's button handlers and the return-ball button.
#include "board/PanelControl.h"

#include "GameCore/Core.h"
#include "GameCore/SoundIndex.h"
#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "ui/BindClick.h"
#include "ui/UI.h"

using namespace Engine;

void PanelControl::Awake() {
    UI::BindClick(ButtonMenu, *this, &PanelControl::OnClickBackMenu);
    UI::BindClick(ButtonRetry, *this, &PanelControl::OnClickRetry);
    UI::BindClick(ButtonContinue, *this, &PanelControl::OnClickContinue);
    UI::BindClick(ButtonEndMessage, *this, &PanelControl::OnClickEndMessage);
    UI::BindClick(ButtonReturnBall, *this, &PanelControl::OnClickReturnBall);
    UI::BindClick(ButtonMiniMapPanelClose, *this, &PanelControl::OnClickMiniMapClosePanel);
    UI::BindClick(ButtonSound, *this, &PanelControl::OnClickSound);

    if (GameObject* floor = Find("Floor")) {
        _floorCollider = floor->GetComponent<BoxCollider2D>();
        _baseControl = floor->GetComponent<BaseControl>();
    }
    if (ButtonSound) {
        auto images = ButtonSound->GetGameObject().GetComponentsInChildren<UI::Image>(true);
        if (images.size() > 1) _imageSound = images[1];
        _textSound = ButtonSound->GetGameObject().GetComponentInChildren<UI::Text>(true);
    }
    // The button starts hidden: it shows only while balls are in flight.
    if (ButtonReturnBall) ButtonReturnBall->GetGameObject().SetActive(false);
}

void PanelControl::Start() {
    _gameControl = GameControl::instance;
}

void PanelControl::Update() {
    GameControl* gc = _gameControl.Get();
    if (!gc) return;
    UI::Button* held = UI::EventSystem::PressedButton();
    gc->SetIsDropButtonPressed(held && held == ButtonReturnBall.Get());
}

void PanelControl::OnEnable() {
    if (!GameCore::Core::HasInstance()) return;
    _sound = GameCore::Core::Instance().GetSound();
    RefreshSoundLook();
}

void PanelControl::RefreshSoundLook() {
    GameResource* res = GameResource::instance.Get();
    if (_imageSound && res) _imageSound->SetSprite(res->Sound()[_sound ? 0 : 1]);
}

void PanelControl::ReturnBallEnabled(bool value) {
    _returnBallShown = value;
    if (!ButtonReturnBall) return;
    GameObject& button = ButtonReturnBall->GetGameObject();
    // Hidden means inactive (no look, no touches); the hide animation deactivates it at its end.
    if (!value && !button.ActiveSelf()) return;
    if (value) button.SetActive(true);
    ButtonReturnBall->SetInteractable(value);
    auto* anim = button.GetComponent<Animator>();
    if (anim && anim->HasState("ButtonReturnBallShow") && anim->HasState("ButtonReturnBallHide"))
        anim->Play(value ? "ButtonReturnBallShow" : "ButtonReturnBallHide");
    else if (!value)
        button.SetActive(false);
}

void PanelControl::LoadSceneIfRegistered(const char* name) {
    if (IsSceneRegistered(name)) {
        SceneManager::LoadScene(name);
        return;
    }
    // Until the menus exist the play scene is the only one: going "back" starts it again.
    LogWarning(std::string("PanelControl: scene \"") + name + "\" is not registered; reloading \"GamePlay\"");
    SceneManager::LoadScene("GamePlay");
}

void PanelControl::OnClickBackMenu() {
    Time::SetTimeScale(1);
    if (_gameControl) _gameControl->Pause();
    const bool endless = _gameControl && _gameControl->GameMode() == GameControl::GameModeType::OneStream;
    LoadSceneIfRegistered(endless ? "SelectGameMode" : "StageMenu");
}

void PanelControl::OnClickRetry() {
    Time::SetTimeScale(1);
    if (_gameControl) {
        _gameControl->Pause();
        _gameControl->PlaySound(GameCore::SoundIndex::Button);
    }
    SceneManager::LoadScene("GamePlay");
}

void PanelControl::OnClickContinue() {
    if (_gameControl) _gameControl->OnClickPauseButton();
}

void PanelControl::OnClickEndMessage() {
    if (!_gameControl) return;
    _gameControl->PlaySound(GameCore::SoundIndex::Button);
    // No interstitial advert service yet: the message closes at once.
    _gameControl->OnClickStarPanelClose();
}

void PanelControl::OnClickReturnBall() {
    if (_gameControl) _gameControl->PlaySound(GameCore::SoundIndex::Button);
    if (_floorCollider && !_floorCollider->IsTrigger()) _floorCollider->SetIsTrigger(true);
    if (_baseControl) {
        _baseControl->StopBouncingBall();
        _baseControl->ReturnBallButton();
        _baseControl->RestartOneTouch();
    }
    ReturnBallEnabled(false);
}

void PanelControl::OnClickMiniMapClosePanel() {
    if (!_gameControl) return;
    _gameControl->PlaySound(GameCore::SoundIndex::Button);
    _gameControl->OnClickMiniMapPanelClose();
}

void PanelControl::OnClickSound() {
    _sound = !_sound;
    GameCore::Core::Instance().SetSound(_sound);
    if (_gameControl) {
        _gameControl->SetSound(_sound);
        _gameControl->PlaySound(GameCore::SoundIndex::Button);
    }
    RefreshSoundLook();
    if (_textSound) _textSound->SetText(GameText(_sound ? "game_menu_sound_on" : "game_menu_sound_off"));
}
