// GamePlayScene.h — the builder of the play scene "GamePlay": camera, floor, walls, sensor lines,
// the canvas with the HUD and the panels, the audio sources, the resource registry (once per
// process) and the GameControl object with every template it clones.
//
// Contract:
//   - BuildGamePlayScene registers nothing: the program registers it, e.g.
//     Engine::RegisterScene("GamePlay", BuildGamePlayScene).
//   - It reads the mode and stage from GameCore::Core when the scene starts (GameControl's Start);
//     set Core's GameMode and PlayStage before loading the scene.
//   - Board layout numbers live in GamePlayLayout below; other code should read them from here
//     rather than repeat them.
#pragma once

#include "core/Engine.h"

// Layout of the play scene in world units (camera half-height 5, view 5.625 × 10).
namespace GamePlayLayout {
inline constexpr float ViewHalfWidth = 2.8125f;  // the board spans the view's width
inline constexpr float Cell = 0.46875f;          // brick cell width and height
inline constexpr float FloorBottom = -5.f;       // the view's bottom edge
inline constexpr float FloorHeight = 1.4375f;    // F: rows stand on the floor's top
inline constexpr float FloorTop = FloorBottom + FloorHeight;
inline constexpr float WallTopLowerEdge = FloorTop + 15 * Cell;  // the top of slot 14
inline constexpr float TouchBandBottom = -4.2f;                  // below: the HUD
// Centre y of row slot k (0 just above the floor, 14 the top, rows enter at 15).
constexpr float SlotY(int k) {
    return FloorTop + (float(k) + 0.5f) * Cell;
}
// Centre x of column c (0..11).
constexpr float ColumnX(int c) {
    return -ViewHalfWidth + (float(c) + 0.5f) * Cell;
}
}  // namespace GamePlayLayout

// Builds the play scene's objects (see the contract).
void BuildGamePlayScene(Engine::Scene& scene);
