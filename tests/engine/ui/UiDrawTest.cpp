// Offscreen frames of the UI: a half-filled image over a world sprite, hierarchy draw order,
// a UTF-8 label whose glyphs land in its box, and world text drawn over a brick.
#include <gtest/gtest.h>

#include <functional>

#include "UiTestUtil.h"

namespace UiTest {
namespace {

class UiDraw : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        renderer = Render::Renderer::Offscreen(540, 960);
        renderer->SetFontFolder(BV_TEST_FONT_DIR);
    }
    void TearDown() override {
        UiFixture::TearDown();
        renderer.reset();
    }
    // Output pixel at a view point (view pixels, y up).
    Color At(float x, float y) const { return renderer->ReadPixel(int(x), int(960 - y)); }
    // Pixels in the view-pixel box [x0, x1) × [y0, y1) for which pred holds.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Color)>& pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pred(At(float(x), float(y)))) ++n;
        return n;
    }
    static bool Bright(Color c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f; }
    static bool Near(Color c, Color want) {
        return std::abs(c.r - want.r) < 0.05f && std::abs(c.g - want.g) < 0.05f &&
               std::abs(c.b - want.b) < 0.05f;
    }
    UI::Image& AddImage(const std::string& name, Transform& parent, Vec2 size, Vec2 pos, Color color) {
        auto& rt = AddRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
        auto& img = rt.GetGameObject().AddComponent<UI::Image>();
        img.SetColor(color);
        return img;
    }
    std::unique_ptr<Render::Renderer> renderer;
};

const Color Red{1, 0, 0, 1}, Gray{0.5f, 0.5f, 0.5f, 1}, Blue{0, 0, 1, 1}, Green{0, 1, 0, 1};

TEST_F(UiDraw, AHalfFilledImageDrawsItsLeftHalfAboveTheWorld) {
    // A world sprite behind the image's place: view pixels (270, 750), 240 × 115 px.
    auto solid = Render::MakeSolidSprite(*renderer, Gray, 250, 120, 100);
    GameObject& brick = CreateObject("Brick");
    brick.GetTransform().SetPosition({0, 750.f / 96.f - 5.f, 0});
    brick.AddComponent<SpriteRenderer>().SetSprite(solid);
    // The image: canvas (540, 1500), 400 × 200 units = view x 170..370, y 700..800.
    UI::Image& img = AddImage("Fill", CanvasTransform(), {400, 200}, {0, 540}, Red);
    img.SetType(UI::Image::Type::Filled);
    img.SetFillMethod(UI::Image::FillMethod::Horizontal);
    img.SetFillAmount(0.5f);
    Frame(renderer.get());

    EXPECT_TRUE(Near(At(200, 750), Red));
    EXPECT_TRUE(Near(At(260, 720), Red));
    EXPECT_TRUE(Near(At(280, 750), Gray)) << "the unfilled half shows the world behind";
    EXPECT_TRUE(Near(At(360, 780), Gray));
    EXPECT_EQ(Count(172, 702, 268, 798, [](Color c) { return !Near(c, Red); }), 0);

    img.SetFillAmount(1);
    Frame(renderer.get());
    EXPECT_TRUE(Near(At(360, 780), Red));
}

TEST_F(UiDraw, AGraphicScaledOrSizedToNothingDrawsNothing) {
    // A red sprite and a white label, each of which would show at its natural size if a zero draw
    // size reached the renderer.
    auto red = Render::MakeSolidSprite(*renderer, Red, 120, 120, 100);
    auto& holder =
        AddRect("Holder", CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0});
    UI::Image& img = AddImage("Image", holder.GetTransform(), {300, 300}, {0, 0}, {1, 1, 1, 1});
    img.SetSprite(red);
    auto& lrt =
        AddRect("Label", holder.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {0, 0});
    auto& label = lrt.GetGameObject().AddComponent<UI::Text>();
    label.SetText("88");
    label.SetFontSize(120);
    auto redPixels = [&] { return Count(170, 380, 370, 580, [](Color c) { return Near(c, Red); }); };
    auto whitePixels = [&] { return Count(170, 380, 370, 580, Bright); };
    Frame(renderer.get());
    ASSERT_GT(redPixels(), 1000) << "the image shows at its normal size";
    ASSERT_GT(whitePixels(), 100) << "the label shows at its normal size";

    struct Case {
        const char* name;
        Transform* scaled;  // the transform given `scale`, or null
        Vec3 scale;
        Vec2 sizeDelta;  // of the image and the label
    };
    const Case cases[] = {
        {"zero scale", &img.GetTransform(), {0, 0, 1}, {300, 300}},
        {"zero scale on the parent", &holder.GetTransform(), {0, 0, 1}, {300, 300}},
        {"zero width scale", &holder.GetTransform(), {0, 1, 1}, {300, 300}},
        {"zero-sized rectangle", nullptr, {1, 1, 1}, {0, 0}},
        {"zero-height rectangle", nullptr, {1, 1, 1}, {300, 0}},
    };
    for (const Case& c : cases) {
        img.GetTransform().SetLocalScale({1, 1, 1});
        holder.GetTransform().SetLocalScale({1, 1, 1});
        lrt.GetTransform().SetLocalScale(c.scaled == &img.GetTransform() ? c.scale : Vec3{1, 1, 1});
        if (c.scaled) c.scaled->SetLocalScale(c.scale);
        img.GetRectTransform().SetSizeDelta(c.sizeDelta);
        lrt.SetSizeDelta(c.sizeDelta);
        Frame(renderer.get());
        EXPECT_EQ(redPixels(), 0) << c.name;
        EXPECT_EQ(whitePixels(), 0) << c.name;
    }
}

TEST_F(UiDraw, ChildrenDrawOverTheirParentAndCanvasesByOrder) {
    // Parent 300 × 300 units at canvas (540, 400): view x 195..345, y 125..275; child 100 × 100.
    UI::Image& parent = AddImage("Parent", CanvasTransform(), {300, 300}, {0, -560}, Blue);
    AddImage("Child", parent.GetTransform(), {100, 100}, {0, 0}, Green);
    Frame(renderer.get());
    EXPECT_TRUE(Near(At(270, 200), Green));
    EXPECT_TRUE(Near(At(210, 140), Blue));

    // A second canvas with a lower sorting order stays below the first one.
    GameObject& below = CreateObject("CanvasBelow");
    below.AddComponent<UI::Canvas>().SetSortingOrder(-1);
    AddImage("Cover", below.GetTransform(), {1080, 1920}, {0, 0}, Red);
    Frame(renderer.get());
    EXPECT_TRUE(Near(At(270, 200), Green));
    EXPECT_TRUE(Near(At(20, 20), Red));
    below.GetComponent<UI::Canvas>()->SetSortingOrder(1);
    Frame(renderer.get());
    EXPECT_TRUE(Near(At(270, 200), Red));
}

TEST_F(UiDraw, ALabelDrawsItsUtf8GlyphsInsideItsBox) {
    // Canvas (540, 800), 800 × 200 units: view x 70..470, y 350..450.
    auto& rt =
        AddRect("Label", CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200}, {0, -160});
    auto& text = rt.GetGameObject().AddComponent<UI::Text>();
    text.SetText("¿Añadir ç ã? ¡Sí!");
    text.SetFontSize(60);
    text.SetAlignment(UI::TextAnchor::MiddleLeft);
    Frame(renderer.get());

    int inside = Count(70, 350, 470, 450, Bright);
    EXPECT_GT(inside, 200) << "glyph pixels inside the box";
    EXPECT_EQ(Count(0, 300, 540, 345, Bright) + Count(0, 455, 540, 500, Bright), 0)
        << "nothing above or below";
    // Left alignment: the left quarter of the box has ink, the right end has none.
    EXPECT_GT(Count(70, 350, 170, 450, Bright), 0);
    EXPECT_EQ(Count(460, 350, 470, 450, Bright), 0);

    // Best fit shrinks a text too long for its box until it fits.
    text.SetText("Una frase demasiado larga para esta caja estrecha");
    text.SetWrap(false);
    text.SetBestFit(true);
    text.SetBestFitMinSize(10);
    Frame(renderer.get());
    EXPECT_LT(text.DrawnFontSize(), 60);
    EXPECT_GE(text.DrawnFontSize(), 10);
    EXPECT_EQ(Count(0, 350, 68, 450, Bright) + Count(472, 350, 540, 450, Bright), 0) << "fits the box";
}

// Fitting measures each size it tries once, and a label like one fitted before (the same text in
// the same box, as a scene opened again has) measures nothing new: the first frame of a scene
// full of fitted labels is not spent measuring text.
TEST_F(UiDraw, FittingMeasuresEachSizeOnceAndALikeLabelMeasuresNothing) {
    auto label = [&](const std::string& name, float y) -> UI::Text& {
        auto& rt =
            AddRect(name, CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 120}, {0, y});
        auto& t = rt.GetGameObject().AddComponent<UI::Text>();
        t.SetText("A sentence far too long for this box");
        t.SetFontSize(60);
        t.SetWrap(false);
        t.SetBestFit(true);
        t.SetBestFitMinSize(10);
        return t;
    };
    UI::Text& first = label("First", 300);
    const uint64_t before = renderer->TextMeasurements();
    Frame(renderer.get());
    const uint64_t measured = renderer->TextMeasurements() - before;
    ASSERT_LT(first.DrawnFontSize(), 60.f);
    // The full size, then the scaled guess: two sizes (and a few shaved ones at most).
    EXPECT_GE(measured, 2u);
    EXPECT_LE(measured, 4u);
    // Each size once: measuring the sizes again by hand finds them all kept.
    const float pxPerUnit = 960.f / 1920.f;
    const uint64_t kept = renderer->TextMeasurements();
    renderer->MeasureText(first.GetText(), first.Font(), 60 * pxPerUnit);
    renderer->MeasureText(first.GetText(), first.Font(), first.DrawnFontSize() * pxPerUnit);
    EXPECT_EQ(renderer->TextMeasurements(), kept);

    UI::Text& second = label("Second", -300);
    Frame(renderer.get());
    EXPECT_EQ(renderer->TextMeasurements(), kept) << "the same fit again";
    EXPECT_EQ(second.DrawnFontSize(), first.DrawnFontSize());

    // A new font folder may hold other fonts: what was measured is measured again.
    renderer->SetFontFolder(BV_TEST_FONT_DIR);
    renderer->MeasureText(first.GetText(), first.Font(), 60 * pxPerUnit);
    EXPECT_EQ(renderer->TextMeasurements(), kept + 1);
}

TEST_F(UiDraw, WorldTextDrawsOverItsBrickAtItsTransform) {
    auto solid = Render::MakeSolidSprite(*renderer, Gray, 47, 47, 100);
    GameObject& brick = CreateObject("Brick");
    brick.GetTransform().SetPosition({0, -3, 0});  // view (270, 192)
    brick.AddComponent<SpriteRenderer>().SetSprite(solid);
    GameObject& label = CreateObject("Number", &brick.GetTransform());
    auto& tm = label.AddComponent<UI::TextMesh>();
    tm.SetText("42");
    tm.SetCharacterSize(0.4f);
    tm.SetSortingOrder(1);
    Frame(renderer.get());

    EXPECT_GT(Count(250, 172, 290, 212, Bright), 20) << "the number over the brick";
    EXPECT_EQ(Count(200, 100, 540, 160, Bright), 0);
    // Move the brick: the number goes with it.
    brick.GetTransform().SetPosition({1, 2, 0});  // view (366, 672)
    Frame(renderer.get());
    EXPECT_EQ(Count(250, 172, 290, 212, Bright), 0);
    EXPECT_GT(Count(346, 652, 386, 692, Bright), 20);
}

TEST_F(UiDraw, AHiddenPanelIsBakedAheadAndShowsFromTheCache) {
    // A panel made inactive before it ever showed, with a sliced background and a label.
    auto frame = Render::MakeSolidSprite(*renderer, Blue, 48, 48, 100);
    frame->border = {12, 12, 12, 12};
    UI::Image& panel = AddImage("Panel", CanvasTransform(), {800, 600}, {0, 0}, Gray);
    panel.SetSprite(frame);
    panel.SetType(UI::Image::Type::Sliced);
    auto& lrt =
        AddRect("Score", panel.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 200}, {0, 0});
    auto& label = lrt.GetGameObject().AddComponent<UI::Text>();
    label.SetText("12345");
    label.SetFontSize(120);
    panel.GetGameObject().SetActive(false);
    renderer->SetPrepareBudget(1);  // both in one frame, however slow the machine
    Frame(renderer.get());          // the scene's first drawn frame leaves preparing to the next
    Frame(renderer.get());
    EXPECT_EQ(renderer->Stats().spriteDraws, 0);
    EXPECT_GE(renderer->Stats().prepared, 2) << "its background and label were baked while hidden";

    panel.GetGameObject().SetActive(true);
    Frame(renderer.get());
    EXPECT_EQ(renderer->Stats().spriteDraws, 1);
    EXPECT_EQ(renderer->Stats().textDraws, 1);
    EXPECT_EQ(renderer->Stats().variantsBuilt, 0) << "the frame it first shows builds nothing";
    EXPECT_EQ(renderer->Stats().textsBuilt, 0);
    EXPECT_TRUE(Near(At(270, 480 - 120), Color{0, 0, 0.5f, 1})) << "blue tinted grey";
}

}  // namespace
}  // namespace UiTest
