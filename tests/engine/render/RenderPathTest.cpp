// The window's drawing path chosen from the GL driver's name, frames that are skipped when
// nothing in them changed (and drawn again the moment anything does), and changed frames redrawn
// only around what changed, pixel for pixel the frame a full redraw makes.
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

TEST_F(RenderSkip, AFrameRedrawnAroundWhatChangedIsTheWholeFrame) {
    r->SetFontFolder(BV_TEST_FONT_DIR);
    r->SetSkipUnchangedFrames(true);
    auto full = Renderer::Offscreen(540, 960);  // the same frames, each drawn whole
    full->SetFontFolder(BV_TEST_FONT_DIR);
    auto ball = PaintedSprite(32, 32, Ppu, [](int x, int y) {
        const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
        return dx * dx + dy * dy < 225 ? Color{1, 0.8f, 0.2f, 0.8f} : Color{0, 0, 0, 0};
    });
    auto board = MakeSolidSprite(*r, Blue, 8, 8, 1);
    auto draws = [&](int f) {
        std::vector<SpriteDraw> v;
        SpriteDraw back;  // under everything, the size of the view
        back.sprite = board.get();
        back.screenSpace = true;
        back.position = {270, 480};
        back.size = {540, 960};
        back.color = {0.2f, 0.3f, 0.5f, 1};
        v.push_back(back);
        for (int i = 0; i < 6; ++i) {  // balls moving over each other, one turning
            SpriteDraw b;
            b.sprite = ball.get();
            b.position = {-1.5f + 0.5f * float(i) + 0.07f * float(f * (i % 3)), -1.f + 0.11f * float(f)};
            b.rotationDeg = i == 4 ? 13.f * float(f) : 0.f;
            b.sortingOrder = i;
            v.push_back(b);
        }
        return v;
    };
    auto label = [](int f) {
        TextDraw t;
        t.utf8 = "x" + std::to_string(100 + f / 2);
        t.pixelSize = 40;
        t.outlineWidth = 2;
        t.position = {1, 3};
        t.rotationDeg = f >= 6 ? 20.f : 0.f;
        return t;
    };
    int partial = 0;
    for (int f = 0; f < 10; ++f) {
        SCOPED_TRACE(f);
        std::vector<SpriteDraw> v = draws(f);
        if (f == 8) v.pop_back();  // one draw fewer: drawn whole
        Drawn(*r, v, {label(f)});
        Drawn(*full, v, {label(f)});
        if (r->Stats().redrawnRects > 0) ++partial;
        if (f == 0 || f == 8) {
            EXPECT_EQ(r->Stats().redrawnRects, 0);
        }
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 540; ++x) {
                ASSERT_EQ(Argb(r->ReadPixel(x, y)), Argb(full->ReadPixel(x, y))) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_GE(partial, 7) << "all but the first frame and the one with a draw fewer";
}

}  // namespace
}  // namespace RenderTest
