// Prepared looks: a draw submitted in prepare mode is baked after the frame without being drawn,
// its later draw is a cache hit with the very pixels of an unprepared draw, and the time budget
// holds the rest back for later frames. A new scene held until ready keeps the last frame on
// screen while its images are baked, then shows exactly what a direct draw shows.
#include "RenderTestUtil.h"

namespace RenderTest {
namespace {

class RenderPrepare : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        r->SetFontFolder(BV_TEST_FONT_DIR);
        panel = PaintedSprite(40, 40, 100, [](int x, int y) {
            bool edge = x < 8 || y < 8 || x >= 32 || y >= 32;
            return edge ? Blue : Color{1, 0.5f, 0, 1};
        });
        panel->border = {8, 8, 8, 8};
    }
    // A 9-sliced panel (the kind of look a result panel bakes) and an outlined number.
    SpriteDraw Panel(float w) const {
        SpriteDraw d;
        d.sprite = panel.get();
        d.screenSpace = true;
        d.position = {270, 480};
        d.mode = DrawMode::Sliced;
        d.size = {w, 300};
        return d;
    }
    static TextDraw Number(const std::string& text) {
        TextDraw t;
        t.utf8 = text;
        t.pixelSize = 48;
        t.outlineWidth = 3;
        t.screenSpace = true;
        t.position = {270, 200};
        t.boxSize = {300, 80};
        return t;
    }
    // One frame drawing `draws` and preparing `later`.
    void Frame(const std::vector<SpriteDraw>& draws, const std::vector<SpriteDraw>& later,
               const std::vector<TextDraw>& laterTexts = {}, const std::vector<TextDraw>& texts = {}) {
        r->BeginFrame(Grey);
        for (const SpriteDraw& d : draws) r->Submit(d);
        for (const TextDraw& t : texts) r->Submit(t);
        r->BeginPrepare();
        for (const SpriteDraw& d : later) r->Submit(d);
        for (const TextDraw& t : laterTexts) r->Submit(t);
        r->EndPrepare();
        r->EndFrame();
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> px;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) px.push_back(Argb(r->ReadPixel(x, y)));
        return px;
    }

    std::shared_ptr<Sprite> panel;
};

TEST_F(RenderPrepare, APreparedLookIsBakedNotDrawnAndItsFirstDrawIsACacheHit) {
    r->SetPrepareBudget(1);  // room for both, however slow the machine
    Frame({}, {Panel(400)}, {Number("1234")});
    EXPECT_EQ(r->Stats().prepared, 2);
    EXPECT_EQ(r->Stats().spriteDraws, 0);
    EXPECT_EQ(r->Stats().textDraws, 0);
    EXPECT_LT(Diff(AtView(270, 480), Grey), 0.01f) << "a prepared draw shows nothing";

    Frame({Panel(400)}, {}, {}, {Number("1234")});
    EXPECT_EQ(r->Stats().variantsBuilt, 0);
    EXPECT_EQ(r->Stats().textsBuilt, 0);
    EXPECT_EQ(r->Stats().spriteDraws, 1);
    EXPECT_EQ(r->Stats().textDraws, 1);
    const std::vector<uint32_t> prepared = Pixels();

    // The same frame from a renderer that never prepared: not one pixel differs.
    r = Renderer::Offscreen(540, 960);
    r->SetFontFolder(BV_TEST_FONT_DIR);
    Frame({Panel(400)}, {}, {}, {Number("1234")});
    EXPECT_EQ(r->Stats().variantsBuilt, 1);
    EXPECT_EQ(r->Stats().textsBuilt, 1);
    EXPECT_TRUE(Pixels() == prepared);
}

TEST_F(RenderPrepare, TheBudgetSpreadsTheWorkOverFramesAndKeepsWhatIsPrepared) {
    std::vector<SpriteDraw> later;
    for (int i = 0; i < 6; ++i) later.push_back(Panel(300 + 20 * float(i)));

    r->SetPrepareBudget(0);
    Frame({}, later);
    EXPECT_EQ(r->Stats().prepared, 0) << "a zero budget prepares nothing";

    // A budget smaller than one look bakes a band of rows per frame: a large panel is spread
    // over many frames, one image at a time.
    r->SetPrepareBudget(1e-9);
    int total = 0, frames = 0;
    for (; frames < 2000 && total < 6; ++frames) {
        Frame({}, later);
        EXPECT_LE(r->Stats().prepared, 1);
        total += r->Stats().prepared;
    }
    EXPECT_EQ(total, 6);
    EXPECT_GT(frames, 6 * 30) << "300 rows in bands of a few";
    Frame({later[5]}, {});
    EXPECT_EQ(r->Stats().variantsBuilt, 0);
    const std::vector<uint32_t> banded = Pixels();
    auto fresh = Renderer::Offscreen(540, 960);
    std::swap(r, fresh);
    Frame({later[5]}, {});
    EXPECT_EQ(r->Stats().variantsBuilt, 1);
    EXPECT_TRUE(Pixels() == banded) << "the pieces make the very image one build makes";
    std::swap(r, fresh);

    // Looks that keep being prepared stay cached long after they were baked.
    r->SetPrepareBudget(0.004);
    for (int i = 0; i < 400; ++i) Frame({}, later);
    EXPECT_EQ(r->Stats().prepared, 0);
    Frame(later, {});
    EXPECT_EQ(r->Stats().variantsBuilt, 0);
}

TEST_F(RenderPrepare, AnUnchangedFrameStillPrepares) {
    r->SetSkipUnchangedFrames(true);
    r->SetPrepareBudget(1);
    Frame({Panel(200)}, {});
    Frame({Panel(200)}, {Panel(420)});
    EXPECT_TRUE(r->Stats().unchanged);
    EXPECT_EQ(r->Stats().prepared, 1);
}

// A new scene's first drawn frame has spent its time on the scene, whether it ends a warm-up or is
// not held at all: looks prepared for later frames are baked from the next one on.
TEST_F(RenderPrepare, ANewScenesFirstDrawnFrameLeavesPreparingToTheNext) {
    for (double warmUp : {1.0, 0.0}) {
        SCOPED_TRACE("warm-up budget " + std::to_string(warmUp));
        r = Renderer::Offscreen(540, 960);
        r->SetFontFolder(BV_TEST_FONT_DIR);
        r->SetPrepareBudget(1);
        r->SetWarmUpBudget(warmUp);
        r->HoldUntilReady(20);
        Frame({Panel(200)}, {Panel(420)});
        EXPECT_FALSE(r->Stats().held);
        EXPECT_EQ(r->Stats().variantsBuilt, 1);
        EXPECT_EQ(r->Stats().prepared, 0);
        Frame({Panel(200)}, {Panel(420)});
        EXPECT_EQ(r->Stats().prepared, 1);
    }
}

TEST_F(RenderPrepare, AHeldSceneKeepsTheLastFrameUntilItsImagesAreBaked) {
    Frame({Panel(120)}, {});
    const std::vector<uint32_t> before = Pixels();
    // Six panel looks, each alone over the tiniest budget: one is baked per frame.
    std::vector<SpriteDraw> scene;
    for (int i = 0; i < 6; ++i) scene.push_back(Panel(200 + 40 * float(i)));
    TextDraw label = Number("42");
    r->SetWarmUpBudget(1e-9);
    r->HoldUntilReady(20);
    int held = 0;
    for (; held < 20; ++held) {
        Frame(scene, {}, {}, {label});
        if (!r->Stats().held) break;
        ASSERT_TRUE(Pixels() == before) << "a held frame leaves the last one on screen";
    }
    EXPECT_EQ(held, 6) << "six looks and a text, one a frame: the seventh frame bakes the last and shows";
    EXPECT_EQ(r->Stats().variantsBuilt + r->Stats().textsBuilt, 1);
    const std::vector<uint32_t> shown = Pixels();
    auto fresh = Renderer::Offscreen(540, 960);
    std::swap(r, fresh);
    r->SetFontFolder(BV_TEST_FONT_DIR);
    Frame(scene, {}, {}, {label});
    EXPECT_TRUE(Pixels() == shown) << "held or not, the scene looks the same";
    std::swap(r, fresh);

    // The hold ends after its frames whatever is left, and without a budget there is none.
    struct Case {
        double budget;
        int frames, drawnAt;
    } cases[] = {{1e-9, 3, 2}, {0, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        r->ClearCaches();
        r->SetWarmUpBudget(c.budget);
        r->HoldUntilReady(c.frames);
        int f = 0;
        for (;; ++f) {
            Frame(scene, {}, {}, {label});
            if (!r->Stats().held) break;
        }
        EXPECT_EQ(f, c.drawnAt);
    }
}

}  // namespace
}  // namespace RenderTest
