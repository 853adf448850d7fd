// SaveNotice.h — tells the player, once, that the save was found damaged at start and a fresh one
// began (the damaged file is kept beside it). The first scene's controller calls it from Start.
#pragma once

// Shows the data core's start notice as a passing notice, if it has one (then never again).
void ShowSaveStartNotice();
