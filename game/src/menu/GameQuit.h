// GameQuit.h — the one way the game ends: the exit confirmation's "yes" and the window's close
// button both come here, so the adverts and the player database are released the same way.
//
// Contract:
//   - QuitGame() asks the host to stop after the current frame (Io::RequestQuit).
//   - ShutDownGame() runs once the host's main loop has returned, whatever ended it: it releases
//     the adverts (ReleaseAdverts) and closes the player database. Calling it twice is harmless.
//   - ReleaseAdverts() destroys the banner and the interstitial before the process ends (the play
//     scene destroys its rewarded advert itself when it ends); it never creates the ad manager.
#pragma once

// Ends the game after this frame.
void QuitGame();
// Releases what the game holds once its main loop is over (adverts, then the database).
void ShutDownGame();
// Destroys the advert formats before quitting.
void ReleaseAdverts();
