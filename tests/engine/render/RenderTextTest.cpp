// Text and capture: glyphs land inside their box with their colour, wrapping stays inside the box
// width, a missing font is named, and a saved PNG reads back with the frame's pixels.
#include <SDL.h>
#include <SDL_image.h>

#include "RenderTestUtil.h"

namespace RenderTest {
namespace {

class RenderText : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        r->SetFontFolder(BV_TEST_FONT_DIR);
    }
    // A screen-space label in a `box` centred on the view.
    static TextDraw Centred(const char* utf8, float pixelSize, Color color, Vec2 box) {
        TextDraw t;
        t.utf8 = utf8;
        t.pixelSize = pixelSize;
        t.color = color;
        t.screenSpace = true;
        t.position = {270, 480};
        t.boxSize = box;
        return t;
    }
    // A frame on black with just this text.
    void DrawAlone(const TextDraw& t) {
        r->BeginFrame(Black);
        r->Submit(t);
        r->EndFrame();
    }
    // Counts the pixels close to `c` inside and outside the output rectangle [x0, x1) × [y0, y1).
    std::pair<int, int> Count(Color c, int x0, int y0, int x1, int y1) const {
        int in = 0, out = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x)
                if (Diff(r->ReadPixel(x, y), c) < 0.1f) ++(x >= x0 && x < x1 && y >= y0 && y < y1 ? in : out);
        return {in, out};
    }
};

TEST_F(RenderText, GlyphsLandInsideTheirBox) {
    // Box 200 × 100 centred on the view: output x 170..369, y 430..529.
    TextDraw t = Centred("88", 60, Red, {200, 100});
    DrawAlone(t);
    auto [in, out] = Count(Red, 170, 430, 370, 530);
    EXPECT_GT(in, 300) << "two 60 px digits are drawn in the glyph colour";
    EXPECT_EQ(out, 0);
    // Centred: the glyphs' ink is balanced about the box centre.
    auto [left, rightSide] = Count(Red, 170, 430, 270, 530);
    EXPECT_NEAR(double(left), double(in) / 2, double(in) * 0.15);
    (void)rightSide;

    // A world-space label in the top-left corner of its box, left-aligned.
    TextDraw w = t;
    w.screenSpace = false;
    w.position = {-2, 3};  // pivot (0, 1): the box hangs right and down from output (78, 192)
    w.boxSize = {2, 1};
    w.pivot = {0, 1};
    w.h = HAlign::Left;
    w.v = VAlign::Top;
    w.pixelSize = 40;
    w.color = Green;
    DrawAlone(w);
    auto [win, wout] = Count(Green, 78, 192, 78 + 192, 192 + 96);
    EXPECT_GT(win, 100);
    EXPECT_EQ(wout, 0);
    auto [nearCorner, rest] = Count(Green, 78, 192, 78 + 70, 192 + 60);
    EXPECT_EQ(nearCorner, win) << "left/top alignment keeps the text in the box's corner";
    (void)rest;
}

TEST_F(RenderText, WrapsAtTheBoxWidthAndMeasures) {
    TextDraw t =
        Centred("all stages cleared, well done", 30, White, {160, 300});  // output x 190..349, y 330..629
    t.wrap = true;
    DrawAlone(t);
    auto [in, out] = Count(White, 190, 330, 350, 630);
    EXPECT_GT(in, 200);
    EXPECT_EQ(out, 0) << "wrapped lines stay within the box width";

    Vec2 one = r->MeasureText("8", "DejaVuSans-Bold", 60);
    Vec2 two = r->MeasureText("88", "DejaVuSans-Bold", 60);
    Vec2 lines = r->MeasureText("8\n8", "DejaVuSans-Bold", 60);
    EXPECT_NEAR(two.x, 2 * one.x, 2);
    EXPECT_GT(one.y, 55);
    EXPECT_LT(one.y, 90);
    EXPECT_FLOAT_EQ(lines.x, one.x);
    EXPECT_GT(lines.y, 1.8f * one.y);
}

TEST_F(RenderText, MissingFontIsNamedAndBadDrawsAreSkipped) {
    try {
        r->MeasureText("8", "NoSuchFont", 20);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchFont.ttf"), std::string::npos) << e.what();
    }
    EXPECT_THROW(r->MeasureText("8", "../fonts/DejaVuSans", 20), std::runtime_error)
        << "names are plain stems";

    // Inside a frame bad data is skipped, and the rest of the frame is still drawn.
    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    TextDraw t;
    t.utf8 = "8";
    t.font = "NoSuchFont";
    SpriteDraw lost;
    lost.sprite = white.get();
    lost.position = {std::nanf(""), 0};
    SpriteDraw kept;
    kept.sprite = white.get();
    kept.position = {1, 1};
    r->BeginFrame(Grey);
    r->Submit(t);
    r->Submit(lost);
    r->Submit(kept);
    EXPECT_NO_THROW(r->EndFrame());
    EXPECT_EQ(r->Stats().spriteDraws, 1);
    EXPECT_LT(Diff(AtWorld({1, 1}), White), 0.01f);
}

TEST_F(RenderText, AnOutlineIsBakedAroundTheGlyphsIntoOneCachedCopy) {
    // Bounding box of the output pixels for which pred holds: x0, y0, x1, y1 (inclusive), count.
    struct Box {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, n = 0;
    };
    auto box = [&](const std::function<bool(Color)>& pred) {
        Box b;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x)
                if (pred(r->ReadPixel(x, y))) {
                    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                    ++b.n;
                }
        return b;
    };
    auto red = [](Color c) { return c.r > 0.6f && c.g < 0.3f; };
    auto green = [](Color c) { return c.g > 0.6f && c.r < 0.3f; };
    TextDraw t;
    t.utf8 = "48";
    t.pixelSize = 40;
    t.color = Red;
    t.position = {0.3f, -1.2f};
    t.boxSize = {1, 0.5f};
    DrawAlone(t);
    const Box plain = box(red);
    ASSERT_GT(plain.n, 100);

    t.outlineWidth = 2;
    t.outlineColor = Green;
    DrawAlone(t);
    EXPECT_EQ(r->Stats().textDraws, 1) << "one copy per label";
    EXPECT_EQ(r->Stats().textsBuilt, 1);
    Box fill = box(red), ring = box(green);
    EXPECT_EQ(fill.x0, plain.x0) << "the outline does not move the glyphs";
    EXPECT_EQ(fill.y0, plain.y0);
    EXPECT_EQ(fill.x1, plain.x1);
    EXPECT_GE(fill.n, plain.n * 8 / 10) << "the fill is drawn over the outline";
    for (int edge : {plain.x0 - ring.x0, plain.y0 - ring.y0, ring.x1 - plain.x1, ring.y1 - plain.y1}) {
        EXPECT_GE(edge, 1) << "the outline is two pixels wide on every side";
        EXPECT_LE(edge, 3);
    }
    DrawAlone(t);
    EXPECT_EQ(r->Stats().textsBuilt, 0) << "an unchanged outlined label comes from the cache";

    // A thinner outline is a thinner ring; a fading label fades its outline with it.
    t.outlineWidth = 0.75f;
    DrawAlone(t);
    Box thin = box([](Color c) { return c.g > 0.2f && c.r < 0.3f; });
    EXPECT_GT(thin.n, 0);
    EXPECT_LT(thin.n, ring.n);
    t.outlineWidth = 2;
    t.color.a = 0.5f;
    DrawAlone(t);
    EXPECT_EQ(box(green).n, 0) << "half the alpha: no outline pixel is brighter than half green";
    EXPECT_GT(box([](Color c) { return c.g > 0.4f && c.g < 0.6f && c.r < 0.1f; }).n, ring.n / 4);
}

TEST_F(RenderText, SavedPngReadsBack) {
    EXPECT_FALSE(r->SavePng(TempFolder() / "none.png")) << "no frame yet";
    EXPECT_EQ(r->ReadPixel(10, 10).a, 0.f);

    auto white = MakeSolidSprite(*r, White, 48, 48, Ppu);
    SpriteDraw d;
    d.sprite = white.get();
    d.color = {1, 0.5f, 0};
    d.position = {1, 1};
    Frame({d});
    auto file = TempFolder() / "frame.png";
    ASSERT_TRUE(r->SavePng(file)) << SDL_GetError();
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    auto px = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch +
                                                  x * 4) &
               0xFFFFFFu;
    };
    EXPECT_EQ(px(366, 384), Argb(r->ReadPixel(366, 384)) & 0xFFFFFFu);
    EXPECT_EQ(px(366, 384), 0xFF8000u);
    EXPECT_EQ(px(5, 5), Argb(Grey) & 0xFFFFFFu);
    SDL_FreeSurface(s);
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace
}  // namespace RenderTest
