// Compose.h — internal: turns one sprite draw into straight-alpha ARGB pixels on the CPU.
//
// Every look of a draw (scale, rotation, flips, 9-slice, tiling, fills, tint and the material
// effects) is baked here once per distinct VariantSpec; the Renderer caches the result as an SDL
// texture and draws it with a plain copy. Positions never enter: bitmaps are relative to the draw's
// pivot rounded to the nearest output pixel, so a moving sprite reuses its variant.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/Render.h"

namespace Engine::Render::Internal {

// Everything that decides a variant's pixels, in output pixels.
struct VariantSpec {
    const Texture* texture = nullptr;  // source pixels
    RectI region;                      // region of the texture
    Vec2 pivot{0.5f, 0.5f};            // normalised pivot of the rectangle
    float w = 0, h = 0;                // signed rectangle size in output px (negative mirrors)
    float rotationDeg = 0;             // counter-clockwise about the pivot
    DrawMode mode = DrawMode::Simple;  // fill of the rectangle
    float kx = 1, ky = 1;              // output px per source px of borders and tiles
    Border border;                     // 9-slice border, source px
    Color tint{1, 1, 1, 1};            // multiplied into the texels
    MaterialParams material;           // effect values
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

// Exact identity of a quantised look (texture id + quantised fields).
struct VariantKey {
    uint64_t texture = 0;
    std::array<int32_t, 28> v{};
    bool operator==(const VariantKey&) const = default;
};

// Hash of a VariantKey.
struct VariantKeyHash {
    size_t operator()(const VariantKey& k) const;
};

// Rounds the look's values to the steps the cache distinguishes (in place, so that the pixels
// built always match the key) and returns its key.
VariantKey Quantise(VariantSpec& look);

// Pixels of a variant: straight-alpha 0xAARRGGBB rows, top-left first; (x0, y0) is the offset of
// the top-left pixel from the rounded pivot position.
struct Bitmap {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    bool empty = true;  // every pixel transparent
    std::vector<uint32_t> argb;
};

// Pixel bounds of the rectangle relative to the rounded pivot (output px, y down).
RectI VariantBounds(const VariantSpec& look);
// Builds the pixels inside `bounds` (relative to the rounded pivot; usually VariantBounds(look)).
Bitmap BuildVariant(const VariantSpec& look, RectI bounds);
// Forgets the reduced copies of a texture's regions kept for building variants (its unpacked
// pixels were given back).
void DropReducedRegions(uint64_t textureId);

}  // namespace Engine::Render::Internal
