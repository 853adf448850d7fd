// Art.h — every atlas, template file and icon of the game, built in memory and written out.
//
// Contract: BuildArt() draws everything (no I/O); CheckArt() verifies the counts and index
// conventions the game relies on and that each shaped brick's outline matches its sprite;
// WriteArt() writes sprites/, shapes/ and icon.png under a resource folder. Atlases are listed
// in ArtSet::atlases in the order they are written; look one up with Get().
#pragma once

#include <string>
#include <vector>

#include "Atlas.h"
#include "Shapes.h"

namespace Art {

// Item art (ItemAtlas, ItemBallGlowAtlas, ItemFx) is drawn in the item's own units at twice the
// board density, for an item template scaled by ItemTemplateScale on the board.
inline constexpr double ItemPixelsPerUnit = 384.0;
// The scale the item template is expected to have on the board.
inline constexpr double ItemTemplateScale = 0.5;
// Width of one mini-map cell in world units: 12 columns centred on x = 0 from x = -0.983.
inline constexpr double MiniCellUnits = 1.966 / 11.0;
// One mini-map cell in pixels.
inline constexpr int MiniCellPixels = 36;

// Everything the generator produces.
struct ArtSet {
    std::vector<Atlas> atlases;            // in write order
    std::vector<BrickTemplate> templates;  // the 12 shaped-brick templates
    Surface icon;                          // the 256 x 256 app icon
    // The atlas of that name; throws std::out_of_range when missing.
    const Atlas& Get(const std::string& name) const;
};

// Draws every atlas, the templates and the icon.
ArtSet BuildArt();
// Checks counts, names and outline/sprite agreement; appends one line per problem to report and
// returns false when there is any.
bool CheckArt(const ArtSet& art, std::string& report);
// Writes <dir>/sprites/*, <dir>/shapes/BrickPrefabs.xml and <dir>/icon.png; throws on I/O errors.
void WriteArt(const ArtSet& art, const std::string& dir);

// The painters, one per atlas family; each returns its atlas with the sprites in index order.
// "BrickAtlas": 62 bricks, index = brick value - 1.
Atlas BuildBrickAtlas(const std::vector<BrickTemplate>& templates);
// "MiniBrick": 23 mini-map cells.
Atlas BuildMiniBrick();
// "BrickMarks": the colour-blind mark of each brick colour (GameCore/BrickMarks.h order).
Atlas BuildBrickMarks();
// "BrickParticlesMaterial": 23 break-effect textures, index = material index.
Atlas BuildBrickParticles();
// "ItemAtlas": one item per id of GameCore/ItemTable.h, index = item id - 1.
Atlas BuildItemAtlas();
// "ItemBallGlowAtlas": one glow per GameCore::ItemKind, index = kind.
Atlas BuildItemGlow();
// "ItemFx": named decorations that ride on items (bomb spark frames, bounce ball, burst ring).
Atlas BuildItemFx();
// "GridMenuStreak": 7 stage-select path pieces.
Atlas BuildGridMenuStreak();
// "GridMenuStar": 4 star strips, index = stars earned.
Atlas BuildGridMenuStar();
// The single-sprite atlases: Star, StarOff, Sound1, SoundOff1, ButtonMenu, ExtraBallReward, ball.
std::vector<Atlas> BuildSingles();
// "Scene": the named board, effect and interface sprites.
Atlas BuildScene();
// The art of the game's own adverts, named as data/ads/catalogue.xml names them: one atlas
// "AdHouse/<name>" per advert (sprites/AdHouse/<name>.atlas) holding the sprite <name>.
inline constexpr const char* AdHouseFolder = "AdHouse";
std::vector<Atlas> BuildAdHouse();
// The app icon at the given size in pixels.
Surface PaintAppIcon(int size);

// Glow colour of an ItemType (0 extra ball .. 6 laser beam).
Rgb ItemTypeColour(int type);
// Colour of BrickAtlas sprite i (0..61).
Rgb BrickSpriteColour(int sprite);
// Shaped-brick template index of BrickAtlas sprite i, or -1 for a square brick.
int BrickSpriteTemplate(int sprite);

}  // namespace Art
