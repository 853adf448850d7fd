// SoundIndex.h — the indices of the play scene's indexed sound effects ("all clips of Audio").
//
// Contract:
//   - Header-only, no dependencies. Index n is the clip whose file name starts with the two digits
//     n (audio/Audio/NN_name.wav, loaded sorted by name); the sound generator writes them in this
//     order. A new effect takes the next free index: never renumber or insert in the middle.
#pragma once

namespace GameCore::SoundIndex {

// Every button press, and the multi-ball item.
inline constexpr int Button = 0;
// A ball enters a fireball item.
inline constexpr int FireBall = 1;
// A ball enters a blow-up item.
inline constexpr int BlowUp = 2;
// A ball enters an extra-ball item.
inline constexpr int ExtraBalls = 3;
// A ball takes a power-ball charge.
inline constexpr int PowerBall = 4;
// Laser beam (spare: laser items play the button clip).
inline constexpr int Laser = 5;
// A ball enters a floor-bounce item.
inline constexpr int FloorBounce = 6;
// Ball launch (spare).
inline constexpr int Launch = 7;
// Star earned (spare).
inline constexpr int Star = 8;
// A stage is lost in the stage modes.
inline constexpr int StageFailed = 9;
// The endless game ends.
inline constexpr int GameOver = 10;
// A brick reaches the alert line.
inline constexpr int Alert = 11;
// The last stage of a set is cleared for the first time.
inline constexpr int AllClear = 12;
// The rewarded extra balls are granted.
inline constexpr int Reward = 13;
// Number of indexed clips the game expects.
inline constexpr int Count = 14;

}  // namespace GameCore::SoundIndex
