// Atlas.h — a named list of sprites written as one packed PNG plus its XML manifest.
//
// Contract: an Atlas owns its sprite images. Write() packs them (2 px transparent padding around
// every sprite) and writes <dir>/<Name>.png and <dir>/<Name>.atlas. The manifest lists the
// sprites in the order they were added, which is the order the game indexes them by:
//   <atlas image="Name.png" pixelsPerUnit="192">
//     <sprite name="Name_0" x=".." y=".." w=".." h=".." pivotX="0.5" pivotY="0.5" border="l b r t"/>
// x, y are the region's top-left pixel; the pivot is normalised with (0, 0) at the bottom left;
// border (a 9-slice inset in pixels: left bottom right top) is written only when set.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Draw.h"

namespace Art {

// The padding in pixels left transparent on every side of every packed sprite.
inline constexpr int AtlasPadding = 2;

// One sprite of an atlas.
struct Sprite {
    std::string name;             // unique in its atlas
    Surface image;                // the pixels, sprite-sized
    double pivotX = 0.5;          // normalised, 0 = left
    double pivotY = 0.5;          // normalised, 0 = bottom
    std::array<int, 4> border{};  // 9-slice inset: left, bottom, right, top (pixels)
    bool sliced = false;          // write the border attribute
};

// Where one sprite landed in the packed image, in pixels (top-left x, y and size).
struct PackedRegion {
    int x = 0, y = 0, w = 0, h = 0;
};

// A named, ordered set of sprites sharing one pixel density.
class Atlas {
public:
    // An empty atlas; pixelsPerUnit is the density the game converts pixels to world units with.
    Atlas(std::string name, double pixelsPerUnit);
    // Appends a sprite and returns it for further settings. Throws on a duplicate name.
    Sprite& Add(std::string spriteName, Surface image, double pivotX = 0.5, double pivotY = 0.5);
    // Appends a 9-slice sprite with its border (left, bottom, right, top, pixels).
    Sprite& AddSliced(std::string spriteName, Surface image, std::array<int, 4> border);
    // Appends a sprite named <Name>_<index> (index = current count).
    Sprite& AddIndexed(Surface image, double pivotX = 0.5, double pivotY = 0.5);
    // The atlas name (file stem and resource name).
    const std::string& Name() const { return _name; }
    // Pixels per world unit.
    double PixelsPerUnit() const { return _ppu; }
    // The sprites in index order.
    const std::vector<Sprite>& Sprites() const { return _sprites; }
    // The sprite of that name; throws std::out_of_range when missing.
    const Sprite& Find(const std::string& spriteName) const;
    // Packs and writes <dir>/<Name>.png and <dir>/<Name>.atlas; throws std::runtime_error on I/O
    // failure. Returns the regions in sprite order.
    std::vector<PackedRegion> Write(const std::string& dir) const;
    // The manifest text for the given regions (exposed for tests).
    std::string Manifest(const std::vector<PackedRegion>& regions) const;

private:
    std::string _name;
    double _ppu;
    std::vector<Sprite> _sprites;
};

}  // namespace Art
