// PlayPanel.h — the panels that can hold the play scene, named once for the board that opens them
// and for the aim and pieces that ask which one is up.
#pragma once

// The panel that holds the play scene.
enum class PlayPanel { None = 0, PauseMenu = 1, Stars = 2, MiniMap = 3, AllStagesClear = 4, RewardedAd = 5 };
