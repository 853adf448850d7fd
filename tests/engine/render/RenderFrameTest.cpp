// Offscreen frames checked pixel by pixel: placement, letterbox, sorting, flips and rotation, and
// every material effect and image fill the game relies on.
#include <tuple>

#include "RenderTestUtil.h"

namespace RenderTest {
namespace {

using RenderFrame = RenderFixture;

// 20 × 20 sprite in quadrants: top-left red, top-right blue, bottom-left green, bottom-right white.
std::shared_ptr<Sprite> Quadrants() {
    return PaintedSprite(20, 20, 96, [](int x, int y) {
        if (y < 10) return x < 10 ? Red : Blue;
        return x < 10 ? Green : White;
    });
}

// Colours of the four quadrant centres (12 px from the centre) of a 48 px draw at the view centre.
struct Quad {
    Color tl, tr, bl, br;
};

TEST_F(RenderFrame, TintedSpriteLandsOnExactPixels) {
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);  // 0.5 world units = 48 view pixels
    SpriteDraw a;
    a.sprite = white.get();
    a.position = {1, 1};  // output pixel (366, 384)
    a.color = Red;
    SpriteDraw b = a;
    b.position = {-1, -1};
    b.color = Green;
    SpriteDraw c = a;
    c.position = {0, -3};
    c.color = {0, 0, 1, 0.5f};
    Frame({a, b, c});

    EXPECT_LT(Diff(r->ReadPixel(366, 384), Red), 0.01f);
    // Edges: 48 pixels from 342 to 389 and from 360 to 407.
    EXPECT_LT(Diff(r->ReadPixel(342, 384), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(341, 384), Grey), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(389, 384), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(390, 384), Grey), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(366, 360), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(366, 359), Grey), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(366, 407), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(366, 408), Grey), 0.01f);
    EXPECT_LT(Diff(AtWorld({-1, -1}), Green), 0.01f) << "same sprite, other tint: its own variant";
    EXPECT_LT(Diff(AtWorld({0, -3}), Color{0.125f, 0.125f, 0.625f}), 0.02f) << "half-transparent tint blends";
    EXPECT_EQ(r->Stats().spriteDraws, 3);

    // Moving sprites reuse their variants.
    a.position = {1.3f, 0.7f};
    b.position = {-1.7f, 2};
    Frame({a, b, c});
    EXPECT_EQ(r->Stats().variantsBuilt, 0);
    EXPECT_LT(Diff(AtWorld({1.3f, 0.7f}), Red), 0.01f);
}

// A huge zoom (far larger than the output) is built clipped to the view for that frame only and
// never cached; two of them in one frame each keep their own pixels until the frame is drawn.
TEST_F(RenderFrame, AHugeZoomIsBuiltClippedToTheViewEveryFrame) {
    auto quadrants = Quadrants();
    auto white = MakeSolidSprite(*r, White, 4, 4, Ppu);
    SpriteDraw huge;
    huge.sprite = quadrants.get();
    huge.scale = {300, 300};  // about 6000 px across: the view sees the middle of it
    // (a source pixel is 300 px wide: the corners of the view are clear of the blended middle)
    SpriteDraw strip;
    strip.sprite = white.get();
    strip.scale = {2000, 80};  // a band across the view, 320 px high, on top: huge as well
    strip.color = Red;
    strip.sortingOrder = 1;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Frame({huge, strip});
        EXPECT_EQ(r->Stats().variantsBuilt, 2) << "nothing huge is cached";
        EXPECT_EQ(r->Stats().spriteDraws, 2);
        EXPECT_LT(Diff(AtWorld({-2.5f, 4}), Red), 0.01f);
        EXPECT_LT(Diff(AtWorld({2.5f, 4}), Blue), 0.01f);
        EXPECT_LT(Diff(AtWorld({-2.5f, -4}), Green), 0.01f);
        EXPECT_LT(Diff(AtWorld({2.5f, -4}), White), 0.01f);
        EXPECT_LT(Diff(AtWorld({2.5f, 0}), Red), 0.01f) << "the second huge draw, over the first";
    }
}

TEST_F(RenderFrame, OutsideTheViewIsLetterboxBlack) {
    r = Renderer::Offscreen(700, 960);  // the 540 px view starts at x = 80
    auto white = MakeSolidSprite(*r, White, 96, 96, Ppu);
    SpriteDraw d;
    d.sprite = white.get();
    d.color = Red;
    d.position = {-2.8125f, 0};  // on the view's left edge: half of it lies in the letterbox
    Frame({d});
    EXPECT_EQ(r->Camera().viewport, (RectI{80, 0, 540, 960}));
    EXPECT_LT(Diff(r->ReadPixel(80, 480), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(79, 480), Black), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(10, 100), Black), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(650, 100), Black), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(400, 100), Grey), 0.01f);
}

TEST_F(RenderFrame, SortsByLayerOrderSequenceThenSubmission) {
    struct Case {
        const char* what;
        int layerA, orderA;
        uint64_t seqA;
        int layerB, orderB;
        uint64_t seqB;
        bool aOnTop;  // A (red) is submitted before B (blue)
    };
    const Case cases[] = {
        {"higher order on top", 0, 2, 0, 0, 1, 0, true},
        {"lower order below", 0, -1, 0, 0, 0, 0, false},
        {"layer before order", 1, 0, 0, 0, 5, 0, true},
        {"later sequence on top", 0, 3, 7, 0, 3, 2, true},
        {"full tie: later submission on top", 0, 3, 2, 0, 3, 2, false},
    };
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteDraw a;
        a.sprite = white.get();
        a.color = Red;
        a.sortingLayer = c.layerA, a.sortingOrder = c.orderA, a.sequence = c.seqA;
        SpriteDraw b = a;
        b.color = Blue;
        b.sortingLayer = c.layerB, b.sortingOrder = c.orderB, b.sequence = c.seqB;
        Frame({a, b});
        EXPECT_LT(Diff(AtWorld({0, 0}), c.aOnTop ? Red : Blue), 0.01f);
    }
}

TEST_F(RenderFrame, FlipsRotationsAndMirroredWidth) {
    auto quad = Quadrants();
    struct Case {
        const char* what;
        bool flipX, flipY;
        float rotationDeg, rotateUv;
        Color tl, tr, bl, br;
    };
    const float halfPi = 1.5707963f;
    const Case cases[] = {
        {"plain", false, false, 0, 0, Red, Blue, Green, White},
        {"flipX", true, false, 0, 0, Blue, Red, White, Green},
        {"flipY", false, true, 0, 0, Green, White, Red, Blue},
        {"both", true, true, 0, 0, White, Green, Blue, Red},
        {"sprite turned 90° counter-clockwise", false, false, 90, 0, Blue, White, Red, Green},
        {"sprite turned -270°", false, false, -270, 0, Blue, White, Red, Green},
        {"texture turned a quarter inside the rect (_RotateUvAmount)", false, false, 0, halfPi, Blue, White,
         Red, Green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteDraw d;
        d.sprite = quad.get();
        d.flipX = c.flipX, d.flipY = c.flipY;
        d.rotationDeg = c.rotationDeg;
        d.material.rotateUvAmount = c.rotateUv;
        Frame({d});
        EXPECT_LT(Diff(r->ReadPixel(265, 475), c.tl), 0.02f);
        EXPECT_LT(Diff(r->ReadPixel(275, 475), c.tr), 0.02f);
        EXPECT_LT(Diff(r->ReadPixel(265, 485), c.bl), 0.02f);
        EXPECT_LT(Diff(r->ReadPixel(275, 485), c.br), 0.02f);
        EXPECT_LT(Diff(r->ReadPixel(281, 480), Grey), 0.01f) << "20 px wide, no more";
    }

    // A negative width mirrors the rectangle about its pivot (here its left edge).
    SpriteDraw m;
    m.sprite = quad.get();
    m.pivot = Vec2{0, 0.5f};
    m.size = {-20 / Ppu, 20 / Ppu};
    Frame({m});
    EXPECT_LT(Diff(r->ReadPixel(265, 475), Red), 0.02f) << "the image's left side stays at the pivot";
    EXPECT_LT(Diff(r->ReadPixel(252, 475), Blue), 0.02f);
    EXPECT_LT(Diff(r->ReadPixel(275, 475), Grey), 0.01f) << "nothing on the other side of the pivot";
}

TEST_F(RenderFrame, BrightnessAndHitFlash) {
    auto grey = MakeSolidSprite(*r, Color{0.4f, 0.4f, 0.4f}, 48, 48, Ppu);
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    auto halfWhite = MakeSolidSprite(*r, Color{1, 1, 1, 0.5f}, 48, 48, Ppu);
    SpriteDraw normal;
    normal.sprite = grey.get();
    normal.position = {-2, 3};
    SpriteDraw bright = normal;
    bright.position = {-1, 3};
    bright.material.hsvBright = 1.8f;
    SpriteDraw full = normal;
    full.sprite = white.get();
    full.position = {-2, 0};
    full.material.hitEffectColor = Red;
    full.material.hitEffectBlend = 1;
    SpriteDraw half = full;
    half.position = {-1, 0};
    half.material.hitEffectBlend = 0.5f;
    SpriteDraw keepAlpha = full;
    keepAlpha.sprite = halfWhite.get();
    keepAlpha.position = {0, 0};
    SpriteDraw none = full;
    none.position = {1, 0};
    none.material.hitEffectBlend = 0;
    Frame({normal, bright, full, half, keepAlpha, none});

    Color n = AtWorld({-2, 3}), b = AtWorld({-1, 3});
    EXPECT_NEAR(n.r, 0.4f, 0.01f) << "_HsvBright 1 is the normal look";
    EXPECT_NEAR(b.r, 0.72f, 0.01f) << "_HsvBright 1.8 is brighter";
    EXPECT_LT(Diff(AtWorld({-2, 0}), Red), 0.01f);
    EXPECT_LT(Diff(AtWorld({-1, 0}), Color{1, 0.5f, 0.5f}), 0.01f);
    EXPECT_LT(Diff(AtWorld({0, 0}), Color{0.625f, 0.125f, 0.125f}), 0.02f) << "the flash keeps the alpha";
    EXPECT_LT(Diff(AtWorld({1, 0}), White), 0.01f);
}

TEST_F(RenderFrame, ClipFromTheRight) {
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    const struct {
        float clip;
        bool left, right;  // drawn at a quarter and three quarters of the width
    } cases[] = {{0, true, true}, {0.5f, true, false}, {0.9f, false, false}, {1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        SpriteDraw d;
        d.sprite = white.get();
        d.material.clipUvRight = c.clip;
        Frame({d});
        EXPECT_LT(Diff(r->ReadPixel(258, 480), c.left ? White : Grey), 0.01f);
        EXPECT_LT(Diff(r->ReadPixel(282, 480), c.right ? White : Grey), 0.01f);
    }
}

TEST_F(RenderFrame, ImageFills) {
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    struct Case {
        const char* what;
        FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        bool tl, tr, bl, br;
    };
    const Case cases[] = {
        {"radial quarter from the top, clockwise", FillMethod::Radial360, 0.25f, 2, true, false, true, false,
         false},
        {"radial quarter from the top, anticlockwise", FillMethod::Radial360, 0.25f, 2, false, true, false,
         false, false},
        {"radial half from the bottom, clockwise", FillMethod::Radial360, 0.5f, 0, true, true, false, true,
         false},
        {"radial three quarters from the right", FillMethod::Radial360, 0.75f, 1, true, true, false, true,
         true},
        {"radial empty", FillMethod::Radial360, 0, 0, true, false, false, false, false},
        {"radial full", FillMethod::Radial360, 1, 0, true, true, true, true, true},
        {"horizontal half from the left", FillMethod::Horizontal, 0.5f, 0, true, true, false, true, false},
        {"horizontal half from the right", FillMethod::Horizontal, 0.5f, 1, true, false, true, false, true},
        {"vertical half from the top", FillMethod::Vertical, 0.5f, 1, true, true, true, false, false},
        {"vertical half from the bottom", FillMethod::Vertical, 0.5f, 0, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteDraw d;
        d.sprite = white.get();
        d.fill = c.method;
        d.fillAmount = c.amount;
        d.fillOrigin = c.origin;
        d.fillClockwise = c.clockwise;
        Frame({d});
        EXPECT_LT(Diff(r->ReadPixel(258, 468), c.tl ? White : Grey), 0.01f);
        EXPECT_LT(Diff(r->ReadPixel(282, 468), c.tr ? White : Grey), 0.01f);
        EXPECT_LT(Diff(r->ReadPixel(258, 492), c.bl ? White : Grey), 0.01f);
        EXPECT_LT(Diff(r->ReadPixel(282, 492), c.br ? White : Grey), 0.01f);
    }
}

TEST_F(RenderFrame, SlicedKeepsCornersTiledRepeatsAndScrolls) {
    // 30 × 30 with a 10 px border: corners red, edges green, centre blue.
    auto nine = PaintedSprite(30, 30, Ppu, [](int x, int y) {
        bool bx = x < 10 || x >= 20, by = y < 10 || y >= 20;
        return bx && by ? Red : (bx || by ? Green : Blue);
    });
    nine->border = {10, 10, 10, 10};
    SpriteDraw s;
    s.sprite = nine.get();
    s.mode = DrawMode::Sliced;
    s.size = {2, 1};  // 192 × 96 px: x 174..365, y 432..527
    Frame({s});
    EXPECT_LT(Diff(r->ReadPixel(176, 434), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(182, 440), Red), 0.01f) << "corners keep their 10 px";
    EXPECT_LT(Diff(r->ReadPixel(200, 436), Green), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(178, 480), Green), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(270, 436), Green), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(270, 480), Blue), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(200, 460), Blue), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(363, 525), Red), 0.01f);

    // 10 px tiles, left half red: a 60 px segment from its pivot at the left end.
    auto stripe = PaintedSprite(10, 10, Ppu, [](int x, int) { return x < 5 ? Red : Blue; });
    SpriteDraw t;
    t.sprite = stripe.get();
    t.mode = DrawMode::Tiled;
    t.pivot = Vec2{0, 0.5f};
    t.size = {60 / Ppu, 10 / Ppu};  // x 270..329
    Frame({t});
    EXPECT_LT(Diff(r->ReadPixel(272, 480), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(277, 480), Blue), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(282, 480), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(327, 480), Blue), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(331, 480), Grey), 0.01f);
    // "_MainTex" offset of half a tile shifts the dashes along the segment.
    t.material.mainTexOffset = {0.5f, 0};
    Frame({t});
    EXPECT_LT(Diff(r->ReadPixel(272, 480), Blue), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(277, 480), Red), 0.01f);
    EXPECT_LT(Diff(r->ReadPixel(327, 480), Red), 0.01f);
}

TEST_F(RenderFrame, TiledStripsShowWholeRowsAcrossThemWhateverThePivot) {
    // 10 px tiles, top half red, bottom half blue; a 60 px strip starting at output x 270.
    auto rows = PaintedSprite(10, 10, Ppu, [](int, int y) { return y < 5 ? Red : Blue; });
    struct Case {
        const char* what;
        float pivotY;
        int rows;      // strip height in tiles
        int topPixel;  // output row of the strip's top edge (the pivot is at output y 480)
    };
    const Case cases[] = {
        {"one row, centre pivot", 0.5f, 1, 475},
        {"one row, bottom pivot", 0, 1, 470},
        {"one row, top pivot", 1, 1, 480},
        {"three rows, centre pivot", 0.5f, 3, 465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteDraw t;
        t.sprite = rows.get();
        t.mode = DrawMode::Tiled;
        t.pivot = Vec2{0, c.pivotY};
        t.size = {60 / Ppu, float(10 * c.rows) / Ppu};
        Frame({t});
        for (int row = 0; row < c.rows; ++row) {
            int top = c.topPixel + 10 * row;
            EXPECT_LT(Diff(r->ReadPixel(300, top), Red), 0.01f) << "tile row " << row;
            EXPECT_LT(Diff(r->ReadPixel(300, top + 4), Red), 0.01f) << "tile row " << row;
            EXPECT_LT(Diff(r->ReadPixel(300, top + 5), Blue), 0.01f) << "tile row " << row;
            EXPECT_LT(Diff(r->ReadPixel(300, top + 9), Blue), 0.01f) << "tile row " << row;
        }
        EXPECT_LT(Diff(r->ReadPixel(300, c.topPixel - 1), Grey), 0.01f);
        EXPECT_LT(Diff(r->ReadPixel(300, c.topPixel + 10 * c.rows), Grey), 0.01f);
    }
}

TEST_F(RenderFrame, AScrollingStripCyclesThroughAFewCachedVariants) {
    // The aim preview's set-up: a rotated tiled strip whose "_MainTex" offset runs two tiles per
    // second. A tile of 10 source px drawn at 10 px has 10 scroll positions, one of 40 px shrunk to
    // 8 px has 8: after the first cycle every frame is served from the cache.
    struct Case {
        int sourcePx;
        float drawnPx;
        int positions;
    };
    for (Case c : {Case{10, 10, 10}, Case{40, 8, 8}}) {
        SCOPED_TRACE(std::to_string(c.sourcePx) + " px tile drawn at " + std::to_string(c.drawnPx));
        auto dots = PaintedSprite(c.sourcePx, c.sourcePx, Ppu * float(c.sourcePx) / c.drawnPx,
                                  [&](int x, int) { return x < c.sourcePx / 2 ? Red : Blue; });
        SpriteDraw t;
        t.sprite = dots.get();
        t.mode = DrawMode::Tiled;
        t.pivot = Vec2{0, 0.5f};
        t.size = {20 * c.drawnPx / Ppu, c.drawnPx / Ppu};
        t.rotationDeg = 63;
        int built = 0;
        for (int frame = 0; frame < 120; ++frame) {
            t.material.mainTexOffset = {-std::fmod(2.f * float(frame) / 60.f, 1.f), 0};
            Frame({t});
            built += r->Stats().variantsBuilt;
        }
        EXPECT_LE(built, c.positions);
        EXPECT_GE(built, c.positions / 2) << "the strip still moves";
    }
}

TEST_F(RenderFrame, ScreenSpaceUsesViewPixels) {
    auto white = MakeSolidSprite(*r, White, 40, 40, 100);
    SpriteDraw d;
    d.sprite = white.get();
    d.screenSpace = true;
    d.position = {10, 10};
    d.pivot = Vec2{0, 0};
    d.size = {20, 20};  // view pixels 10..29
    SpriteDraw natural = d;
    natural.position = {100, 10};
    natural.size = {0, 0};  // 40 source px = 40 canvas units = 20 view px (view height 960 of 1920)
    Frame({d, natural});
    EXPECT_LT(Diff(AtView(10, 10), White), 0.01f);
    EXPECT_LT(Diff(AtView(29, 29), White), 0.01f);
    EXPECT_LT(Diff(AtView(9, 10), Grey), 0.01f);
    EXPECT_LT(Diff(AtView(30, 29), Grey), 0.01f);
    EXPECT_LT(Diff(AtView(10, 30), Grey), 0.01f);
    EXPECT_LT(Diff(AtView(119, 29), White), 0.01f);
    EXPECT_LT(Diff(AtView(120, 29), Grey), 0.01f);
}

TEST_F(RenderFrame, TheCacheDropsTheLeastRecentlyUsedImagesFirst) {
    // 48 px squares of distinct tints: one cached variant of 9280 bytes each.
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    auto tint = [](int i) { return Color{float(i % 16) / 15.f, float(i / 16 % 16) / 15.f, 0.5f, 1}; };
    auto square = [&](int i, Vec2 at) {
        SpriteDraw d;
        d.sprite = white.get();
        d.color = tint(i);
        d.position = at;
        return d;
    };
    const Vec2 left{-1, 0}, right{1, 0}, top{0, 2};

    // Unused for more than 300 frames: dropped and built again; used within them: kept.
    Frame({square(0, left), square(1, right)});
    for (int i = 0; i < 290; ++i) Frame({square(1, right)});
    Frame({square(0, left)});
    EXPECT_EQ(r->Stats().variantsBuilt, 0);
    for (int i = 0; i < 310; ++i) Frame({square(1, right)});
    Frame({square(0, left)});
    EXPECT_EQ(r->Stats().variantsBuilt, 1);

    // Over budget (room for four), the least recently drawn go first, down to three quarters of it.
    r->ClearCaches();
    r->SetCacheBudget(53336);  // 40002 bytes of variants
    for (int k = 10; k < 14; ++k) Frame({square(k, left)});
    Frame({square(10, left)});  // the first one is drawn again
    Frame({square(14, left)});  // the fifth: 11 and 12 go
    Frame({square(14, left), square(10, right), square(13, top)});
    EXPECT_EQ(r->Stats().variantsBuilt, 0) << "the recently drawn stay";
    Frame({square(11, left)});
    EXPECT_EQ(r->Stats().variantsBuilt, 1) << "the least recently drawn went";

    // Images dropped every frame while others keep being drawn: every copy still lands right.
    for (int i = 0; i < 200; ++i) {
        Frame({square(20 + i, left), square(21 + i, right), square(1, top)});
        ASSERT_LT(Diff(AtWorld(left), tint(20 + i)), 0.01f) << "frame " << i;
        ASSERT_LT(Diff(AtWorld(right), tint(21 + i)), 0.01f) << "frame " << i;
        ASSERT_LT(Diff(AtWorld(top), tint(1)), 0.01f) << "frame " << i;
    }
    EXPECT_LE(r->Stats().cacheBytes, 53336u);
}

}  // namespace
}  // namespace RenderTest

namespace RenderTest {
namespace {

// Shrinking averages the source whatever the factor (the reduced copies of the region must not
// alias a fine pattern into stripes), and a stretched plain colour is exact up to its edges.
TEST_F(RenderFrame, ShrunkSpritesAverageAndFlatColoursStayExact) {
    auto checker = PaintedSprite(64, 64, 96, [](int x, int y) { return (x + y) % 2 ? White : Black; });
    for (float px : {48.f, 32.f, 17.f, 15.f, 8.f, 3.f}) {
        SpriteDraw d;
        d.sprite = checker.get();
        d.screenSpace = true;
        d.position = {270, 480};
        d.size = {px, px};
        Frame({d});
        const int half = int(px) / 2 - 1;
        for (int dy = -half; dy < half; ++dy)
            for (int dx = -half; dx < half; ++dx) {
                Color c = AtView(270 + dx, 480 + dy);
                ASSERT_NEAR(c.r, 0.5f, 0.1f) << px << " px, at " << dx << "," << dy;
            }
    }
    auto flat = MakeSolidSprite(*r, White, 4, 4, Ppu);
    SpriteDraw dim;
    dim.sprite = flat.get();
    dim.screenSpace = true;
    dim.pivot = Vec2{0, 0};
    dim.position = {100, 100};
    dim.size = {200.5f, 300};
    dim.color = {0.2f, 0.4f, 0.6f, 1};
    Frame({dim});
    for (Vec2 at : {Vec2{100, 100}, Vec2{250, 250}, Vec2{299, 399}})
        EXPECT_LT(Diff(AtView(int(at.x), int(at.y)), dim.color), 0.01f) << at.x << "," << at.y;
    EXPECT_LT(Diff(AtView(301, 200), Grey), 0.01f);
    EXPECT_LT(Diff(AtView(99, 200), Grey), 0.01f);
}

}  // namespace
}  // namespace RenderTest

namespace RenderTest {
namespace {

// A sprite drawn again with the look it had reuses the image it resolved to last time; any change
// of what decides the look (the draw's values, the sprite's own, the camera) resolves it afresh,
// and an image the cache dropped meanwhile is built again, never reused.
TEST_F(RenderFrame, ADrawWhoseLookDidNotChangeReusesItsImage) {
    auto white = MakeSolidSprite(*r, White, 24, 24, Ppu);
    auto redArt = MakeSolidSprite(*r, Red, 24, 24, Ppu);
    auto blueArt = MakeSolidSprite(*r, Blue, 24, 24, Ppu);
    const Vec2 spots[3] = {{-1, 0}, {0, 1}, {1, 2}};
    auto frame = [&](const SpriteDraw& base) {
        r->BeginFrame(Grey);
        for (Vec2 at : spots) {
            SpriteDraw d = base;
            d.position = at;
            r->Submit(d);
        }
        r->EndFrame();
    };
    SpriteDraw base;
    base.sprite = white.get();
    frame(base);
    EXPECT_EQ(r->Stats().variantsBuilt, 1);
    EXPECT_EQ(r->Stats().looksReused, 2) << "three balls of one look: resolved once";
    frame(base);
    EXPECT_EQ(r->Stats().looksReused, 3) << "and the next frame reuses it for all three";
    for (Vec2 at : spots) EXPECT_LT(Diff(AtWorld(at), White), 0.01f);

    struct Case {
        const char* what;
        std::function<void(SpriteDraw&)> change;
        Color expected;
    };
    const Case cases[] = {
        {"a new tint", [](SpriteDraw& d) { d.color = Blue; }, Blue},
        {"a darker material", [](SpriteDraw& d) { d.material.hsvBright = 0.5f; }, Color{0.5f, 0.5f, 0.5f, 1}},
        {"a hit flash", [](SpriteDraw& d) { d.material.hitEffectBlend = 1, d.material.hitEffectColor = Red; },
         Red},
        {"the sprite's texture swapped in place", [&](SpriteDraw&) { white->texture = redArt->texture; },
         Red},
        {"and swapped again", [&](SpriteDraw&) { white->texture = blueArt->texture; }, Blue},
    };
    for (const Case& c : cases) {
        SpriteDraw d = base;
        c.change(d);
        frame(d);
        EXPECT_EQ(r->Stats().looksReused, 2) << c.what << ": resolved afresh once";
        EXPECT_EQ(r->Stats().variantsBuilt, 1) << c.what;
        for (Vec2 at : spots) EXPECT_LT(Diff(AtWorld(at), c.expected), 0.01f) << c.what;
    }
    white->texture = MakeSolidSprite(*r, White, 24, 24, Ppu)->texture;

    // A bigger view of the world: the same draw, another look.
    r->Camera().halfHeight = 2.5f;
    frame(base);
    EXPECT_EQ(r->Stats().variantsBuilt, 1);
    EXPECT_EQ(r->Stats().looksReused, 2);
    r->Camera().halfHeight = 5;

    // The reused image dropped meanwhile: in a tiny cache, a frame of another look pushes it out,
    // so that each frame of the first look builds it again.
    r->ClearCaches();
    r->SetCacheBudget(3000);
    for (int i = 0; i < 40; ++i) {
        SpriteDraw d = base;
        if (i % 2 == 1) d.sprite = redArt.get(), d.color = Color{float(i % 10) / 10.f, 1, 1, 1};
        d.position = spots[0];
        Frame({d});
        ASSERT_EQ(r->Stats().variantsBuilt, 1) << "frame " << i;
        ASSERT_LT(Diff(AtWorld(spots[0]), i % 2 == 1 ? Color{d.color.r, 0, 0, 1} : White), 0.01f)
            << "frame " << i;
    }
    r->SetCacheBudget(64u << 20);
    r->ClearCaches();
    frame(base);
    EXPECT_EQ(r->Stats().variantsBuilt, 1) << "after the caches were cleared, built again";
    for (Vec2 at : spots) EXPECT_LT(Diff(AtWorld(at), White), 0.01f);
}

// The letterbox above and below a view narrower than the output's aspect is black, the view its
// colour, right to the edges between them.
TEST_F(RenderFrame, LetterboxBarsAboveAndBelowAreBlack) {
    r = Renderer::Offscreen(540, 1160);  // the 960 px view starts at y = 100
    Frame({});
    EXPECT_EQ(r->Camera().viewport, (RectI{0, 100, 540, 960}));
    for (auto [x, y, expected] :
         {std::tuple{0, 0, Black}, std::tuple{539, 99, Black}, std::tuple{0, 100, Grey},
          std::tuple{539, 1059, Grey}, std::tuple{270, 1060, Black}, std::tuple{539, 1159, Black}})
        EXPECT_LT(Diff(r->ReadPixel(x, y), expected), 0.01f) << x << ", " << y;
}

// A letterbox given a colour (the window's: the game's loading colour) has it in the bars of
// either shape of output, the view still its own colour right to the edges; a 9:16 output has no
// bars, so nothing of the colour shows.
TEST_F(RenderFrame, LetterboxBarsTakeTheColourTheyAreGiven) {
    const Color Bars{0.055f, 0.071f, 0.157f, 1};
    struct Case {
        int w, h;
        std::vector<std::tuple<int, int, Color>> pixels;
    } cases[] = {
        {540, 1160, {{0, 0, Bars}, {539, 99, Bars}, {0, 100, Grey}, {539, 1059, Grey}, {270, 1060, Bars}}},
        {740, 960, {{0, 0, Bars}, {99, 959, Bars}, {100, 0, Grey}, {639, 959, Grey}, {640, 480, Bars}}},
        {540, 960, {{0, 0, Grey}, {539, 959, Grey}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        r = Renderer::Offscreen(c.w, c.h);
        r->SetLetterboxColor(Bars);
        Frame({});
        for (auto [x, y, expected] : c.pixels)
            EXPECT_LT(Diff(r->ReadPixel(x, y), expected), 0.01f) << x << ", " << y;
    }
}

}  // namespace
}  // namespace RenderTest
