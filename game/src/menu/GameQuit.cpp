#include "menu/GameQuit.h"

#include "GameCore/Core.h"
#include "io/Application.h"

void QuitGame() {
    Engine::Io::RequestQuit();
}

void ReleaseAdverts() {
    // The advert service is not part of the game yet; when it is, its banner and interstitial
    // (DestroyBanner, DestroyIntertitial) are destroyed here, before the database closes.
}

void ShutDownGame() {
    ReleaseAdverts();
    // Dropping the data core closes the player database cleanly (its last writes are on disk).
    if (GameCore::Core::HasInstance()) GameCore::Core::ResetInstance();
}
