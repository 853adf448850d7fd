// SelectGameManager.cpp — the main menu's start-up, handlers, back key and scene load.
#include "menu/SelectGameManager.h"

#include "AdManager.h"
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "board/GameResource.h"
#include "io/Application.h"
#include "menu/GameQuit.h"
#include "menu/MenuSupport.h"
#include "platform/Log.h"
#include "present/SaveNotice.h"
#include "ui/Notice.h"
#include "ui/UI.h"

using namespace Engine;

namespace {
constexpr const char* Who = "SelectGameManager";
}

void SelectGameManager::Awake() {
    _showPanel = PanelType::None;
    GameCore::Core& core = GameCore::Core::Instance();
    GameResource* res = GameResource::instance.Get();
    // The advertising starts in this first scene: the readiness check and the first banner and
    // interstitial loads run here, not in play, ahead of a rewarded request.
    Ads::AdManager::Instance();

    _sound = core.GetSound();
    AudioListener::SetPause(!_sound);

    if (GameObject* a = FindRequired(Who, ObjectNames::AudioSourceObject)) {
        _audioSource = a->GetComponent<AudioSource>();
        if (_audioSource && res && !res->AudioClips().empty()) _audioSource->SetClip(res->AudioClips()[0]);
    }

    UI::BindClick(ButtonOneBall, *this, &SelectGameManager::OnClickOneBall);
    UI::BindClick(ButtonEndless, *this, &SelectGameManager::OnClickEndless);
    UI::BindClick(ButtonMultiThrows, *this, &SelectGameManager::OnClickMultiThrows);
    UI::BindClick(ButtonOptions, *this, &SelectGameManager::OnClickOptions);
    UI::BindClick(ButtonExitNo, *this, &SelectGameManager::OnClickExitNo);
    UI::BindClick(ButtonExitYes, *this, &SelectGameManager::OnClickExitYes);

    const std::pair<const Ref<UI::Button>*, const char*> labels[] = {
        {&ButtonOneBall, "main_menu_1"}, {&ButtonEndless, "main_menu_2"}, {&ButtonMultiThrows, "main_menu_3"},
        {&ButtonOptions, "main_menu_4"}, {&ButtonExitNo, "button_no"},    {&ButtonExitYes, "button_yes"},
    };
    for (const auto& [button, key] : labels)
        if (*button) LabelWith((*button)->GetGameObject(), key);

    if (GameObject* m = FindRequired(Who, ObjectNames::TextMessage)) LabelWith(*m, "exit_msg_app");

    _paneExit = FindRequired(Who, ObjectNames::PanelExit);
    _paneOptions = FindRequired(Who, ObjectNames::PanelOptions);
    _canvas = CanvasObjectOf(ButtonOneBall.Get());
    // The options panel's own buttons: bound here too, since this scene is built in code.
    struct Bound {
        const char* name;
        void (SelectGameManager::*handler)();
        const char* label;
    };
    const Bound bound[] = {
        {ObjectNames::ButtonSound, &SelectGameManager::OnClickSound, nullptr},
        {ObjectNames::ButtonColourMarks, &SelectGameManager::OnClickColourMarks, nullptr},
        {ObjectNames::ButtonMenu, &SelectGameManager::OnClickMenu, "menu_options_back"},
        {ObjectNames::ButtonReview, &SelectGameManager::OnClickReview, "menu_options_review"},
        {ObjectNames::ButtonShare, &SelectGameManager::OnClickShare, "menu_options_share"},
        {ObjectNames::ButtonPrivacy, &SelectGameManager::OnClickPrivacity, "menu_options_privacy"},
    };
    for (const Bound& b : bound) {
        GameObject* o = FindRequired(Who, b.name);
        if (!o) continue;
        auto* button = o->GetComponent<UI::Button>();
        UI::BindClick(button, *this, b.handler);
        if (b.label) LabelWith(*o, b.label);
        if (std::string_view(b.name) == ObjectNames::ButtonSound) {
            _buttonSound = button;
            _imageSound = NthImage(*o, 1);
        }
        if (std::string_view(b.name) == ObjectNames::ButtonColourMarks) _buttonColourMarks = button;
    }
    if (GameObject* keys = FindRequired(Who, ObjectNames::TextKeys)) LabelWith(*keys, "menu_options_keys");
    if (GameCore::Core::HasInstance()) _colourMarks = GameCore::Core::Instance().GetColourBlindMarks();
    LabelSound();
    LabelColourMarks();
}

void SelectGameManager::Start() {
    // CanvasControl creates "Progress" in its Awake, so the lookup by name waits until Start.
    _progress.SetUp(Who, MenuProgressBack, MenuProgressFront);
    ShowSaveStartNotice();
}

void SelectGameManager::Update() {
    FocusFrontPanel();
    if (!Input::BackKeyReleased()) return;
    PlayClick();
    if (Resume && Resume->IsShown()) {
        Resume->Close();
        return;
    }
    switch (_showPanel) {
        case PanelType::None:
            if (!Io::CanQuit()) break;  // a page cannot be left from inside it
            MovePanel(_paneExit, 0);
            _showPanel = PanelType::Exit;
            break;
        case PanelType::Exit:
            MovePanel(_paneExit, ExitHiddenX);
            _showPanel = PanelType::None;
            break;
        case PanelType::Options:
            MovePanel(_paneOptions, OptionsHiddenX);
            _showPanel = PanelType::None;
            break;
    }
}

void SelectGameManager::FocusFrontPanel() {
    if (Resume && Resume->IsShown())
        UI::Focus::SetScope(&Resume->GetGameObject(), Resume->ButtonContinue.Get());
    else if (_showPanel == PanelType::Exit)
        UI::Focus::SetScope(_paneExit.Get(), ButtonExitNo.Get());
    else if (_showPanel == PanelType::Options)
        UI::Focus::SetScope(_paneOptions.Get(), _buttonSound.Get());
    else
        UI::Focus::SetScope(_canvas.Get(), ButtonOneBall.Get());
}

void SelectGameManager::PlayClick() {
    if (_audioSource) _audioSource->Play();
}

// Showing and hiding are only a change of x, 0 for shown, so the objects stay active.
void SelectGameManager::MovePanel(const Ref<GameObject>& panel, float x) {
    if (panel) panel->GetTransform().SetLocalPosition(Vec3(x, 0, 0));
}

void SelectGameManager::LabelSound() {
    if (_buttonSound)
        LabelWith(_buttonSound->GetGameObject(), _sound ? "game_menu_sound_on" : "game_menu_sound_off");
}

void SelectGameManager::OnClickOneBall() {
    PlayClick();
    StartLoad(int(GameCore::GameModeType::OneBall));
}
void SelectGameManager::OnClickEndless() {
    PlayClick();
    constexpr int endless = int(GameCore::GameModeType::OneStream);
    // A game in progress is offered first; without one the mode opens as it always did.
    if (!_loading && Resume &&
        Resume->Offer(GameCore::GameModeType::OneStream, 0, [this] { StartLoad(endless); }))
        return;
    // Reached when there is nothing to offer, and also during a load, where StartLoad returns at
    // once.
    StartLoad(endless);
}
void SelectGameManager::OnClickMultiThrows() {
    PlayClick();
    StartLoad(int(GameCore::GameModeType::MultiStream));
}

// _showPanel is set along with the move so that the back key closes this panel instead of opening
// the exit question.
void SelectGameManager::OnClickOptions() {
    PlayClick();
    MovePanel(_paneOptions, 0);
    _showPanel = PanelType::Options;
}

void SelectGameManager::OnClickExitNo() {
    PlayClick();
    MovePanel(_paneExit, ExitHiddenX);
    _showPanel = PanelType::None;
}

void SelectGameManager::OnClickExitYes() {
    // This only requests the stop; the adverts and the database are released later by
    // ShutDownGame.
    QuitGame();
}

void SelectGameManager::OnClickMenu() {
    PlayClick();
    MovePanel(_paneOptions, OptionsHiddenX);
    _showPanel = PanelType::None;
}

// The new value is stored first and applied afterwards, because a failed write turns it back. With
// sound on, a click tries off; if the write fails, _sound is on again and the listener stays
// unpaused.
void SelectGameManager::OnClickSound() {
    _sound = !_sound;
    GameCore::Core& core = GameCore::Core::Instance();
    core.SetSound(_sound);
    // A refused write has been told to the player; the button shows what the save holds.
    if (core.LastWriteFailed()) _sound = !_sound;
    // Set before the click is played, so the click already follows the resulting setting.
    AudioListener::SetPause(!_sound);
    PlayClick();
    // Sprite 0 stands for sound on and sprite 1 for off.
    if (GameResource* res = GameResource::instance.Get(); res && _imageSound)
        _imageSound->SetSprite(res->Sound()[_sound ? 0 : 1]);
    LabelSound();
}

void SelectGameManager::LabelColourMarks() {
    if (_buttonColourMarks)
        LabelWith(_buttonColourMarks->GetGameObject(),
                  _colourMarks ? "menu_options_marks_on" : "menu_options_marks_off");
}

// Unlike the sound switch, the field changes only after the save reports a positive result, so
// there is nothing to turn back.
void SelectGameManager::OnClickColourMarks() {
    PlayClick();
    // The label shows what the save holds: a refused write leaves the option as it was.
    GameCore::Core& core = GameCore::Core::Instance();
    if (core.SetColourBlindMarks(!_colourMarks) > 0) _colourMarks = !_colourMarks;
    LabelColourMarks();
}

void SelectGameManager::OnClickReview() {
    PlayClick();
    if (Io::OpenUrl(std::string(ReviewUrl()), [] { ShowLinkNotice(ReviewUrl()); })) return;
    LogWarning("SelectGameManager: the review link could not be opened");
    ShowLinkNotice(ReviewUrl());
}

void SelectGameManager::OnClickShare() {
    PlayClick();
    // The desktop stand-in for a phone's share sheet: the store link goes to the clipboard. The
    // sheet's title ("Share with") would name nothing here, so the notice only says where the link
    // went, below the menu's lowest button (the options panel covers the rest of the screen).
    if (Io::ShareText(std::string(StoreUrl())))
        UI::ShowNotice(GameText("share_copied"), 2.5f, ShareNoticeBottom);
}

void SelectGameManager::OnClickPrivacity() {
    PlayClick();
    if (Io::InternetReachability() != Io::Reachability::NotReachable) {
        // A browser that gives up a moment later finds the player still on the menu, most likely:
        // the offline page stands in for the web one there too; elsewhere the notice alone.
        auto failed = [] {
            if (SceneManager::ActiveScene().Name() != SceneNames::SelectGameMode) {
                ShowLinkNotice(PrivacyUrl());
                return;
            }
            ShowLinkNoticeOnPrivacyPage();
            SceneManager::LoadScene(SceneNames::PrivacyPolicy);
        };
        if (Io::OpenUrl(std::string(PrivacyUrl()), failed)) return;
        LogWarning("SelectGameManager: the privacy link could not be opened; showing the offline page");
        ShowLinkNoticeOnPrivacyPage();  // with the address of the web page, which may be newer
    }
    SceneManager::LoadScene(SceneNames::PrivacyPolicy);
}

void SelectGameManager::StartLoad(int mode) {
    if (_loading) return;  // one scene load at a time
    // Set before the routine starts, so a second mode click is refused even in the same frame.
    // Nothing in this class clears it again, so one menu instance starts one load.
    _loading = true;
    StartRoutine(LoadSceneAsync(mode));
}

// The mode and its stages are put into Core before the load begins, so the next scene can read
// them as soon as it wakes. Endless goes straight to the play scene; the two stage modes go
// through the stage menu.
Routine SelectGameManager::LoadSceneAsync(int mode) {
    const auto m = GameCore::GameModeType(mode);
    GameCore::Core::Instance().SetGameStages(m);
    // Endless has one generated stage: it always starts at the first.
    if (m == GameCore::GameModeType::OneStream) GameCore::Core::Instance().PlayStage(0);
    _progress.Show();
    auto op = SceneManager::LoadSceneAsync(m == GameCore::GameModeType::OneStream ? SceneNames::GamePlay
                                                                                  : SceneNames::StageMenu);
    // Polls once per frame and yields in between, so the menu keeps running while the fills move.
    // From a progress of 0.9 the indicator already shows full.
    while (!op->IsDone()) {
        _progress.SetProgress(op->Progress());
        co_await NextFrame{};
    }
    _progress.Hide();
}
