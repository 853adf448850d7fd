// LongTurnHintControl.h — the long-turn hint in the play scene: a bubble above the return-ball
// button that names it and its key, shown the first time a turn runs past LongTurnHint's
// TurnSeconds, once per save (Core's LongTurnHintShown mark).
//
// Contract:
//   - On an always-active holder object of the HUD; Bubble is its child, inactive while hidden.
//     The bubble takes no touches (a touch under it still aims).
//   - Writes its text at start. Reads the save's mark at start and stores it the frame the hint first shows;
//   a write the
//     save refuses is told like any other (Core), and the hint still shows only once this game.
//   - Without a GameControl or a PanelControl it does nothing (small test scenes).
#pragma once

#include "board/LongTurnHint.h"
#include "core/Engine.h"

class PanelControl;
namespace Engine::UI {
class Text;
}  // namespace Engine::UI

// The long-turn hint's driver.
class LongTurnHintControl : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> Bubble;  // the hint (scene-set)
    Engine::Ref<Engine::UI::Text> Label;     // its text, "long_turn_hint" (scene-set)
    Engine::Ref<PanelControl> Panel;         // owns the return-ball button (scene-set)

    // The rule's state (tests read it).
    const LongTurnHint& Hint() const { return _hint; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show(bool shown);

    LongTurnHint _hint;
};
