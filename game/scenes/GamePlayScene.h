// GamePlayScene.h — the builder of the play scene "GamePlay": camera, floor, walls, sensor lines,
// the canvas with the HUD and the panels, the audio sources, the resource registry (once per
// process) and the GameControl object with every template it clones.
//
// Contract:
//   - BuildGamePlayScene registers nothing: the program registers it, e.g.
//     Engine::RegisterScene("GamePlay", BuildGamePlayScene).
//   - It reads the mode and stage from GameCore::Core when the scene starts (GameControl's Start);
//     set Core's GameMode and PlayStage before loading the scene.
//   - Board layout numbers live in GamePlayLayout (GameCore/PlayLayout.h, included here); other
//     code reads them from there rather than repeat them.
#pragma once

#include "GameCore/PlayLayout.h"
#include "core/Engine.h"

// Builds the play scene's objects (see the contract).
void BuildGamePlayScene(Engine::Scene& scene);
