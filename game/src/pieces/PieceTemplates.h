// PieceTemplates.h — the object templates of the board pieces (square brick, the 12 shaped bricks,
// item cell, alert markers, break burst, floating score) and the set-up of the two sensor lines.
//
// Contract:
//   - Each Make*Template() returns a fresh recipe; cloning it builds the object with its sprite,
//     collider, tag, layer, component and children. Art is loaded when a template is cloned, not
//     when it is made, so making templates needs no resources (except LoadShapedBrickTemplates,
//     which reads the outlines at once).
//   - Brick templates: tag "brick", layer 10, a solid collider, a BrickControl whose
//     ParticleDestruction and HitScore templates are already set, and a child "HitText" showing the
//     counter. The square brick's box collider is exactly one cell (0.46875 × 0.46875), so the board
//     measures its cell from it. The board sets the sprite per brick value after cloning.
//   - The item template: tag "item", layer 13, a box trigger (resized by ItemControl from the id),
//     scale 0.5 (item art is drawn at 384 px per unit). The board sets the sprite after cloning.
//   - AddLineLimit(line, isEndLine) is called once by the scene builder on an object it has placed
//     at the left edge of the board at its line's height; it adds the line sprite (pivot at its left
//     end, spanning the board) and the LineLimit. Switching the item watch on is GameControl's job.
//   - Sorting orders used by the pieces are the constants below; the scene draws its background
//     below 0.
#pragma once

#include <string>
#include <vector>

#include "GameCore/PhysicsLayers.h"
#include "GameCore/SortingOrders.h"
#include "core/Engine.h"

// The square brick: "BrickAtlas" sprite, one-cell box collider, BrickControl, number text.
Engine::Template MakeBrickTemplate();
// The 12 shaped bricks read from "shapes/BrickPrefabs.xml", in file order: polygon colliders, the
// sprite named in the file, the number at the label point. Throws Engine::ResourceError naming the
// file and the place when the file is missing or malformed.
std::vector<Engine::Template> LoadShapedBrickTemplates();
// The item cell: "ItemAtlas" sprite, box trigger, ItemControl with its effect templates
// (MakePowerTemplates()) and the power-ball look "Scene/PowerBall", scale 0.5.
Engine::Template MakeItemTemplate();
// The alert marker under each brick of a row at the alert line ("Scene/WarningSign", tag "warning").
Engine::Template MakeWarningSignTemplate();
// The glow along the floor row while a row is at the alert line ("Scene/WarningGlow", tag "warning").
Engine::Template MakeWarningGlowTemplate();
// The break burst (tag "brickexplosion"): particles drawn with the brick's break material; removes
// itself when it has played.
Engine::Template MakeBrickBurstTemplate();
// The floating score text (world-space text, sorting order 9998) with HitScore.
Engine::Template MakeHitScoreTemplate();
// Makes `line` a sensor line: sprite "Scene/LineEnd" (isEndLine) or "Scene/LineAlert", LineLimit.
void AddLineLimit(Engine::GameObject& line, bool isEndLine);

// Physics layer of bricks.
inline constexpr int BrickLayer = GameCore::PhysicsLayers::Brick;
// Physics layer of item cells.
inline constexpr int ItemLayer = GameCore::PhysicsLayers::Item;

// Sorting orders of the pieces' drawings (world layer): Line, WarningGlow, Item, Brick,
// BrickText, WarningSign, Burst, HitScore.
namespace PieceSorting = GameCore::SortingOrders;

// Name of the child object that carries a brick's number.
inline const std::string BrickTextName = "HitText";
// Name of the child object that carries a brick's colour-blind mark (off until the option asks).
inline const std::string BrickMarkName = "ColourMark";
