// BoardArt.cpp — the per-value tables and the lookups (see BoardArt.h).
//
// Sections: tables · lists.
#include "board/BoardArt.h"

#include <algorithm>

#include "board/GameResource.h"

using namespace Engine;

// ==== tables ================================================================================

namespace {

// Rotations of the four values of a shaped group, for the break material and the mini map.
constexpr int32_t MaterialRotationA[4] = {180, 0, 270, 90};  // values 11..18
constexpr int32_t MaterialRotationB[4] = {180, 270, 90, 0};  // values 19..62
constexpr int32_t MiniMapRotationA[4] = {0, 180, 270, 90};   // values 11..18
constexpr int32_t MiniMapRotationB[4] = {0, 270, 90, 180};   // values 19..62

constexpr std::array<int32_t, 62> MakePrefabsLookup() {
    std::array<int32_t, 62> t{};
    for (int i = 22; i < 62; ++i) t[size_t(i)] = 8 + (i - 22) % 4;
    return t;
}

// (index, rotation) per value − 1; `a` and `b` are the rotation patterns of the two group kinds.
constexpr std::array<std::array<int32_t, 2>, 62> MakeValueLookup(const int32_t (&a)[4],
                                                                 const int32_t (&b)[4]) {
    std::array<std::array<int32_t, 2>, 62> t{};
    for (int v = 1; v <= 62; ++v) {
        auto& e = t[size_t(v - 1)];
        if (v <= 10)
            e = {v - 1, 0};
        else if (v <= 14)
            e = {10, a[v - 11]};
        else if (v <= 18)
            e = {11, a[v - 15]};
        else if (v <= 22)
            e = {12, b[v - 19]};
        else
            e = {13 + (v - 23) / 4, b[(v - 23) % 4]};
    }
    return t;
}

}  // namespace

const std::array<int32_t, 62> BoardArt::PrefabsLookup = MakePrefabsLookup();
const std::array<std::array<int32_t, 2>, 62> BoardArt::ParticleMaterialLookup =
    MakeValueLookup(MaterialRotationA, MaterialRotationB);
const std::array<std::array<int32_t, 2>, 62> BoardArt::MiniMapLookup =
    MakeValueLookup(MiniMapRotationA, MiniMapRotationB);

// ==== lists =================================================================================

void BoardArt::CopyFrom(const GameResource& res) {
    _brickSprites = res.BrickSprites();
    _itemSprites = res.ItemSprites();
    _itemSpriteGlow = res.ItemSpritesGlow();
    _brickPrefabs = res.BrickPrefabs();
    _brickParticleMaterials = res.BrickParticleMaterials();
    _miniMapSprites = res.MiniMapSprites();
}

const Template* BoardArt::ShapedTemplate(int v) const {
    if (v < 11 || v > 62) return nullptr;
    const size_t k = size_t(v <= 22 ? v - 11 : PrefabsLookup[size_t(v - 1)]);
    return k < _brickPrefabs.size() ? &_brickPrefabs[k] : nullptr;
}

namespace {
// What a brick breaks with when the resource registry lacks its material.
const Material NoMaterial;
}  // namespace

const Material& BoardArt::BreakMaterial(int a) const {
    const auto& md = ParticleMaterialLookup[size_t(a)];
    return size_t(md[0]) < _brickParticleMaterials.size() ? _brickParticleMaterials[size_t(md[0])]
                                                          : NoMaterial;
}

SpritePtr BoardArt::MiniMapSprite(int v) const {
    if (_miniMapSprites.empty() || v < 1 || v > 62) return nullptr;
    const auto& e = MiniMapLookup[size_t(v - 1)];
    return _miniMapSprites[size_t(std::min<int>(e[0], int(_miniMapSprites.size()) - 1))];
}
