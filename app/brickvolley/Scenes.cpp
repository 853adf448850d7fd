// Scenes.cpp — the one place where the program's scenes are registered.
#include "Scenes.h"

#include "SceneNames.h"
#include "core/Scene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MenuScenes.h"

void RegisterAppScenes() {
    // One line per scene: the name the game loads it by, and its builder.
    Engine::RegisterScene(SceneNames::SelectGameMode, BuildSelectGameModeScene);
    Engine::RegisterScene(SceneNames::StageMenu, BuildStageMenuScene);
    Engine::RegisterScene(SceneNames::GamePlay, BuildGamePlayScene);
    Engine::RegisterScene(SceneNames::PrivacyPolicy, BuildPrivacyPolicyScene);
    Engine::RegisterScene("Demo", BuildDemoScene);
}
