// PlaySettings.h — the player's settings as the play scene uses them: the sound (changed from the
// pause panel) and the colour-blind marks (read when the scene starts; bricks drawn carry the mark).
//
// Contract: a plain record owned by GameControl; the database's copy is Core's.
#pragma once

struct PlaySettings {
    bool sound = true;
    bool colourBlindMarks = false;
};
