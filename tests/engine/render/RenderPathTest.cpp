// The window's drawing path chosen from the GL driver's name, and frames that are skipped when
// nothing in them changed (and drawn again the moment anything does).
#include "RenderTestUtil.h"

namespace RenderTest {
namespace {

TEST(RenderPath, GlDriverNamePicksTheWindowPath) {
    struct Case {
        const char* driver;
        bool accelerated;  // under the automatic choice
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"softpipe", false},
        {"Software Rasterizer", false},
        {"Mesa DRI swrast", false},
        {"Google SwiftShader", false},
        {"Microsoft Basic Render Driver", false},
        {"GDI Generic", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", true},
        {"NVIDIA GeForce GTX 1660/PCIe/SSE2", true},
        {"virgl", true},  // a host GPU reached through the virtual machine
        {"", true},       // not a GL renderer at all (Direct3D, Metal): a real GPU path
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSoftwareGlDriver(c.driver), !c.accelerated) << c.driver;
        EXPECT_EQ(ChooseAccelerated(RendererPreference::Auto, c.driver), c.accelerated) << c.driver;
        EXPECT_TRUE(ChooseAccelerated(RendererPreference::Gpu, c.driver)) << "forced: " << c.driver;
        EXPECT_FALSE(ChooseAccelerated(RendererPreference::Software, c.driver)) << "forced: " << c.driver;
    }
    EXPECT_EQ(ParseRendererPreference("Software"), RendererPreference::Software);
    EXPECT_EQ(ParseRendererPreference("gpu"), RendererPreference::Gpu);
    EXPECT_EQ(ParseRendererPreference("AUTO"), RendererPreference::Auto);
    EXPECT_EQ(ParseRendererPreference("opengl"), std::nullopt);
    EXPECT_EQ(ParseRendererPreference(""), std::nullopt);
}

using RenderSkip = RenderFixture;

// One frame of the given draws; true when it was drawn (not skipped as unchanged).
bool Drawn(Renderer& r, const std::vector<SpriteDraw>& sprites, const std::vector<TextDraw>& texts = {},
           Color clear = Grey) {
    r.BeginFrame(clear);
    for (const SpriteDraw& d : sprites) r.Submit(d);
    for (const TextDraw& t : texts) r.Submit(t);
    r.EndFrame();
    return !r.Stats().unchanged;
}

TEST_F(RenderSkip, OnlyAnUnchangedFrameIsSkipped) {
    r->SetFontFolder(BV_TEST_FONT_DIR);
    r->SetSkipUnchangedFrames(true);
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    SpriteDraw a;
    a.sprite = white.get();
    a.color = Red;
    TextDraw t;
    t.utf8 = "12";
    t.pixelSize = 30;
    t.position = {0, 2};
    ASSERT_TRUE(Drawn(*r, {a}, {t}));
    EXPECT_FALSE(Drawn(*r, {a}, {t}));
    EXPECT_EQ(r->Stats().spriteDraws, 0);
    EXPECT_LT(Diff(AtWorld({0, 0}), Red), 0.01f) << "the last picture stays";

    // Every kind of change is drawn: a tiny move, a tint, a material value, a text, the clear
    // colour, one draw more.
    SpriteDraw moved = a;
    moved.position.x += 1e-6f;
    SpriteDraw tinted = a;
    tinted.color.a = 0.99f;
    SpriteDraw flashed = a;
    flashed.material.hitEffectBlend = 0.5f;
    SpriteDraw above = a;
    above.sortingOrder = 1;
    TextDraw t2 = t;
    t2.utf8 = "13";
    struct Case {
        const char* what;
        std::vector<SpriteDraw> sprites;
        std::vector<TextDraw> texts;
        Color clear;
    } cases[] = {
        {"moved", {moved}, {t}, Grey}, {"tinted", {tinted}, {t}, Grey}, {"flashed", {flashed}, {t}, Grey},
        {"text", {a}, {t2}, Grey},     {"clear", {a}, {t}, Black},      {"one more", {a, above}, {t}, Grey},
    };
    for (const Case& c : cases) {
        Drawn(*r, {a}, {t});  // back to the reference picture
        EXPECT_FALSE(Drawn(*r, {a}, {t})) << "before " << c.what;
        EXPECT_TRUE(Drawn(*r, c.sprites, c.texts, c.clear)) << c.what;
    }

    // The same pointer now showing another sprite's pixels is not the same picture.
    Drawn(*r, {a}, {t});
    EXPECT_FALSE(Drawn(*r, {a}, {t}));
    auto green = MakeSolidSprite(*r, Green, 48, 48, Ppu);
    *white = *green;  // same address, another texture
    a.color = White;
    Drawn(*r, {a}, {t});
    EXPECT_FALSE(Drawn(*r, {a}, {t}));
    *white = *MakeSolidSprite(*r, Blue, 48, 48, Ppu);
    EXPECT_TRUE(Drawn(*r, {a}, {t}));
    EXPECT_LT(Diff(AtWorld({0, 0}), Blue), 0.01f);

    r->Invalidate();
    EXPECT_TRUE(Drawn(*r, {a}, {t})) << "invalidated";
}

TEST_F(RenderSkip, EveryFrameIsDrawnUnlessAsked) {
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    SpriteDraw a;
    a.sprite = white.get();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Drawn(*r, {a})) << "frame " << i;
    EXPECT_EQ(r->Stats().spriteDraws, 1);
}

}  // namespace
}  // namespace RenderTest
