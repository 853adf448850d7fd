// ResumeOffer.h — the small panel "PanelResume" that offers the game in progress when the player
// opens its mode (endless) or its stage: continue, or start a new game.
//
// Contract:
//   - The scene builder sets the two button fields and the message before the scene's Awake pass;
//     creation labels them from the language table ("resume_message", "resume_continue",
//     "resume_new") and puts the panel aside (x HiddenX). It is never deactivated.
//   - Offer(mode, stage, go) returns false when that mode has no game in progress for that
//     0-based stage (a stage mode) — the caller then goes on as it always did. Otherwise it shows
//     the panel and returns true; a choice hides it and calls go once: continue asks the next play
//     scene to resume (GameControl::ResumeNextGame), new game drops the saved game first.
//   - Close() hides it with no choice made (the menus' back key while it is shown).
#pragma once

#include <functional>

#include "GameCore/GameModeType.h"
#include "core/Engine.h"
#include "ui/UIFwd.h"

class ResumeOffer : public Engine::Component {
public:
    // Where the panel stands while hidden.
    static constexpr float HiddenX = -3900;

    // ---- Scene-set fields ----
    Engine::Ref<Engine::UI::Button> ButtonContinue, ButtonNewGame;
    Engine::Ref<Engine::UI::Text> TextMessage;

    // Shows the offer when mode has a game in progress at stage (see the contract).
    bool Offer(GameCore::GameModeType mode, int stage, std::function<void()> go);
    // True while the panel is on screen.
    bool IsShown() const { return _shown; }
    // Hides the panel with no choice made.
    void Close();
    void OnClickContinue();
    void OnClickNewGame();

protected:
    void Awake() override;

private:
    void Place(float x);
    void Choose(bool resume);

    bool _shown = false;
    GameCore::GameModeType _mode = GameCore::GameModeType::OneBall;
    std::function<void()> _go;
};
