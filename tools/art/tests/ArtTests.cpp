// ArtTests.cpp — the art generator's pieces whose faults would not show on a contact sheet:
// colour metrics, packing, the shaped-brick orientation tables, manifests, the self-check and the
// item sprites against the game's item table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Art.h"
#include "GameCore/ItemTable.h"
#include "Packer.h"
#include "Palette.h"
#include "Shapes.h"

namespace {

using namespace Art;

// ---- Colour ----------------------------------------------------------------------------------

TEST(Palette, DeltaE2000MatchesPublishedPairs) {
    // Sharma, Wu, Dalal (2005), table 1: pairs that exercise the hue and chroma branches.
    struct Case {
        Lab a, b;
        double expected;
    };
    const Case cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Case& c : cases) {
        // The expected values carry four decimals, so the tolerance is one unit in their last
        // place.
        EXPECT_NEAR(DeltaE2000(c.a, c.b), c.expected, 1e-4);
        EXPECT_NEAR(DeltaE2000(c.b, c.a), c.expected, 1e-4) << "must be symmetric";
    }
}

TEST(Palette, SimulationsKeepGreysAndFoldConfusionColours) {
    for (Vision v : AllVisions) {
        // Equal channels must stay nearly equal to each other. The grey's brightness is not
        // compared with the input.
        Rgb grey = Simulate(Hex(0x808080), v);
        EXPECT_NEAR(grey.r, grey.g, 0.01) << VisionName(v);
        EXPECT_NEAR(grey.g, grey.b, 0.01) << VisionName(v);
    }
    // A teal and a greyish mauve, clearly apart for normal vision, lie on one red-green confusion line:
    // they fall together for protanopia and deuteranopia and stay apart for tritanopia.
    std::vector<Rgb> pair{Hex(0x007777), Hex(0x776677)};
    // With two colours in the list there is one pair, so the minimum is the distance between these
    // two.
    EXPECT_GT(MinPairwiseDistance(pair, Vision::Normal).deltaE2000, 30);
    EXPECT_LT(MinPairwiseDistance(pair, Vision::Protanopia).deltaE2000, 8);
    EXPECT_LT(MinPairwiseDistance(pair, Vision::Deuteranopia).deltaE2000, 8);
    EXPECT_GT(MinPairwiseDistance(pair, Vision::Tritanopia).deltaE2000, 25);
}

TEST(Palette, MinPairwiseDistanceFindsTheClosestPair) {
    // The two blues sit at indexes 1 and 3, neither first nor adjacent, so a search that compares
    // only neighbours, or leaves its indexes at zero, fails here.
    std::vector<Rgb> colours{Hex(0xff0000), Hex(0x0000ff), Hex(0x00ff00), Hex(0x0505ff)};
    PairDistance d = MinPairwiseDistance(colours, Vision::Normal);
    EXPECT_EQ(d.first, 1);
    EXPECT_EQ(d.second, 3);
    EXPECT_LT(d.deltaE2000, 3);
    // This order holds for these colours but is no general law of the two metrics: the third pair
    // in the table above has a CIEDE2000 distance of 4.3065 and a plain Lab distance of only about
    // 3.54.
    EXPECT_LE(d.deltaE2000, d.deltaE76 + 1e-9) << "both minima are over the same pairs";
}

// ---- Packer ----------------------------------------------------------------------------------

TEST(Packer, PlacesEverySpriteApartAndInside) {
    // The sets cover a lone sprite, long strips mixed with small pieces, many equal cells, and
    // tall and wide extremes next to a single pixel.
    const std::vector<std::vector<PackSize>> sets{
        {{90, 90}},
        {{1080, 276}, {96, 96}, {24, 96}, {1080, 14}, {36, 36}, {256, 256}, {256, 256}, {16, 16}},
        std::vector<PackSize>(62, {90, 90}),
        {{5, 300}, {300, 5}, {1, 1}, {77, 13}, {13, 77}, {128, 128}, {3, 3}},
    };
    for (const auto& sizes : sets) {
        PackResult r = ShelfPack(sizes, 2);
        ASSERT_EQ(r.places.size(), sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            const PackPlace& p = r.places[i];
            // The padding of 2 must also be kept along the atlas border: a lone 90 x 90 sprite at
            // (2, 2) needs an atlas of at least 94 x 94.
            EXPECT_GE(p.x, 2);
            EXPECT_GE(p.y, 2);
            EXPECT_LE(p.x + sizes[i].w + 2, r.width);
            EXPECT_LE(p.y + sizes[i].h + 2, r.height);
            for (size_t j = i + 1; j < sizes.size(); ++j) {
                const PackPlace& q = r.places[j];
                // Padded boxes may touch but not overlap: sprites stay 4 px apart.
                bool apart = p.x + sizes[i].w + 4 <= q.x || q.x + sizes[j].w + 4 <= p.x ||
                             p.y + sizes[i].h + 4 <= q.y || q.y + sizes[j].h + 4 <= p.y;
                EXPECT_TRUE(apart) << "sprites " << i << " and " << j;
            }
        }
    }
}

TEST(Packer, StaysCompact) {
    // 62 brick cells: at most a quarter of the atlas may be waste.
    PackResult r = ShelfPack(std::vector<PackSize>(62, {90, 90}), 2);
    // A padded cell takes 94 x 94 pixels, so 62 of them need 547,832 and the atlas must stay below
    // 684,790.
    EXPECT_LT(static_cast<double>(r.width) * r.height, 62 * 94.0 * 94.0 * 1.25);
}

TEST(Packer, RejectsImpossibleSizes) {
    EXPECT_THROW(ShelfPack({{5000, 10}}, 2, 4096), std::invalid_argument);
    // The zero-width entry comes second, so checking only the first size is not enough to pass.
    EXPECT_THROW(ShelfPack({{10, 10}, {0, 10}}, 2), std::invalid_argument);
}

// ---- Shaped bricks ---------------------------------------------------------------------------

// Same polygon up to where the vertex list starts.
bool SamePolygon(const std::vector<Point>& a, const std::vector<Point>& b) {
    if (a.size() != b.size()) return false;
    // Tries each vertex of b as the partner of a[0]. For a = {A, B, C} and b = {C, A, B}, start 1
    // matches, because the index wraps from b[2] to b[0]. The direction of travel must agree, so a
    // reversed list does not match.
    for (size_t start = 0; start < b.size(); ++start) {
        bool all = true;
        for (size_t i = 0; i < a.size() && all; ++i) {
            const Point& p = a[i];
            const Point& q = b[(i + start) % b.size()];
            // The slack absorbs rounding from the scaling and from the fan's sine and cosine,
            // which differs with the order in which turns are applied.
            all = std::fabs(p.x - q.x) < 1e-9 && std::fabs(p.y - q.y) < 1e-9;
        }
        if (all) return true;
    }
    // Two empty lists also end here, because the loop above has no start to try.
    return false;
}

TEST(Shapes, TemplatesAreConvexInsideTheCellAndGroupedByShape) {
    std::vector<BrickTemplate> ts = BrickTemplates();
    // Must stop the test on a wrong count, since the orientation loops below index up to ts[11].
    ASSERT_EQ(ts.size(), 12u);
    for (const BrickTemplate& t : ts) {
        EXPECT_TRUE(IsConvexCcw(t.outline)) << t.index;
        EXPECT_LE(t.outline.size(), 8u) << "Box2D polygons hold at most 8 vertices";
        EXPECT_EQ(static_cast<int>(t.kind), t.index / 4);
        EXPECT_EQ(t.sprite, t.value - 1);
        // The outlines are scaled by 86/90 for the inset, so even a corner vertex lies at 43/90 of
        // a cell from the centre, inside the limit of one half.
        for (const Point& p : t.outline) {
            EXPECT_LE(std::fabs(p.x), CellUnits / 2);
            EXPECT_LE(std::fabs(p.y), CellUnits / 2);
        }
        EXPECT_GT(t.labelRadius, 0.05) << "the number must fit inside";
        // The label comes from a numeric search, so this measures its distance to the edges again
        // instead of relying on the stored radius.
        EXPECT_GT(InsideDistance(t.outline, t.label), t.labelRadius - 1e-6);
    }
    // The four orientations of one shape are four different outlines.
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                EXPECT_FALSE(SamePolygon(ts[g * 4 + i].outline, ts[g * 4 + j].outline));
}

TEST(Shapes, MiniMapCellTurnedByItsTableMatchesTheBrick) {
    // The mini map shows every shaped brick with one sprite per shape turned by the cell's table
    // rotation; the break-effect texture is that shape's base turned clockwise by its rotation.
    const double scale = CellUnits * (CellPixels - 2.0 * BrickInsetPixels) / CellPixels;
    // Both routes must end at the same outline. For template 2 both tables hold 270: the mini map
    // turns the base by 180 + 270 = 450 degrees, which is 90 counter-clockwise, and the particle
    // turn of -270 is 90 as well. Changing an entry in one table alone breaks one of the two
    // checks.
    for (const BrickTemplate& t : BrickTemplates()) {
        std::vector<Point> base = BaseOutline(t.kind);
        std::vector<Point> mini = TurnCcw(TurnCcw(base, 180), t.miniMapRotation);
        EXPECT_TRUE(SamePolygon(Scaled(mini, scale), t.outline)) << "template " << t.index;
        std::vector<Point> particle = TurnCcw(base, -t.particleRotation);
        EXPECT_TRUE(SamePolygon(Scaled(particle, scale), t.outline)) << "template " << t.index;
    }
}

TEST(Shapes, EndlessRowColourPicksTheWedgeInThatColour) {
    // In endless mode a shaped value v in 19..22 shows sprite (v - 1) + 4 * rowColour.
    for (int v = 19; v <= 22; ++v)
        for (int rowColour = 1; rowColour <= 10; ++rowColour) {
            // The loops reach sprites 22 (v 19, colour 1) to 61 (v 22, colour 10). Each colour
            // adds a block of four sprites, one per wedge orientation, so the template depends on
            // v alone.
            int sprite = (v - 1) + 4 * rowColour;
            EXPECT_EQ(BrickSpriteTemplate(sprite), 8 + (v - 19)) << "v " << v << " colour " << rowColour;
            // Row colours count from 1 and the palette from 0, hence the - 1.
            Rgb c = BrickSpriteColour(sprite), want = BrickColours()[rowColour - 1];
            EXPECT_DOUBLE_EQ(c.r, want.r);
            EXPECT_DOUBLE_EQ(c.g, want.g);
            EXPECT_DOUBLE_EQ(c.b, want.b);
        }
    // Values 1 to 10 map to sprites 0 to 9, which belong to no shaped template, and -1 says so.
    for (int v = 1; v <= 10; ++v) EXPECT_EQ(BrickSpriteTemplate(v - 1), -1);
}

// ---- Manifest and self-check -----------------------------------------------------------------

TEST(Atlas, ManifestListsSpritesInOrderWithTheirPlaces) {
    // Adds one sprite in each of three ways: named by its index, with a slice border, and with its
    // own pivot. The manifest must show the difference.
    Atlas atlas("Probe", 192);
    atlas.AddIndexed(Surface(30, 20));
    atlas.AddSliced("Panel", Surface(64, 64), {10, 12, 14, 16});
    atlas.Add("Line", Surface(100, 8), 0.0, 0.5);
    // The refused duplicate must leave nothing behind, because exactly three sprites are expected
    // in the manifest below.
    EXPECT_THROW(atlas.Add("Line", Surface(4, 4)), std::invalid_argument);

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "bv_art_manifest_test";
    std::filesystem::create_directories(dir);
    std::vector<PackedRegion> regions = atlas.Write(dir.string());
    std::ifstream in(dir / "Probe.atlas");
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    EXPECT_TRUE(std::filesystem::exists(dir / "Probe.png"));
    EXPECT_NE(xml.find("<atlas image=\"Probe.png\" pixelsPerUnit=\"192\">"), std::string::npos);

    // Groups 2 to 5 hold the place and size, 6 and 7 the pivot. Group 8 is the whole optional
    // border attribute and group 9 its value.
    std::regex sprite(
        "<sprite name=\"([^\"]+)\" x=\"(\\d+)\" y=\"(\\d+)\" w=\"(\\d+)\" h=\"(\\d+)\" "
        "pivotX=\"([^\"]+)\" pivotY=\"([^\"]+)\"( border=\"([^\"]+)\")?/>");
    // The matches point into xml, so that string must stay alive and unchanged while they are
    // read.
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), sprite); it != std::sregex_iterator(); ++it)
        found.push_back(*it);
    ASSERT_EQ(found.size(), 3u);
    const char* names[3] = {"Probe_0", "Panel", "Line"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(found[i][1], names[i]);
        EXPECT_EQ(std::stoi(found[i][2]), regions[i].x);
        EXPECT_EQ(std::stoi(found[i][3]), regions[i].y);
        // Width and height are those of the image itself, without the packer's padding.
        EXPECT_EQ(std::stoi(found[i][4]), atlas.Sprites()[i].image.Width());
        EXPECT_EQ(std::stoi(found[i][5]), atlas.Sprites()[i].image.Height());
    }
    EXPECT_FALSE(found[0][8].matched);
    EXPECT_EQ(found[1][9], "10 12 14 16");
    EXPECT_EQ(found[2][6], "0");
    EXPECT_EQ(found[2][7], "0.5");
    std::filesystem::remove_all(dir);
}

// Builds the art once for the whole suite and shares it through a static pointer. Tests must only
// read it, since a change would carry over into the tests that run later.
class ArtSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { art = new ArtSet(BuildArt()); }
    static void TearDownTestSuite() {
        delete art;
        art = nullptr;
    }
    static ArtSet* art;
};
ArtSet* ArtSetTest::art = nullptr;

TEST_F(ArtSetTest, TheGeneratedSetPassesItsSelfCheck) {
    std::string report;
    EXPECT_TRUE(CheckArt(*art, report)) << report;
}

TEST_F(ArtSetTest, SelfCheckNamesAWrongCountAndAForeignOutline) {
    ArtSet broken;
    for (const Atlas& a : art->atlases) {
        // Drops the last item sprite, which makes the count one too small. GridMenuStar matches
        // neither branch and so goes missing, while other atlases are rebuilt from clones to leave
        // the shared set untouched.
        if (a.Name() == "ItemAtlas") {
            Atlas shorter("ItemAtlas", a.PixelsPerUnit());
            for (size_t i = 0; i + 1 < a.Sprites().size(); ++i)
                shorter.AddIndexed(a.Sprites()[i].image.Clone());
            broken.atlases.push_back(std::move(shorter));
        } else if (a.Name() != "GridMenuStar") {
            Atlas copy(a.Name(), a.PixelsPerUnit());
            for (const Sprite& s : a.Sprites()) copy.Add(s.name, s.image.Clone(), s.pivotX, s.pivotY);
            broken.atlases.push_back(std::move(copy));
        }
    }
    broken.templates = art->templates;
    // Only the outlines change places. Templates 8 and 9 keep their sprite numbers, 18 and 19, so
    // each is now compared with the other's shape.
    std::swap(broken.templates[8].outline, broken.templates[9].outline);  // wedge corners swapped
    std::string report;
    EXPECT_FALSE(CheckArt(broken, report));
    const std::string items = std::to_string(GameCore::MaxItemId);
    EXPECT_NE(report.find("ItemAtlas has " + std::to_string(GameCore::MaxItemId - 1) +
                          " sprites, the game needs " + items),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("atlas GridMenuStar is missing"), std::string::npos) << report;
    EXPECT_NE(report.find("BrickAtlas_18"), std::string::npos) << report;
    EXPECT_NE(report.find("BrickAtlas_19"), std::string::npos) << report;
    // Template 10 kept its own outline, so the report must not name its sprite. The checks above
    // also need one run to report all the faults instead of stopping at the first.
    EXPECT_EQ(report.find("BrickAtlas_20"), std::string::npos) << report;
}

TEST_F(ArtSetTest, EachItemSpriteCoversTheTriggerBoxOfItsId) {
    // Sprites are centred on the item's origin; the box sits at its offset from there.
    const Atlas& items = art->Get("ItemAtlas");
    // The loop below reads sprite id - 1 for each id, so a wrong count has to end the test here.
    ASSERT_EQ(items.Sprites().size(), size_t(GameCore::MaxItemId));
    for (int id = 1; id <= GameCore::MaxItemId; ++id) {
        SCOPED_TRACE(id);
        const GameCore::ItemBox& box = GameCore::ColliderBoxOf(*GameCore::ItemById(id));
        const Surface& image = items.Sprites()[size_t(id - 1)].image;
        // A sprite centred on the origin reaches equally far both ways, so half its size must
        // cover the offset plus half the box: a box 0.4 wide at offset -0.1 needs a half width of
        // 0.3.
        const double halfW = image.Width() / ItemPixelsPerUnit / 2,
                     halfH = image.Height() / ItemPixelsPerUnit / 2;
        EXPECT_GE(halfW + 1e-3, std::fabs(box.offsetX) + box.width / 2);
        EXPECT_GE(halfH + 1e-3, std::fabs(box.offsetY) + box.height / 2);
    }
    // Glow sprites are counted per item kind, not per item id.
    EXPECT_EQ(art->Get("ItemBallGlowAtlas").Sprites().size(), size_t(GameCore::ItemKindCount));
}

}  // namespace
