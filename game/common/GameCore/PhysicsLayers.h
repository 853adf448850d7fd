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
// Effect layer with no object yet: kept out of the balls' way by the fixed table.
inline constexpr int Effect14 = 14;
// Effect layer with no object yet: passes through bricks, items and layer 17.
inline constexpr int Effect15 = 15;
// Effect layer with no object yet: kept out of the balls' way by the fixed table.
inline constexpr int Effect16 = 16;
// Effect layer with no object yet: passes through items and through itself.
inline constexpr int Effect17 = 17;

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
    {Ball, Ball},         {Ball, Effect11}, {Ball, Effect14},     {Ball, Effect15},
    {Ball, Effect16},     {Ball, Effect17}, {Effect15, Brick},    {Effect15, Item},
    {Effect15, Effect17}, {Effect17, Item}, {Effect17, Effect17},
};
// The layers a recalled ball flies through (switched off against Ball during a recall).
inline constexpr int RecallPassLayers[] = {Brick, Item};

static_assert(PreviewRayMask == 1280 && BrickMask == 1024 && ItemMask == 8192);

}  // namespace GameCore::PhysicsLayers
