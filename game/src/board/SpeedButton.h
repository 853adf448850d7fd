// SpeedButton.h — the fast-forward control of the play scene: shows the speed button while the
// turn offers it (GameControl::IsSpeedOffered), steps the speed on a click or on Space, and writes
// the speed on the button ("x1", "x2", "x4").
//
// Contract:
//   - On an always-active holder object; Button is its child, hidden (inactive) while no speed is
//     offered. The holder's Update drives GameControl::UpdatePlaySpeed once a frame.
//   - Without a GameControl it does nothing (small test scenes).
#pragma once

#include <string>

#include "core/Engine.h"
#include "ui/UI.h"

// The speed button's driver.
class SpeedButton : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Button> Button;  // the speed button (scene-set)

    // The label the button shows for a speed.
    static std::string Label(int speed) { return "x" + std::to_string(speed); }

protected:
    void Start() override;
    void Update() override;

private:
    void OnClick();
    void Show(bool shown);

    Engine::Ref<Engine::UI::Text> _label;
    int _shownSpeed = 0;
};
