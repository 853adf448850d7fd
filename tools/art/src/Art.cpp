// Art.cpp — builds every atlas, checks the index conventions the game relies on, writes files.
#include "Art.h"
#include "GameCore/BrickMarks.h"

#include "GameCore/ItemTable.h"
#include "GameCore/PlayLayout.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Art {

namespace {

// Nothing here sets ok back to true, so one problem fails the whole check while later checks still
// run and add their own lines.
void Problem(std::string& report, bool& ok, const std::string& what) {
    report += "  " + what + "\n";
    ok = false;
}

// Pixels of a shaped-brick sprite that disagree with its outline (more than one pixel away from
// the edge, yet on the wrong side of it).
int OutlineMismatches(const Surface& sprite, const std::vector<Point>& outline) {
    int bad = 0;
    for (int py = 0; py < sprite.Height(); ++py)
        for (int px = 0; px < sprite.Width(); ++px) {
            // Takes the centre of the pixel and maps it to world units with the cell's centre as
            // origin. Rows count downwards but world y points up, hence the reversed subtraction:
            // row 0 gets the largest y, just under CellUnits / 2.
            Point world{((px + 0.5) / CellPixels - 0.5) * CellUnits,
                        (0.5 - (py + 0.5) / CellPixels) * CellUnits};
            double d = InsideDistance(outline, world) * BoardPixelsPerUnit;
            double a = sprite.AlphaAt(px, py);
            // The distance counts as positive inside the outline and is in board pixels here. At d
            // = 1.5 an alpha of 0.9 is a mismatch, while at d = 0.5 any alpha passes, which leaves
            // room for soft edges.
            if ((d > 1.0 && a < 0.98) || (d < -1.0 && a > 0.02)) ++bad;
        }
    return bad;
}

}  // namespace

// Searches in build order for an exact name. CheckArt relies on the out_of_range exception to
// notice a missing atlas. The reference points into atlases, so it is valid only while that list
// is unchanged.
const Atlas& ArtSet::Get(const std::string& name) const {
    for (const Atlas& a : atlases)
        if (a.Name() == name) return a;
    throw std::out_of_range("no atlas " + name);
}

// The templates come first because the brick atlas is drawn from them, and CheckArt later compares
// the finished sprites with those same outlines.
ArtSet BuildArt() {
    ArtSet art;
    art.templates = BrickTemplates();
    art.atlases.push_back(BuildBrickAtlas(art.templates));
    art.atlases.push_back(BuildItemAtlas());
    art.atlases.push_back(BuildItemGlow());
    art.atlases.push_back(BuildItemFx());
    art.atlases.push_back(BuildBrickParticles());
    art.atlases.push_back(BuildMiniBrick());
    art.atlases.push_back(BuildBrickMarks());
    art.atlases.push_back(BuildGridMenuStreak());
    art.atlases.push_back(BuildGridMenuStar());
    for (Atlas& a : BuildSingles()) art.atlases.push_back(std::move(a));
    art.atlases.push_back(BuildScene());
    for (Atlas& a : BuildAdHouse()) art.atlases.push_back(std::move(a));
    // The icon is held outside the atlases, so WriteArt has to save it in a step of its own.
    art.icon = PaintAppIcon(256);
    return art;
}

// Returns true only if no check found a problem. Problems are appended to report, which is not
// cleared first. Each lookup that can throw is caught close by, so a missing atlas costs only the
// checks that need it and one run lists as many problems as it can.
bool CheckArt(const ArtSet& art, std::string& report) {
    bool ok = true;
    // The number must match exactly, as extra sprites are reported just like absent ones. A
    // missing atlas is reported here, which lets later blocks that look up the same name ignore
    // the exception.
    auto count = [&](const std::string& name, size_t expected) {
        try {
            size_t n = art.Get(name).Sprites().size();
            if (n != expected)
                Problem(report, ok,
                        name + " has " + std::to_string(n) + " sprites, the game needs " +
                            std::to_string(expected));
        } catch (const std::out_of_range&) {
            Problem(report, ok, "atlas " + name + " is missing");
        }
    };
    // Agrees with the tile sets in the stage tests, where bricks start at 1 and items at 63,
    // leaving 62 brick numbers.
    count("BrickAtlas", 62);
    count("ItemAtlas", size_t(GameCore::MaxItemId));
    count("ItemBallGlowAtlas", size_t(GameCore::ItemKindCount));
    count("BrickParticlesMaterial", 23);
    count("MiniBrick", 23);
    count("BrickMarks", size_t(GameCore::BrickMarkCount));
    count("GridMenuStreak", 7);
    count("GridMenuStar", 4);
    for (const char* single : {"Star", "StarOff", "Sound1", "SoundOff1", "ButtonMenu", "ExtraBallReward",
                               "ball", "MenuBackground"}) {
        count(single, 1);
        try {
            const Atlas& a = art.Get(single);
            // The empty test guards the access to sprite 0; an empty atlas has already been
            // reported by its count.
            if (!a.Sprites().empty() && a.Sprites()[0].name != single)
                Problem(report, ok, std::string("the sprite of ") + single + " must carry the atlas name");
        } catch (const std::out_of_range&) {
            // Already reported by count().
        }
    }
    try {
        const Atlas& scene = art.Get("Scene");
        for (const char* need : {"Floor",          "WallTop",         "WallSide",      "LineAlert",
                                 "LineEnd",        "WarningSign",     "WarningGlow",   "Launcher",
                                 "LauncherPlate",  "AimDots",         "SpotLaunch",    "SpotHit",
                                 "Ball",           "MultiBall",       "PowerBall",     "FireBall",
                                 "FireBallShadow", "LaserHorizontal", "LaserVertical", "LaserCenter",
                                 "Explosion_0",    "ExtraBallPickup", "RewardBurst",   "StarGlow",
                                 "StarPrize",      "StarBar",         "Panel",         "Button",
                                 "RadialFill",     "RadialBack",      "AppIcon",       "WhiteSquare",
                                 "WhiteCircle",    "MiniMapTarget"}) {
            // Caught inside the loop so that every absent sprite gets its own line. Left to the
            // outer handler, the first one would end the loop and be reported as a missing atlas.
            try {
                scene.Find(need);
            } catch (const std::out_of_range&) {
                Problem(report, ok, std::string("Scene has no sprite ") + need);
            }
        }
        // The floor's sprite height is the floor's height (balls rest on its top edge).
        const Sprite& floor = scene.Find("Floor");
        // Pixels divided by pixels per unit give world units. With a FloorHeight of 1.4375, as the
        // message has it, a sprite of 1.44 units passes (0.0025 off) and one of 1.441 fails
        // (0.0035 off).
        if (std::fabs(floor.image.Height() / scene.PixelsPerUnit() - GamePlayLayout::FloorHeight) > 0.003)
            Problem(report, ok, "Floor sprite is not 1.4375 world units high");
    } catch (const std::out_of_range&) {
        Problem(report, ok, "atlas Scene is missing");
    }
    // Shaped-brick templates: 12, convex, counter-clockwise, within Box2D's 8 vertices, and each
    // outline matching the opaque area of every sprite drawn from it.
    if (art.templates.size() != 12)
        Problem(report, ok,
                "BrickPrefabs has " + std::to_string(art.templates.size()) + " templates, not 12");
    for (const BrickTemplate& t : art.templates) {
        std::string id = "template " + std::to_string(t.index);
        if (!IsConvexCcw(t.outline))
            Problem(report, ok, id + ": outline is not convex and counter-clockwise");
        if (t.outline.size() > 8) Problem(report, ok, id + ": more than 8 vertices");
    }
    try {
        const Atlas& bricks = art.Get("BrickAtlas");
        // Sprites 0 to 9 are not compared with an outline; in a full atlas of 62 that leaves 10 to
        // 61. The template count is part of the loop condition because templates[t] is indexed
        // without a check, so a set of the wrong size skips the comparison, having been reported
        // above.
        for (size_t i = 10; i < bricks.Sprites().size() && art.templates.size() == 12; ++i) {
            int t = BrickSpriteTemplate(static_cast<int>(i));
            int bad = OutlineMismatches(bricks.Sprites()[i].image, art.templates[t].outline);
            // Soft edges are already allowed for in OutlineMismatches, so a single bad pixel is
            // enough to fail the sprite.
            if (bad > 0)
                Problem(report, ok,
                        "BrickAtlas_" + std::to_string(i) + ": " + std::to_string(bad) +
                            " pixels disagree with template " + std::to_string(t) + "'s outline");
        }
        const Atlas& mini = art.Get("MiniBrick");
        double cell = mini.Sprites()[0].image.Width() / mini.PixelsPerUnit();
        if (std::fabs(cell - MiniCellUnits) > 1e-4)
            Problem(report, ok, "MiniBrick_0 is not one mini-map cell wide");
    } catch (const std::out_of_range&) {
        // Missing atlases are already reported.
    }
    // Receives the details from CheckBrickPalette, and they join the report only when that check
    // fails.
    std::string palette;
    if (!CheckBrickPalette(palette))
        Problem(report, ok, "brick colours too close under a colour-vision simulation:\n" + palette);
    return ok;
}

// Does not call CheckArt, so a caller that wants only checked art on disk must run that first. A
// failure throws and leaves whatever was written up to that point.
void WriteArt(const ArtSet& art, const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dir) / "sprites");
    fs::create_directories(fs::path(dir) / "shapes");
    const fs::path sprites = fs::path(dir) / "sprites";
    for (const Atlas& a : art.atlases) {
        // An atlas name may contain a folder part, and its subfolder must exist before Write. For
        // a plain name the parent is sprites itself, already made, and the call does nothing.
        fs::create_directories((sprites / a.Name()).parent_path());
        a.Write(sprites.string());
    }
    // The adverts were once one atlas: a folder written before keeps it, and the game would still
    // load it with the rest of the art.
    for (const char* ext : {".atlas", ".png", ".pix"})
        fs::remove(sprites / (std::string(AdHouseFolder) + ext));
    std::string prefabs = (fs::path(dir) / "shapes" / "BrickPrefabs.xml").string();
    std::ofstream out(prefabs, std::ios::binary);
    out << BrickPrefabsXml(art.templates);
    // A stream that failed to open also ignores the write, so this test after it catches a failed
    // open as well.
    if (!out) throw std::runtime_error("cannot write " + prefabs);
    std::string icon = (fs::path(dir) / "icon.png").string();
    if (!art.icon.WritePng(icon)) throw std::runtime_error("cannot write " + icon);
}

}  // namespace Art
