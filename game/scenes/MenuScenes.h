// MenuScenes.h — the builders of the menu scenes: the main menu "SelectGameMode", the stage select
// "StageMenu" and the offline privacy page "PrivacyPolicy".
//
// Contract:
//   - They register nothing: the program registers them under SceneNames (game/src/SceneNames.h).
//   - Each makes the resource registry when no earlier scene did, a camera, a canvas with the
//     loading indicator's maker (CanvasControl), the click sound's "AudioSourceObject" and the
//     scene's controller; objects are named with ObjectNames so the controllers find them.
//   - "StageMenu" builds one scroll view per stage set, as many cells as that set has stages, and
//     reads the sets from GameCore::Core; "PrivacyPolicy" reads its texts from the language table.
#pragma once

#include "core/Engine.h"

// Builds the main menu.
void BuildSelectGameModeScene(Engine::Scene& scene);
// Builds the stage select.
void BuildStageMenuScene(Engine::Scene& scene);
// Builds the privacy policy page.
void BuildPrivacyPolicyScene(Engine::Scene& scene);

// Height of the stage-select grid for a number of stages: its rows of cells and the margins.
float StageGridHeight(int stageCount);
