// BoardArt.h — what the board is drawn with: the brick, item, glow and mini-map sprites, the shaped
// brick templates and the break materials, copied from the scene's GameResource when the play
// scene is created, and the per-value tables that choose among them.
//
// Contract:
//   - A plain value owned by GameControl. Brick values are 1..GameCore::MaxBrickValue (62); the
//     sprite index a of a drawn brick is 0..61. Values 1..10 are square, 11..22 the four-way
//     shaped groups (templates 0..11 by value − 11), 23..62 the larger groups (their template is
//     PrefabsLookup[v − 1]).
//   - The lookups never index out of the copied lists: a missing entry is none (null template,
//     the default material, no sprite).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/Engine.h"

class GameResource;

class BoardArt {
public:
    // Per brick value − 1: shaped template index for values 23..62.
    static const std::array<int32_t, 62> PrefabsLookup;
    // Per brick value − 1: (break material index, texture rotation in degrees).
    static const std::array<std::array<int32_t, 2>, 62> ParticleMaterialLookup;
    // Per brick value − 1: (mini-map sprite index, rotation in degrees).
    static const std::array<std::array<int32_t, 2>, 62> MiniMapLookup;

    // Copies the lists of the scene's resource registry.
    void CopyFrom(const GameResource& resource);

    const std::vector<Engine::SpritePtr>& BrickSprites() const { return _brickSprites; }
    // The item sprites (index = item id − 1).
    const std::vector<Engine::SpritePtr>& ItemSprites() const { return _itemSprites; }
    // The item glow sprites (index = item type).
    const std::vector<Engine::SpritePtr>& ItemGlows() const { return _itemSpriteGlow; }
    const std::vector<Engine::SpritePtr>& MiniMapSprites() const { return _miniMapSprites; }

    // The template of a shaped brick of value v (11..62); null when there is none. Square bricks
    // use the scene's own Brick template.
    const Engine::Template* ShapedTemplate(int v) const;
    // The break material of sprite index a (the default one when the list lacks it).
    const Engine::Material& BreakMaterial(int a) const;
    // The mini-map sprite of value v, clamped to the last sprite; null when there are none.
    Engine::SpritePtr MiniMapSprite(int v) const;

private:
    std::vector<Engine::SpritePtr> _brickSprites, _itemSprites, _itemSpriteGlow, _miniMapSprites;
    std::vector<Engine::Template> _brickPrefabs;
    std::vector<Engine::Material> _brickParticleMaterials;
};
