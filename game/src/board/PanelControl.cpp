// PanelControl.cpp — the in-play menu's button handlers and the return-ball button.
#include "board/PanelControl.h"

#include <stdexcept>

#include "AdInterstitialView.h"
#include "AdManager.h"
#include "AdRewardedView.h"
#include "GameCore/Core.h"
#include "GameCore/SoundIndex.h"
#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "io/Application.h"
#include "platform/Random.h"
#include "ui/BindClick.h"
#include "ui/UI.h"

using namespace Engine;

namespace {
// The loading indicator's fills: the back in plum, the front in coral.
constexpr Color ProgressBackColour(96 / 255.f, 54 / 255.f, 94 / 255.f, 1);
// LoadSceneRoutine fills this one from 0 to 1 while the back one empties from 1 to 0, so the two
// always make a full ring.
constexpr Color ProgressFrontColour(249 / 255.f, 102 / 255.f, 101 / 255.f, 1);
}  // namespace

// Wires the buttons and looks up the parts that the handlers use later. A part that is not found
// leaves its reference empty, and the handlers test for that before using it.
void PanelControl::Awake() {
    // The handler outlives this call, so it holds a Ref and tests it rather than using a bare
    // pointer.
    Ref<PanelControl> self(this);
    // Only this scene's panel hears the interstitial close: OnDestroy takes the handler away.
    Ads::AdManager::Instance().OnInterstitialAdClosed.Add(this, [self] {
        if (self) self->OnAdClose();
    });
    UI::BindClick(ButtonMenu, *this, &PanelControl::OnClickBackMenu);
    UI::BindClick(ButtonRetry, *this, &PanelControl::OnClickRetry);
    UI::BindClick(ButtonContinue, *this, &PanelControl::OnClickContinue);
    UI::BindClick(ButtonEndMessage, *this, &PanelControl::OnClickEndMessage);
    UI::BindClick(ButtonReturnBall, *this, &PanelControl::OnClickReturnBall);
    UI::BindClick(ButtonMiniMapPanelClose, *this, &PanelControl::OnClickMiniMapClosePanel);
    UI::BindClick(ButtonSound, *this, &PanelControl::OnClickSound);

    // Without a floor object both references stay empty, and OnClickReturnBall skips the steps
    // that need them.
    if (GameObject* floor = Find("Floor")) {
        _floorCollider = floor->GetComponent<BoxCollider2D>();
        _baseControl = floor->GetComponent<BaseControl>();
    }
    if (ButtonSound) {
        // The true argument takes in inactive children too, because the button sits in a panel
        // that starts hidden.
        auto images = ButtonSound->GetGameObject().GetComponentsInChildren<UI::Image>(true);
        // The second image is the one RefreshSoundLook swaps. With fewer than two images it stays
        // unset and only the button's text tells the state.
        if (images.size() > 1) _imageSound = images[1];
        _textSound = ButtonSound->GetGameObject().GetComponentInChildren<UI::Text>(true);
    }
    // The button starts hidden: it shows only while balls are in flight.
    if (ButtonReturnBall) ButtonReturnBall->GetGameObject().SetActive(false);
    CreateProgress();
}

// Builds the loading indicator once and leaves it hidden for LoadSceneRoutine to show. Without a
// template, scenes still load, just with no indicator.
void PanelControl::CreateProgress() {
    if (!RadialProgress) return;
    GameObject& p = Instantiate(RadialProgress, Vec3(-10, -10, 0));
    p.GetTransform().SetParent(&GetGameObject().GetTransform(), false);
    p.GetTransform().SetLocalScale(Vec3(2, 2, 1));
    auto images = p.GetComponentsInChildren<UI::Image>(true);
    // Indexes 1 and 2 are used, so three images are needed. With fewer, both fills stay unset and
    // LoadSceneRoutine skips them.
    if (images.size() > 2) {
        _progressIndicatorBack = images[1];
        _progressIndicator = images[2];
        _progressIndicatorBack->SetColor(ProgressBackColour);
        _progressIndicator->SetColor(ProgressFrontColour);
    } else {
        LogWarning("PanelControl: the radial progress template has fewer than three images");
    }
    p.SetActive(false);
    _progress = &p;
}

void PanelControl::OnDestroy() {
    // InstanceOrNull is used because the manager may already be gone at teardown. The handler was
    // added under the key this, so the same key removes it.
    if (Ads::AdManager* ads = Ads::AdManager::InstanceOrNull()) ads->OnInterstitialAdClosed.Remove(this);
}

void PanelControl::Start() {
    _gameControl = GameControl::instance;
    // A panel is the child of this canvas that holds its button (panels start hidden, so they
    // are not found by name).
    auto panelOf = [this](UI::Button* b) -> GameObject* {
        // Climbs from the button until the parent is this object's transform. For canvas > panel >
        // content > button it passes button and content and returns panel. A missing button, or
        // one outside this canvas, gives null.
        for (Transform* t = b ? &b->GetTransform() : nullptr; t; t = t->Parent())
            if (t->Parent() == &GetTransform()) return &t->GetGameObject();
        return nullptr;
    };
    _panelPause = panelOf(ButtonContinue.Get());
    _panelMessage = panelOf(ButtonEndMessage.Get());
    _panelMiniMap = panelOf(ButtonMiniMapPanelClose.Get());
    if (_gameControl) _panelAllClear = panelOf(_gameControl->ButtonCloseAllStagesClear.Get());
}

// Runs each frame, so the pressed state and the focus follow the game without any panel having to
// report its opening or closing.
void PanelControl::Update() {
    GameControl* gc = _gameControl.Get();
    if (!gc) return;
    UI::Button* held = UI::EventSystem::PressedButton();
    // The test of held matters: with nothing pressed and no return-ball button set, the bare
    // comparison would match null with null and report a press.
    gc->SetIsDropButtonPressed(held && held == ButtonReturnBall.Get());
    FocusActivePanel();
}

void PanelControl::FocusActivePanel() {
    GameControl* gc = _gameControl.Get();
    // An advert over the play takes the focus on its close button alone (the advert itself opens a
    // link when pressed: Enter must never do that), once the button is there.
    bool advert = false;
    UI::Button* close = nullptr;
    Ads::AdManager* ads = Ads::AdManager::InstanceOrNull();
    // Adverts are looked for before the panels, since a panel may still be open beneath one.
    if (ads && ads->InterstitialAdShowing()) {
        if (auto* view = FindObjectOfType<Ads::AdInterstitialView>())
            advert = true, close = view->CloseButton();
    } else if (gc && gc->ActivePanel() == GameControl::PanelType::RewardedAd) {
        if (auto* view = FindObjectOfType<Ads::AdRewardedView>()) advert = true, close = view->CloseButton();
    }
    if (advert) {
        // While the close button is still null the scope is empty, and the return keeps the panel
        // under the advert from taking the focus.
        UI::Focus::SetScope(close ? &close->GetGameObject() : nullptr, close);
        return;
    }
    // A missing GameControl counts as None, so the cases below can use gc without testing it.
    switch (gc ? gc->ActivePanel() : GameControl::PanelType::None) {
        case GameControl::PanelType::PauseMenu:
            UI::Focus::SetScope(_panelPause.Get(), ButtonContinue.Get());
            break;
        case GameControl::PanelType::Stars:
            UI::Focus::SetScope(_panelMessage.Get(), ButtonEndMessage.Get());
            break;
        case GameControl::PanelType::MiniMap:
            UI::Focus::SetScope(_panelMiniMap.Get(), ButtonMiniMapPanelClose.Get());
            break;
        case GameControl::PanelType::AllStagesClear:
            UI::Focus::SetScope(_panelAllClear.Get(), gc->ButtonCloseAllStagesClear.Get());
            break;
        default:
            UI::Focus::SetScope(nullptr);  // between panels the keys aim
            break;
    }
}

void PanelControl::OnEnable() {
    if (!GameCore::Core::HasInstance()) return;
    // The saved setting must be read before the look is refreshed, as RefreshSoundLook draws from
    // _sound.
    _sound = GameCore::Core::Instance().GetSound();
    RefreshSoundLook();
    if (_textSound) _textSound->SetText(GameText(_sound ? "game_menu_sound_on" : "game_menu_sound_off"));
}

void PanelControl::RefreshSoundLook() {
    GameResource* res = GameResource::instance.Get();
    if (_imageSound && res) _imageSound->SetSprite(res->Sound()[_sound ? 0 : 1]);
}

// Records the wanted state first, so the flag follows the last request even when the button is
// missing or already hidden.
void PanelControl::ReturnBallEnabled(bool value) {
    _returnBallShown = value;
    if (!ButtonReturnBall) return;
    GameObject& button = ButtonReturnBall->GetGameObject();
    // Hidden means inactive (no look, no touches); the hide animation deactivates it at its end.
    if (!value && !button.ActiveSelf()) return;
    // Activation comes before the animation, which needs an active object to play on.
    if (value) button.SetActive(true);
    // Switched off at once when hiding, so the button takes no second press while its hide
    // animation still runs.
    ButtonReturnBall->SetInteractable(value);
    auto* anim = button.GetComponent<Animator>();
    // Both states must exist for the animated path; otherwise the button is deactivated directly,
    // as no animation would do it.
    if (anim && anim->HasState("ButtonReturnBallShow") && anim->HasState("ButtonReturnBallHide"))
        anim->Play(value ? "ButtonReturnBallShow" : "ButtonReturnBallHide");
    else if (!value)
        button.SetActive(false);
}

// ==== scene loads =============================================================================

const char* PanelControl::MenuSceneFor(GameCore::GameModeType mode) {
    return mode == GameCore::GameModeType::OneStream ? "SelectGameMode" : "StageMenu";
}

void PanelControl::LoadSceneBehindProgress(const std::string& name) {
    // A second press during a load starts nothing. The flag is set only once the scene name is
    // known to be registered, so a refused name leaves later presses working.
    if (_loadingScene) return;
    if (!IsSceneRegistered(name)) {
        LogError("PanelControl: scene \"" + name + "\" is not registered; staying in the play scene");
        // Nothing loads: the pause panel stays, so game time stays stopped under it.
        if (_gameControl && _gameControl->ActivePanel() == GameControl::PanelType::PauseMenu)
            Time::SetTimeScale(0);
        return;
    }
    _loadingScene = true;
    StartRoutine(LoadSceneRoutine(name));
}

// The name is taken by value because the coroutine outlives its caller's string.
Routine PanelControl::LoadSceneRoutine(std::string name) {
    if (_progress) {
        _progress->SetActive(true);
        _progress->GetTransform().SetLocalPosition(Vec3(0, 0, 0));
    }
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(name);
    while (!op->IsDone()) {
        // Progress of 0.9 or more is shown as full. At 0.45 the front shows 0.45 and the back
        // 0.55; at 0.9 they show 1 and 0.
        const float p = op->Progress() >= 0.9f ? 1.f : op->Progress();
        if (_progressIndicator) _progressIndicator->SetFillAmount(p);
        if (_progressIndicatorBack) _progressIndicatorBack->SetFillAmount(1 - p);
        co_await NextFrame{};
    }
    if (_progress) _progress->SetActive(false);
}

void PanelControl::OnClickBackMenu() {
    // The pause panel stops game time, so it is set running before the load;
    // LoadSceneBehindProgress stops it again if the scene is refused with that panel open.
    Time::SetTimeScale(1);
    if (_gameControl) _gameControl->Pause();
    const GameCore::GameModeType mode =
        _gameControl ? _gameControl->GameMode() : GameCore::Core::Instance().GameMode();
    LoadSceneBehindProgress(MenuSceneFor(mode));
}

void PanelControl::OnClickRetry() {
    Time::SetTimeScale(1);
    if (_gameControl) {
        _gameControl->Pause();
        _gameControl->PlaySound(GameCore::SoundIndex::Button);
    }
    LoadSceneBehindProgress("GamePlay");
}

void PanelControl::OnClickContinue() {
    if (_gameControl) _gameControl->OnClickPauseButton();
}

// ==== result and interstitial ===================================================================

bool PanelControl::InterstitialAllowed(int playStage, int stageCount, int lastStagePlayed, bool loaded) {
    // With 100 stages, playStage 98 passes and 99 does not, while lastStagePlayed 99 passes and
    // 100 does not.
    return playStage + 1 < stageCount && lastStagePlayed < stageCount && loaded;
}

bool PanelControl::RollInterstitial() {
    // Only a draw of 1 or 4 lets the advert through, so changing these bounds changes the odds
    // too.
    const int r = Random::Shared().Range(1, 6);
    return r == 1 || r == 4;
}

void PanelControl::OnClickEndMessage() {
    // _leavingMessage blocks repeated presses while the routine waits, which would otherwise close
    // the panel twice.
    if (!_gameControl || _leavingMessage) return;
    _gameControl->PlaySound(GameCore::SoundIndex::Button);
    Ads::AdManager& ads = Ads::AdManager::Instance();
    // A load begun here may not be ready when the routine checks; the message then closes without
    // an advert.
    if (Io::InternetReachability() != Io::Reachability::NotReachable && !ads.IsInterstitialLoad())
        ads.LoadInterstitial();
    _leavingMessage = true;
    StartRoutine(LeaveMessageRoutine());
}

Routine PanelControl::LeaveMessageRoutine() {
    Ads::AdManager& ads = Ads::AdManager::Instance();
    GameCore::Core& core = GameCore::Core::Instance();
    const int n = int(core.Stage().size());
    // The roll comes last, so a random number is drawn only when an advert could be shown.
    if (InterstitialAllowed(core.PlayStage(), n, _gameControl->LastStagePlayed(), ads.IsInterstitialLoad()) &&
        RollInterstitial()) {
        _gameControl->HideContentStarPanelBeforeAd();
        // The banner goes before the advert comes up; OnAdClose loads a new one.
        ads.DestroyBanner();
        co_await WaitForSeconds{0.2f};
        ads.ShowIntertitial();
        co_await WaitWhile{[&ads] { return ads.InterstitialAdShowing(); }};
    }
    _leavingMessage = false;
    // Tested again because many frames may have passed during the advert.
    if (_gameControl) _gameControl->OnClickStarPanelClose();
}

void PanelControl::OnAdClose() {
    Ads::AdManager& ads = Ads::AdManager::Instance();
    // The used advert is dropped before the next is requested, so one can be ready for a later
    // message.
    ads.DestroyIntertitial();
    ads.LoadInterstitial();
    ads.LoadBanner();
}

// ==== buttons ===================================================================================

void PanelControl::OnClickReturnBall() {
    if (_gameControl) _gameControl->PlaySound(GameCore::SoundIndex::Button);
    // A trigger no longer blocks what touches it, so the floor stops being solid before the balls
    // are called back.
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
    GameCore::Core& core = GameCore::Core::Instance();
    // The flip is saved first and undone if refused: from on, a refused press goes off and back to
    // on, so GameControl, icon and text below all get the kept value.
    core.SetSound(_sound);
    // A refused write has been told to the player; the panel shows what the save holds.
    if (core.LastWriteFailed()) _sound = !_sound;
    if (_gameControl) {
        _gameControl->SetSound(_sound);
        _gameControl->PlaySound(GameCore::SoundIndex::Button);
    }
    RefreshSoundLook();
    if (_textSound) _textSound->SetText(GameText(_sound ? "game_menu_sound_on" : "game_menu_sound_off"));
}
