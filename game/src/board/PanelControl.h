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
//   - Main thread only.
#pragma once

#include "core/Engine.h"

namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI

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
    // Leaves the end-of-stage message (no interstitial advert service yet).
    void OnClickEndMessage();
    // Calls the balls home: floor back to a trigger, bounce off, recall, next touch allowed.
    void OnClickReturnBall();
    // Closes the mini map.
    void OnClickMiniMapClosePanel();
    // Toggles the sound setting.
    void OnClickSound();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;

private:
    void RefreshSoundLook();
    void LoadSceneIfRegistered(const char* name);

    Engine::Ref<GameControl> _gameControl;
    bool _sound = true;
    bool _returnBallShown = false;
    Engine::Ref<Engine::BoxCollider2D> _floorCollider;
    Engine::Ref<BaseControl> _baseControl;
    Engine::Ref<Engine::UI::Image> _imageSound;
    Engine::Ref<Engine::UI::Text> _textSound;
};
