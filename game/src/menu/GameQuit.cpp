#include "menu/GameQuit.h"

#include "AdManager.h"
#include "GameCore/Core.h"
#include "io/Application.h"

void QuitGame() {
    Engine::Io::RequestQuit();
}

void ReleaseAdverts() {
    // Only a manager that exists has formats to let go of; quitting must not start the service.
    if (Ads::AdManager* ads = Ads::AdManager::InstanceOrNull()) {
        ads->DestroyBanner();
        ads->DestroyIntertitial();
    }
}

void ShutDownGame() {
    ReleaseAdverts();
    // Dropping the data core closes the player database cleanly (its last writes are on disk).
    if (GameCore::Core::HasInstance()) GameCore::Core::ResetInstance();
}
