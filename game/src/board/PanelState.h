// PanelState.h — what holds the play scene: the panel open over the board (pause, end-of-stage
// message, mini map, all-stages-clear, the rewarded advert), whether the game is paused, and the
// drop button's hold on new aims.
//
// Contract: a plain value owned by GameControl (no scene). The panels that hide the banner are the
// pause panel, the mini map and the message; the rewarded advert's panel shuts every other button
// out until it closes.
#pragma once

#include "play/PlayPanel.h"

class PanelState {
public:
    PlayPanel Active() const { return _active; }
    // True while a panel holds the game.
    bool Paused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }
    // Opens `panel` (None: none open); the pause is set apart.
    void Show(PlayPanel panel) { _active = panel; }
    // Play runs again: no panel, not paused.
    void Release() {
        _active = PlayPanel::None;
        _paused = false;
    }
    // The rewarded advert's panel takes every click.
    bool AdvertHolds() const { return _active == PlayPanel::RewardedAd; }
    // A banner due now stays off while one of these panels covers the board.
    bool HidesBanner() const {
        return _active == PlayPanel::PauseMenu || _active == PlayPanel::MiniMap ||
               _active == PlayPanel::Stars;
    }
    // Held by a panel or paused (no fast-forward then).
    bool Holds() const { return _paused || _active != PlayPanel::None; }

    // While true, touches do not start an aim.
    bool DropButtonPressed() const { return _dropButtonPressed; }
    void SetDropButtonPressed(bool value) { _dropButtonPressed = value; }

private:
    PlayPanel _active = PlayPanel::None;
    bool _paused = false;
    bool _dropButtonPressed = false;
};
