// StageCursor.h — where the play is in its stage: the mode, the stage, the next row to enter, the
// rows moved, and the endless game's row count and best.
//
// Contract: a plain record owned by GameControl and written only by it (the board builder, the
// turn cycle, the result flow and the saved game each set what the game's rules say); everything
// else reads it through GameControl's properties.
#pragma once

#include <cstdint>

#include "GameCore/GameModeType.h"

struct StageCursor {
    // The mode being played.
    GameCore::GameModeType mode = GameCore::GameModeType::OneBall;
    // 0-based index of the current stage (0 in the endless game).
    int32_t numStage = 0;
    // Next stage row to enter at the top; −1 when all rows are on the board.
    int32_t nextRow = 0;
    // The mode's last-stage-played value read from the database at start.
    int32_t lastStagePlayed = 0;
    // Rows moved since the stage started.
    float scrollCounter = 0;
    // OneStream: rows generated since the game started (the endless score) and the best so far.
    int32_t randomRowCounter = 0, randomRowCounterBest = 0;
    // This scene's board came from a saved game.
    bool resumed = false;
};
