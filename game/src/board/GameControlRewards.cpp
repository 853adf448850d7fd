// GameControlRewards.cpp — the rewarded-ball offer. It needs an advert service; until one exists
// the offer stays hidden and the roll consumes nothing.
#include "board/GameControl.h"
#include "ui/UI.h"

using namespace Engine;

void GameControl::SetRewardVisible(bool value) {
    if (ButtonReward) ButtonReward->GetGameObject().SetActive(value);
    _view.SetRewardMessageVisible(value);
}

void GameControl::ShowRewardedButtonAndMessage() {
    // No advert service is wired yet, so no offer can be honoured: the roll never shows one and
    // consumes no random number (the shared sequence stays that of the board).
}

void GameControl::OnClickRewardedButton() {
    if (_activePanel != PanelType::None) return;
    SetRewardVisible(false);
}

// ==== banner ================================================================================
// The in-play banner belongs to the advert service: these two calls are where the result flow
// asks for it (the first-star fill at a stage's start, the end-of-stage message). Until the
// service is wired there is no banner to show or hide.

void GameControl::ShowBannerAfter(float) {}

void GameControl::HideBanner() {}
