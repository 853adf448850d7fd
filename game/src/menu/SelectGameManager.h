// SelectGameManager.h — the main menu "SelectGameMode": the three mode buttons, the options panel
// (sound, colour-blind marks, review, share, privacy policy, the keyboard's keys), the exit
// confirmation, the back key and the background load of the next scene behind the loading
// indicator.
//
// Contract:
//   - The scene builder sets the six button fields before the scene's Awake pass; creation takes
//     the ad manager (the first creation starts the advertising), binds the buttons, labels every
//     button from the language table and applies the stored sound setting.
//   - Panels are never deactivated: shown at (0, 0, 0), hidden aside (exit at x −1237, options at
//     x −2661). ShowPanel() says which one the back key closes.
//   - A mode button stores the mode in Core and loads "StageMenu" (stage modes) or "GamePlay"
//     (endless) in the background; further mode clicks wait until it is done.
//   - Exit "yes" asks the host to quit; the adverts and the database are released when the main
//     loop has ended (see GameQuit.h). Review and privacy open their links with the safe link
//     opener; share copies the store link to the clipboard and says so; privacy with no
//     reachability opens the offline page "PrivacyPolicy".
//   - The keys' and the pad's focus follows the panel in front: the resume offer, the exit
//   confirmation ("No" first), the options, else the main menu (One Ball first).
//   - A missing scene object logs an error naming it and leaves that part of the menu inert.
#pragma once

#include "core/Engine.h"
#include "menu/MenuSupport.h"
#include "menu/ResumeOffer.h"
#include "ui/UIFwd.h"

class SelectGameManager : public Engine::Component {
public:
    // Which panel the back key closes.
    enum class PanelType { None = 0, Exit = 1, Options = 2 };

    // ---- Scene-set fields ----
    Engine::Ref<Engine::UI::Button> ButtonOneBall, ButtonEndless, ButtonMultiThrows, ButtonOptions,
        ButtonExitNo, ButtonExitYes;
    // The continue / new game offer shown before the endless mode when a game is in progress.
    Engine::Ref<ResumeOffer> Resume;

    // Where the panels stand while hidden.
    static constexpr float ExitHiddenX = -1237;
    // The share notice's lower edge above the canvas bottom: below the Options button.
    static constexpr float ShareNoticeBottom = 100;
    static constexpr float OptionsHiddenX = -2661;

    void OnClickOneBall();
    void OnClickEndless();
    void OnClickMultiThrows();
    void OnClickOptions();
    void OnClickExitNo();
    void OnClickExitYes();
    void OnClickMenu();
    void OnClickSound();
    // Turns the colour-blind marks on or off in the save (the bricks of the next play carry them).
    void OnClickColourMarks();
    void OnClickReview();
    void OnClickShare();
    void OnClickPrivacity();

    // The panel the back key closes now.
    PanelType ShowPanel() const { return _showPanel; }
    // The current sound setting.
    bool Sound() const { return _sound; }
    // The colour-blind marks setting as saved.
    bool ColourMarks() const { return _colourMarks; }
    // True once a mode was chosen and its scene is loading.
    bool IsLoading() const { return _loading; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PlayClick();
    void MovePanel(const Engine::Ref<Engine::GameObject>& panel, float x);
    void StartLoad(int mode);
    Engine::Routine LoadSceneAsync(int mode);
    void LabelSound();
    void LabelColourMarks();
    void FocusFrontPanel();

    PanelType _showPanel = PanelType::None;
    bool _sound = true;
    bool _colourMarks = false;
    bool _loading = false;
    Engine::Ref<Engine::GameObject> _paneExit, _paneOptions, _canvas;
    Engine::Ref<Engine::AudioSource> _audioSource;
    Engine::Ref<Engine::UI::Button> _buttonSound, _buttonColourMarks;
    Engine::Ref<Engine::UI::Image> _imageSound;
    LoadIndicator _progress;
};
