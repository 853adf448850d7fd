// SortingOrders.h — the draw orders of the game by name, beside the physics layers: every order a
// builder or a component sets comes from here, so that the stacking can be read in one place.
//
// Contract:
//   - Header-only, no dependencies: the scene builders, the play components, the advert canvas and
//     the tools share it.
//   - A draw sorts by sorting layer (engine/core/Renderable.h: World for the board, Overlay for the
//     screen canvas and what sits on it), then by order, then by creation. Equal orders below are
//     deliberate: the two never overlap, or creation order settles them.
//   - Changing a number changes screenshots; a new drawing takes a name here first.
#pragma once

namespace GameCore::SortingOrders {

// ---- World layer: the board ----------------------------------------------------------------
// The backgrounds, below everything.
inline constexpr int Background = -100;
inline constexpr int Line = 1;           // the sensor lines
inline constexpr int Floor = 1;          // the floor
inline constexpr int WarningGlow = 2;    // the alert glows along the floor row
inline constexpr int Glow = 3;           // the glow behind an item cell
inline constexpr int Item = 4;           // item cells
inline constexpr int Brick = 5;          // brick sprites
inline constexpr int ItemFx = 5;         // decorations riding on an item
inline constexpr int BrickText = 6;      // the number on a brick
inline constexpr int WarningSign = 7;    // alert markers
inline constexpr int Burst = 8;          // break particles
inline constexpr int Explosion = 10;     // the blow-up: above bricks and their numbers, below the walls
inline constexpr int Laser = 12;         // laser beams (their centre piece one above)
inline constexpr int Wall = 20;          // the walls
inline constexpr int Preview = 20;       // the aim preview's line
inline constexpr int PreviewSpot = 21;   // the aim preview's spots
inline constexpr int Ball = 30;          // balls
inline constexpr int Launcher = 31;      // the launcher
inline constexpr int BallCounter = 32;   // the launcher's ball counter
inline constexpr int Pickup = 33;        // the extra-ball pickup (its count text: TopText)
inline constexpr int RecalledBall = 99;  // balls flying home on a recall, above the bricks they pass through
inline constexpr int HitScore = 9998;    // floating hit scores, above everything on the board
inline constexpr int TopText = 9999;     // texts lifted above the hit scores (TextLayerOrder)
inline constexpr int StarZoom = 10001;   // the zooming copy of a prize star, above those texts

// ---- Overlay layer: over the screen canvas (order 0) ----------------------------------------
// Effects over the canvas (the star effects).
inline constexpr int OverlayEffect = 50;
inline constexpr int MiniMap = 100;        // the mini map's cells, above the map's panel
inline constexpr int MiniMapTarget = 101;  // the mini map's marker, above its cells

// ---- Canvases ----------------------------------------------------------------------------------
// The advert canvas: above the game's canvases.
inline constexpr int AdCanvas = 1000;

}  // namespace GameCore::SortingOrders
