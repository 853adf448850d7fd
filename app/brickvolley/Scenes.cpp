// Scenes.cpp — the one place where the program's scenes are registered.
#include "Scenes.h"

#include "core/Scene.h"
#include "scenes/GamePlayScene.h"

void RegisterAppScenes() {
    // One line per scene: the name the game loads it by, and its builder.
    Engine::RegisterScene("GamePlay", BuildGamePlayScene);
    Engine::RegisterScene("Demo", BuildDemoScene);
}
