// Atlas manifests: a good manifest gives its sprites in document order with their regions, pivots,
// borders and scale; every kind of bad input fails with a message that names the file.
#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include "RenderTestUtil.h"

namespace RenderTest {
namespace {

// Writes a 64 × 32 PNG: left half red, right half blue.
void WriteTwoColourPng(const std::filesystem::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed ASSERT leaves only this helper, not the test that called it, and it requires the
    // function to return void.
    ASSERT_NE(s, nullptr);
    SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
    // The pixel format puts alpha in the top byte, then red, green and blue, so 0xFFFF0000 is
    // opaque red.
    SDL_FillRect(s, &left, 0xFFFF0000u);
    SDL_FillRect(s, &right, 0xFF0000FFu);
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Gives each test its own folder holding Test.png and a small offscreen renderer for the textures;
// the tests write their manifests beside the image.
class RenderAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TempFolder();
        WriteTwoColourPng(dir / "Test.png");
        r = Renderer::Offscreen(8, 8);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::unique_ptr<Renderer> r;
};

TEST_F(RenderAtlas, LoadsSpritesInDocumentOrder) {
    // Test_1 stands before Test_0, so a loader that sorted by name would fail. The second sprite
    // omits pivot and border to exercise the defaults.
    WriteText(dir / "Test.atlas", R"(<atlas image="Test.png" pixelsPerUnit="200">
  <sprite name="Test_1" x="32" y="0" w="32" h="16" pivotX="0" pivotY="1" border="1 2 3 4"/>
  <sprite name="Test_0" x="0" y="8" w="16" h="24"/>
</atlas>)");
    auto sprites = LoadAtlas(*r, dir / "Test.atlas");
    ASSERT_EQ(sprites.size(), 2u);
    const Sprite& a = *sprites[0];
    EXPECT_EQ(a.name, "Test_1");
    EXPECT_EQ(a.region, (RectI{32, 0, 32, 16}));
    EXPECT_EQ(a.pivot, (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(a.pixelsPerUnit, 200);
    // The four numbers of a border are read in the order left, bottom, right, top.
    EXPECT_FLOAT_EQ(a.border.left, 1);
    EXPECT_FLOAT_EQ(a.border.bottom, 2);
    EXPECT_FLOAT_EQ(a.border.right, 3);
    EXPECT_FLOAT_EQ(a.border.top, 4);
    // The size is the region divided by pixelsPerUnit: 32 / 200 = 0.16 and 16 / 200 = 0.08.
    EXPECT_EQ(a.WorldSize(), (Vec2{0.16f, 0.08f}));
    // The region's corner is in texture pixels: x = 32 is the first column of the blue half, while
    // the second sprite starts at x = 0 in the red one.
    EXPECT_LT(Diff(a.texture->PixelAt(a.region.x, a.region.y), Blue), 0.01f);

    const Sprite& b = *sprites[1];
    EXPECT_EQ(b.name, "Test_0");
    EXPECT_EQ(b.pivot, (Vec2{0.5f, 0.5f})) << "the pivot defaults to the centre";
    EXPECT_FLOAT_EQ(b.border.left + b.border.bottom + b.border.right + b.border.top, 0);
    EXPECT_LT(Diff(b.texture->PixelAt(b.region.x, b.region.y), Red), 0.01f);
    EXPECT_EQ(a.texture, b.texture) << "sprites of one atlas share its texture";
}

TEST_F(RenderAtlas, BadInputFailsNamingTheFile) {
    struct Case {
        const char* what;
        const char* manifest;  // null: no manifest file at all
        const char* expected;  // part of the message besides the file name
    };
    // Apart from the missing manifest, each row breaks one thing. In "region outside" the right
    // edge is 60 + 8 = 68 in an image 64 pixels wide; in "trailing junk" the leading 4 of "4x"
    // must not be accepted as the number.
    const Case cases[] = {
        {"missing manifest", nullptr, "not found"},
        {"malformed XML", R"(<atlas image="Test.png"><sprite name="a")", "XML error"},
        {"wrong root", R"(<sprites image="Test.png"/>)", "<atlas>"},
        {"missing image", R"(<atlas image="Nope.png"><sprite name="a" x="0" y="0" w="1" h="1"/></atlas>)",
         "Nope.png"},
        {"image outside the folder", R"(<atlas image="../Test.png"/>)", "image"},
        {"bad ppu", R"(<atlas image="Test.png" pixelsPerUnit="-3"/>)", "pixelsPerUnit"},
        {"width not a number",
         R"(<atlas image="Test.png"><sprite name="a" x="0" y="0" w="abc" h="1"/></atlas>)",
         "'w' is not a number"},
        {"height missing", R"(<atlas image="Test.png"><sprite name="a" x="0" y="0" w="4"/></atlas>)",
         "'h' is missing"},
        {"trailing junk", R"(<atlas image="Test.png"><sprite name="a" x="0" y="0" w="4x" h="1"/></atlas>)",
         "'w' is not a number"},
        {"region outside", R"(<atlas image="Test.png"><sprite name="a" x="60" y="0" w="8" h="8"/></atlas>)",
         "outside"},
        {"bad pivot",
         R"(<atlas image="Test.png"><sprite name="a" x="0" y="0" w="8" h="8" pivotX="left"/></atlas>)",
         "pivotX"},
        {"short border",
         R"(<atlas image="Test.png"><sprite name="a" x="0" y="0" w="8" h="8" border="1 2 3"/></atlas>)",
         "border"},
        {"unnamed sprite", R"(<atlas image="Test.png"><sprite x="0" y="0" w="8" h="8"/></atlas>)", "'name'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = dir / "Broken.atlas";
        // All cases share one file name, so a manifest left from an earlier case would be loaded
        // where the table asks for none.
        std::filesystem::remove(file);
        if (c.manifest) WriteText(file, c.manifest);
        try {
            LoadAtlas(*r, file);
            // Reached only when loading returns normally; the failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("Broken.atlas"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        }
    }
}

TEST_F(RenderAtlas, DrawsTheSpritesRegion) {
    WriteText(dir / "Test.atlas", R"(<atlas image="Test.png" pixelsPerUnit="1">
  <sprite name="right" x="32" y="0" w="32" h="32"/>
</atlas>)");
    auto sprites = LoadAtlas(*r, dir / "Test.atlas");
    ASSERT_EQ(sprites.size(), 1u);
    // The 8 × 8 output shows a 5 × 8 view; the sprite covers all of it.
    SpriteDraw d;
    d.sprite = sprites[0].get();
    d.screenSpace = true;
    // With the default centre pivot the 8 px square spans x from -2 to 6 and y from 0 to 8, which
    // contains the whole view.
    d.position = {2, 4};
    d.size = {8, 8};
    r->BeginFrame(Black);
    r->Submit(d);
    r->EndFrame();
    // The view does not start at output column 0, so its left edge is added to reach a column
    // inside it.
    const RectI& vp = r->Camera().viewport;
    // The centre of view column 1 lies 3.5 px into the 8 px sprite. That is source column 32 + 14
    // = 46, which is blue; had the whole image been drawn, it would be column 28, which is red.
    EXPECT_LT(Diff(r->ReadPixel(vp.x + 1, 1), Blue), 0.01f)
        << "only the blue half of the image is the sprite";
}

}  // namespace
}  // namespace RenderTest
