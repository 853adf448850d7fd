// ResumeOffer.cpp — the continue / new game panel of the menus.
#include "menu/ResumeOffer.h"

#include "GameCore/Core.h"
#include "board/GameControl.h"
#include "menu/MenuSupport.h"
#include "ui/BindClick.h"
#include "ui/UI.h"

using namespace Engine;

void ResumeOffer::Awake() {
    UI::BindClick(ButtonContinue, *this, &ResumeOffer::OnClickContinue);
    UI::BindClick(ButtonNewGame, *this, &ResumeOffer::OnClickNewGame);
    if (ButtonContinue) LabelWith(ButtonContinue->GetGameObject(), "resume_continue");
    if (ButtonNewGame) LabelWith(ButtonNewGame->GetGameObject(), "resume_new");
    if (TextMessage) TextMessage->SetText(GameText("resume_message"));
    Place(HiddenX);
}

bool ResumeOffer::Offer(GameCore::GameModeType mode, int stage, std::function<void()> go) {
    const auto saved = GameCore::Core::Instance().ReadSavedGame(mode);
    if (!saved) return false;
    // Endless ignores the stage number. In a stage mode, a game saved at stage 4 is not offered
    // when stage 7 is opened, and the panel stays as it was.
    if (mode != GameCore::GameModeType::OneStream && saved->stageIndex != stage) return false;
    _mode = mode;
    _go = std::move(go);
    _shown = true;
    Place(0);
    return true;
}

void ResumeOffer::Close() {
    _shown = false;
    _go = nullptr;
    Place(HiddenX);
}

void ResumeOffer::OnClickContinue() {
    Choose(true);
}

void ResumeOffer::OnClickNewGame() {
    Choose(false);
}

void ResumeOffer::Choose(bool resume) {
    // Close() clears _shown, so a second click after a choice does nothing and the callback cannot
    // run twice.
    if (!_shown) return;
    if (!resume) GameCore::Core::Instance().DropSavedGame(_mode);
    // Set before go runs, since go may start the load that leads to the play scene.
    GameControl::ResumeNextGame(resume);
    // Taken out first because Close() empties _go; calling it last means the panel is already
    // hidden when it runs.
    auto go = std::move(_go);
    Close();
    if (go) go();
}

void ResumeOffer::Place(float x) {
    GetTransform().SetLocalPosition(Vec3(x, 0, 0));
}
