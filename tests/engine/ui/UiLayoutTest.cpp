// Layout rectangles on a screen canvas: anchors, offsets and pivots give the right screen rects at
// two view sizes, nested rectangles follow their parents, and screen points map into rects.
#include <gtest/gtest.h>

#include "UiTestUtil.h"

namespace UiTest {
namespace {

constexpr float Tol = 0.02f;

// The rect's lower-left and upper-right screen corners must be the canvas-unit rect × k.
void ExpectScreenRect(const UI::RectTransform& rt, UI::Rect canvasUnits, float k, const std::string& what) {
    auto c = rt.ScreenCorners(Camera::Main()->ToCamera2D());
    EXPECT_NEAR(c[0].x, canvasUnits.x * k, Tol) << what;
    EXPECT_NEAR(c[0].y, canvasUnits.y * k, Tol) << what;
    EXPECT_NEAR(c[2].x, (canvasUnits.x + canvasUnits.width) * k, Tol) << what;
    EXPECT_NEAR(c[2].y, (canvasUnits.y + canvasUnits.height) * k, Tol) << what;
}

using UiLayout = UiFixture;

TEST_F(UiLayout, AnchorsOffsetsAndPivotGiveTheScreenRectAtTwoViewSizes) {
    struct Case {
        const char* name;
        Vec2 aMin, aMax, pivot, sizeDelta, pos;
        UI::Rect expect;  // canvas units, origin at the canvas's lower-left corner
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910, 200, 100}},
        {"centred, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {-100, 300},
         {340, 1210, 200, 100}},
        {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {20, 20, 1040, 1880}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {160, 160}, {-20, -20}, {900, 1740, 160, 160}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {300, 120}, {10, 30}, {10, 30, 300, 120}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 0}, {0, 0, 1080, 200}},
        {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, 100}, {0, 0}, {540, 860, 100, 100}},
        {"anchor box with size delta",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0.5f, 0.5f},
         {60, 80},
         {0, 0},
         {240, 920, 600, 80}},
    };
    for (Vec2 view : {Vec2{540, 960}, Vec2{720, 1280}}) {
        TearDown();
        StartEngine(view);
        float k = view.y / 1920.f;
        EXPECT_NEAR(canvas->GetRectTransform().GetRect().width, 1080, Tol);
        for (const Case& c : cases) {
            auto& rt = AddRect(c.name, CanvasTransform(), c.aMin, c.aMax, c.pivot, c.sizeDelta, c.pos);
            ExpectScreenRect(rt, c.expect, k,
                             std::string(c.name) + " at view height " + std::to_string(view.y));
        }
        // Offsets: the same stretched rect described by its corners instead of a size delta.
        auto& rt = AddRect("offsets", CanvasTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        rt.SetOffsetMin({10, 20});
        rt.SetOffsetMax({-30, -40});
        ExpectScreenRect(rt, {10, 20, 1040, 1860}, k, "offsets");
        EXPECT_NEAR(rt.OffsetMin().x, 10, Tol);
        EXPECT_NEAR(rt.OffsetMax().y, -40, Tol);
        EXPECT_NEAR(rt.SizeDelta().x, -40, Tol);
        EXPECT_NEAR(rt.SizeDelta().y, -60, Tol);
    }
}

TEST_F(UiLayout, NestedRectsFollowTheirParentAndHaveWorldPositions) {
    float k = 0.5f;
    auto& panel =
        AddRect("Panel", CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 800}, {0, 100});
    auto& button = AddRect("Button", panel.GetTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {-40, 200}, {0, -20});
    auto& label = AddRect("Label", button.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label.SetOffsetMin({10, 10});
    label.SetOffsetMax({-10, -10});
    ExpectScreenRect(panel, {240, 660, 600, 800}, k, "panel");
    ExpectScreenRect(button, {260, 1240, 560, 200}, k, "button");
    ExpectScreenRect(label, {270, 1250, 540, 180}, k, "label");
    // The button's pivot (its top edge) lies 480 canvas units above the centre: 2.5 world units.
    EXPECT_NEAR(button.GetTransform().Position().y, 2.5f, 1e-4f);

    // The panel grows; the button stays pinned to the panel's top edge, the label to the button.
    panel.SetSizeDelta({600, 1000});
    ExpectScreenRect(panel, {240, 560, 600, 1000}, k, "grown panel");
    ExpectScreenRect(button, {260, 1340, 560, 200}, k, "button after growth");
    ExpectScreenRect(label, {270, 1350, 540, 180}, k, "label after growth");
    EXPECT_NEAR(button.AnchoredPosition().y, -20, Tol);

    // Moving the panel through its transform (as the game moves panels) is its anchored position.
    panel.GetTransform().SetLocalPosition({-1237, 0, 0});
    EXPECT_NEAR(panel.AnchoredPosition().x, -1237, Tol);
    panel.SetAnchoredPosition({0, 0});
    EXPECT_NEAR(panel.GetTransform().Position().x, 0, 1e-4f);
    ExpectScreenRect(label, {270, 1250, 540, 180}, k, "label after the panel moved back");
}

TEST_F(UiLayout, AFreshRectStartsOnItsAnchorsWhateverTheParentsPivot) {
    float k = 0.5f;
    const UI::Rect parentRect{240, 660, 600, 800};
    for (Vec2 pivot : {Vec2{0.5f, 0.5f}, Vec2{0.5f, 0}, Vec2{0, 1}, Vec2{1, 0.25f}}) {
        std::string what = "parent pivot " + std::to_string(pivot.x) + ", " + std::to_string(pivot.y);
        // The same panel wherever its pivot is: the anchored position puts its rectangle in place.
        Vec2 pos = Vec2{(pivot.x - 0.5f) * 600, (pivot.y - 0.5f) * 800 + 100};
        auto& panel = AddRect("Panel", CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, pivot, {600, 800}, pos);
        ExpectScreenRect(panel, parentRect, k, what);

        // Stretched over the parent step by step, as scene code does it.
        GameObject& fill = CreateObject("Fill", &panel.GetTransform());
        auto& frt = fill.AddComponent<UI::RectTransform>();
        EXPECT_NEAR(frt.AnchoredPosition().x, 0, Tol) << what;
        EXPECT_NEAR(frt.AnchoredPosition().y, 0, Tol) << what;
        frt.SetAnchors({0, 0}, {1, 1});
        frt.SetSizeDelta({0, 0});
        ExpectScreenRect(frt, parentRect, k, "stretched child, " + what);

        // A graphic that brings its own rectangle is centred in the parent.
        GameObject& dot = CreateObject("Dot", &panel.GetTransform());
        auto& image = dot.AddComponent<UI::Image>();
        ExpectScreenRect(image.GetRectTransform(), {490, 1010, 100, 100}, k, "default image, " + what);

        // A local position given before the rectangle was added becomes its anchored position.
        GameObject& moved = CreateObject("Moved", &panel.GetTransform());
        moved.GetTransform().SetLocalPosition({30, -40, 0});
        auto& mrt = moved.AddComponent<UI::RectTransform>();
        EXPECT_NEAR(mrt.AnchoredPosition().x, 30, Tol) << what;
        EXPECT_NEAR(mrt.AnchoredPosition().y, -40, Tol) << what;
        Destroy(&panel.GetGameObject());
        Frame();
    }
}

TEST_F(UiLayout, ScreenPointsMapToLocalPointsAndHits) {
    Render::Camera2D cam = Camera::Main()->ToCamera2D();
    float k = 0.5f;
    // Top-left pivot: local x grows right from the left edge, local y is negative downwards.
    auto& topLeft = AddRect("TopLeft", CanvasTransform(), {0, 1}, {0, 1}, {0, 1}, {400, 200}, {100, -100});
    Vec2 local;
    ASSERT_TRUE(UI::ScreenPointToLocalPointInRectangle(topLeft, Vec2{300, 1720} * k, cam, local));
    EXPECT_NEAR(local.x, 200, Tol);
    EXPECT_NEAR(local.y, -100, Tol);
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(topLeft, Vec2{499, 1621} * k, cam));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(topLeft, Vec2{501, 1720} * k, cam));

    // Under a parent scaled by 2 (the loading indicator's set-up) a 100-unit rect covers 200.
    auto& holder =
        AddRect("Holder", CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    holder.GetTransform().SetLocalScale({2, 2, 1});
    auto& inner =
        AddRect("Inner", holder.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    ASSERT_TRUE(UI::ScreenPointToLocalPointInRectangle(inner, Vec2{540 + 60, 960} * k, cam, local));
    EXPECT_NEAR(local.x, 30, Tol);
    EXPECT_NEAR(local.y, 0, Tol);
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(inner, Vec2{540 + 90, 960} * k, cam));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(inner, Vec2{540 + 110, 960} * k, cam));

    // A zero scale maps nothing.
    holder.GetTransform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(UI::ScreenPointToLocalPointInRectangle(inner, Vec2{540, 960} * k, cam, local));
}

}  // namespace
}  // namespace UiTest

namespace {

TEST(UiCanvasBuild, ATreeBuiltBeforeTheCanvasWakesStaysPinnedToItsEdges) {
    // A scene builder lays out the UI before any Awake runs; an object pinned 40 units in from
    // the canvas's top-right corner must end there once the canvas has laid itself over the view.
    using namespace Engine;
    UI::EventSystem::Reset();
    Runtime rt;
    RegisterScene("UiCanvasBuild", [](Scene&) {
        CreateObject("Main Camera").AddComponent<Camera>();
        GameObject& c = CreateObject("Canvas");
        c.AddComponent<UI::Canvas>();
        GameObject& b = CreateObject("Corner", &c.GetTransform());
        b.AddComponent<UI::RectTransform>().SetLayout(UI::RectLayout{{1, 1}, {1, 1}, {100, 100}, {1, 1}},
                                                      {-40, -40});
        GameObject& bar = CreateObject("Bar", &c.GetTransform());
        bar.AddComponent<UI::RectTransform>().SetLayout(UI::RectLayout{{0, 1}, {1, 1}, {0, 190}, {0.5f, 1}},
                                                        {0, 0});
    });
    rt.LoadSceneNow("UiCanvasBuild");
    rt.Frame(1.f / 60.f);
    const float unit = 10.f / 1920.f;  // world units per canvas unit (camera half-height 5)
    auto corner = Find("Corner")->GetComponent<UI::RectTransform>()->WorldCorners();
    EXPECT_NEAR(corner[2].x, 2.8125f - 40 * unit, 1e-4);
    EXPECT_NEAR(corner[2].y, 5.f - 40 * unit, 1e-4);
    auto bar = Find("Bar")->GetComponent<UI::RectTransform>()->WorldCorners();
    EXPECT_NEAR(bar[1].y, 5.f, 1e-4);
    EXPECT_NEAR(bar[0].y, 5.f - 190 * unit, 1e-4);
    EXPECT_NEAR(bar[0].x, -2.8125f, 1e-4);
}

}  // namespace
