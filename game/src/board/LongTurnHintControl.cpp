// LongTurnHintControl.cpp — the long-turn hint's bubble and its mark in the save.
#include "board/LongTurnHintControl.h"

#include "GameCore/Core.h"
#include "board/GameControl.h"
#include "board/PanelControl.h"
#include "ui/UI.h"

using namespace Engine;

void LongTurnHintControl::Start() {
    if (Label) Label->SetText(GameCore::GameText("long_turn_hint"));
    _hint = LongTurnHint(GameCore::Core::Instance().GetLongTurnHintShown());
    Show(false);
}

void LongTurnHintControl::Update() {
    GameControl* gc = GameControl::instance.Get();
    PanelControl* panel = Panel.Get();
    if (!gc || !panel) return;
    // Over an emptied board the balls already come home at x4: nothing to hint at.
    const bool recallable = panel->IsReturnBallShown() && !gc->IsHomecoming();
    if (_hint.Update(recallable, gc->IsPlayHeld(), Time::UnscaledDeltaTime()))
        GameCore::Core::Instance().SetLongTurnHintShown(true);
    Show(_hint.Showing());
}

void LongTurnHintControl::Show(bool shown) {
    if (!Bubble) return;
    if (Bubble->ActiveSelf() != shown) Bubble->SetActive(shown);
}
