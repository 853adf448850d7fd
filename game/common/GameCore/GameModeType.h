// GameModeType.h — the three game modes. The value indexes Core's per-mode stage lists and is
// stored in the GameMode column of the player database, so the numbers must never change.
// The game's GameControl exposes it as GameControl::GameModeType (an alias of this type).
#pragma once

namespace GameCore {

// Game mode; OneStream is the endless mode.
enum class GameModeType { OneBall = 0, OneStream = 1, MultiStream = 2 };

// Number of game modes (size of the per-mode stage lists).
inline constexpr int GameModeCount = 3;

}  // namespace GameCore
