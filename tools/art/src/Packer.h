// Packer.h — a shelf packer for sprite atlases.
//
// Contract: pure function of the sizes; it never moves or resizes a sprite. Every sprite gets
// `padding` transparent pixels on each side (so two neighbours are 2 x padding apart and no
// sprite touches the atlas edge closer than padding), which keeps linear filtering from bleeding.
#pragma once

#include <vector>

namespace Art {

// Size of one sprite to place, in pixels.
struct PackSize {
    int w = 0, h = 0;
};

// Top-left pixel of one placed sprite.
struct PackPlace {
    int x = 0, y = 0;
};

// The packed atlas: its size and one place per input sprite, in input order.
struct PackResult {
    int width = 0, height = 0;
    std::vector<PackPlace> places;
};

// Packs the sprites into shelves (tallest first), trying several atlas widths up to maxWidth and
// keeping the smallest area. Throws std::invalid_argument when a sprite is wider than maxWidth
// allows or has a size below 1.
PackResult ShelfPack(const std::vector<PackSize>& sizes, int padding, int maxWidth = 4096);

}  // namespace Art
