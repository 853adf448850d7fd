// Scenes.cpp — the one place where the program's scenes are registered.
#include "Scenes.h"

#include "core/Scene.h"

void RegisterAppScenes() {
    // One line per scene: the name the game loads it by, and its builder.
    Engine::RegisterScene("Demo", BuildDemoScene);
}
