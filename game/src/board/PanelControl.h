// PanelControl.h — the in-play menu on the play scene's "Canvas": the buttons of the pause panel
// (back to the menu, retry, continue, sound), the result panel's button, the mini map's close
// button and the return-ball button shown while balls are in flight.
//
// Contract:
//   - The scene builder sets the button fields before the scene's Awake pass; creation binds them.
//   - The panels themselves (contents, opening, closing) belong to GameControl; this component only
//     handles the buttons and calls GameControl's operations.
//   - ReturnBallEnabled(true) is called by the aiming base when a shot starts, (false) by
//     GameControl when all balls are back and by the return-ball handler itself.
//   - Every frame it writes GameControl's IsDropButtonPressed: true exactly while a touch holds
//     the return-ball button, so that pressing it never starts an aim.
//   - Leaving the result message may show an interstitial advert first (two chances in five,
//     never after the set's last stage or once the set has been cleared); it is subscribed to the
//     AdManager's interstitial-closed event from creation to destruction.
//   - Back to the menus and retry load their scene in the background behind the radial progress
//     indicator; a scene that is not registered is not loaded (one log line) and the pause stays.
//   - The keys' and the pad's focus follows the panel that holds the scene (pause: Continue first;
//     result: its button; mini map: its close button; all stages clear: its close button; an
//     interstitial or rewarded advert: its close button alone, once shown); with no panel there is
//     no focus and the keys aim.
//   - Main thread only.
#pragma once

#include <string>

#include "GameCore/GameModeType.h"
#include "core/Engine.h"
#include "ui/UIFwd.h"

class BaseControl;
class GameControl;

// The in-play menu component.
class PanelControl : public Engine::Component {
public:
    // ---- Scene-set fields ----
    Engine::Ref<Engine::UI::Button> ButtonMenu;               // pause panel: back to the menu
    Engine::Ref<Engine::UI::Button> ButtonRetry;              // pause panel: reload the stage
    Engine::Ref<Engine::UI::Button> ButtonContinue;           // pause panel: resume
    Engine::Ref<Engine::UI::Button> ButtonEndMessage;         // result panel: leave the message
    Engine::Ref<Engine::UI::Button> ButtonReturnBall;         // calls the balls in flight home
    Engine::Ref<Engine::UI::Button> ButtonSound;              // pause panel: sound on / off
    Engine::Ref<Engine::UI::Button> ButtonMiniMapPanelClose;  // mini map: close
    Engine::Template RadialProgress;                          // the loading indicator

    // Shows (true) or hides (false) the return-ball button with its animation.
    void ReturnBallEnabled(bool value);
    // True while the return-ball button is shown (its last ReturnBallEnabled value).
    bool IsReturnBallShown() const { return _returnBallShown; }

    // Back to "SelectGameMode" (endless) or "StageMenu" (stage modes), when registered.
    void OnClickBackMenu();
    // Reloads "GamePlay".
    void OnClickRetry();
    // Resumes from the pause panel.
    void OnClickContinue();
    // Leaves the end-of-stage message, perhaps through an interstitial advert.
    void OnClickEndMessage();
    // Calls the balls home: floor back to a trigger, bounce off, recall, next touch allowed.
    void OnClickReturnBall();
    // Closes the mini map.
    void OnClickMiniMapClosePanel();
    // Toggles the sound setting.
    void OnClickSound();
    // The interstitial closed: a fresh one is requested and a new banner loaded.
    void OnAdClose();

    // The menu scene the back button leads to from a mode.
    static const char* MenuSceneFor(GameCore::GameModeType mode);
    // Whether an interstitial may follow a result: not after the set's last stage (playStage + 1
    // of stageCount), not once the set has been cleared (lastStagePlayed ≥ stageCount), and only
    // with one loaded.
    static bool InterstitialAllowed(int playStage, int stageCount, int lastStagePlayed, bool loaded);
    // Two chances in five, drawn from the shared random source.
    static bool RollInterstitial();
    // True from the result button's click until the message has been left.
    bool IsLeavingMessage() const { return _leavingMessage; }
    // The loading indicator (null before creation).
    Engine::GameObject* Progress() const { return _progress.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void RefreshSoundLook();
    void LoadSceneBehindProgress(const std::string& name);
    Engine::Routine LoadSceneRoutine(std::string name);
    Engine::Routine LeaveMessageRoutine();
    void CreateProgress();
    void FocusActivePanel();

    Engine::Ref<GameControl> _gameControl;
    // The panels the focus moves over: pause, result, mini map, all stages clear.
    Engine::Ref<Engine::GameObject> _panelPause, _panelMessage, _panelMiniMap, _panelAllClear;
    bool _sound = true;
    bool _returnBallShown = false;
    Engine::Ref<Engine::BoxCollider2D> _floorCollider;
    Engine::Ref<BaseControl> _baseControl;
    Engine::Ref<Engine::UI::Image> _imageSound;
    Engine::Ref<Engine::UI::Text> _textSound;
    Engine::Ref<Engine::GameObject> _progress;
    Engine::Ref<Engine::UI::Image> _progressIndicatorBack, _progressIndicator;
    bool _leavingMessage = false;
    bool _loadingScene = false;
};
