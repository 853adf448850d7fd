// PhysicsLayers.h — the physics layers of the play scene by name, and the masks built from them.
//
// Contract:
//   - Header-only, no dependencies: the scene builder, the play components and the tools share it.
//   - Layer numbers are fixed (saved replays and the fixed collision table rely on them); a mask
//     is a bit set of layers, bit n for layer n, as the physics queries take it.
#pragma once

namespace GameCore::PhysicsLayers {

// The board's frame: walls, the top wall and the floor (the preview's rays reflect from it).
inline constexpr int Board = 8;
// Ordinary balls; they never collide with each other.
inline constexpr int Ball = 9;
// Bricks, square and shaped.
inline constexpr int Brick = 10;
// Effect layer with no object yet: kept out of the balls' way by the fixed table.
inline constexpr int Effect11 = 11;
// Item cells (triggers).
inline constexpr int Item = 13;
// Laser beams and explosions (triggers): they see bricks, never balls.
inline constexpr int Effect = 14;
// The fireball's solid body: walls and floor only, through bricks, items and multi-balls.
inline constexpr int FireBall = 15;
// The fireball's shadow trigger, which takes bricks out; kept out of the balls' way.
inline constexpr int FireBallShadow = 16;
// Multi-balls: walls, floor and bricks; through items and each other.
inline constexpr int MultiBall = 17;

// The bit of one layer in a mask.
constexpr int MaskOf(int layer) {
    return 1 << layer;
}
// The layers the aim preview's rays see: the frame and the bricks (1280).
inline constexpr int PreviewRayMask = MaskOf(Board) | MaskOf(Brick);
// The brick layer alone, as the end and alert lines cast against it (1024).
inline constexpr int BrickMask = MaskOf(Brick);
// The item layer alone, as the end line casts against it (8192).
inline constexpr int ItemMask = MaskOf(Item);

// One pair of layers whose collisions the game switches off for good.
struct LayerPair {
    int a, b;
};
// The fixed collision table: pairs that never collide, switched off once per process.
inline constexpr LayerPair IgnoredPairs[] = {
    {Ball, Ball},           {Ball, Effect11},  {Ball, Effect},         {Ball, FireBall},
    {Ball, FireBallShadow}, {Ball, MultiBall}, {FireBall, Brick},      {FireBall, Item},
    {FireBall, MultiBall},  {MultiBall, Item}, {MultiBall, MultiBall},
};
// The layers a recalled ball flies through (switched off against Ball during a recall).
inline constexpr int RecallPassLayers[] = {Brick, Item};

static_assert(PreviewRayMask == 1280 && BrickMask == 1024 && ItemMask == 8192);

}  // namespace GameCore::PhysicsLayers
