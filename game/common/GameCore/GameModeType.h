// GameModeType.h — the three game modes. The value indexes Core's per-mode stage lists and is
// stored in the GameMode column of the player database, so the numbers must never change.
// The game's GameControl exposes it as GameControl::GameModeType (an alias of this type).
#pragma once

namespace GameCore {

// Game mode; OneStream is the endless mode.
enum class GameModeType { OneBall = 0, OneStream = 1, MultiStream = 2 };

// Number of game modes (size of the per-mode stage lists).
inline constexpr int GameModeCount = 3;

// The modes' names as the play report and the log write them, by value.
inline constexpr const char* GameModeNames[GameModeCount] = {"OneBall", "OneStream", "MultiStream"};

// The mode's name ("OneBall"), "?" for a value that is no mode.
constexpr const char* GameModeName(GameModeType mode) {
    const int i = int(mode);
    return i >= 0 && i < GameModeCount ? GameModeNames[i] : "?";
}

}  // namespace GameCore
