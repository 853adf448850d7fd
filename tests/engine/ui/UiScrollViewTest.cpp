// The scroll view: a drag moves the content with the finger and lets go of the button it pressed,
// a fling coasts and slows down, a drag past an edge meets resistance and springs back, the wheel
// steps and clamps, and the bar's handle follows the offset.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "UiTestUtil.h"

namespace UiTest {
namespace {

class UiScrollView : public UiFixture {
protected:
    // An 800 × 1000 viewport in the middle of the canvas over a 800 × 3000 content, with a button
    // inside the content at the top of the view and a bar handle on a track at the right.
    void SetUp() override {
        UiFixture::SetUp();
        UI::RectTransform& vp = AddRect("Viewport", CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {0.5f, 0.5f}, {800, 1000}, {0, 0});
        vp.GetGameObject().AddComponent<UI::Image>().SetColor({0, 0, 0, 0});
        content = &AddRect("Content", vp.GetTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 3000}, {0, 0});
        UI::RectTransform& cell = AddRect("Cell", content->GetTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                                          {400, 200}, {0, -300});
        cell.GetGameObject().AddComponent<UI::Image>();
        button = &cell.GetGameObject().AddComponent<UI::Button>();
        button->OnClick().AddListener([this] { ++clicks; });
        UI::RectTransform& track =
            AddRect("Track", vp.GetTransform(), {1, 0}, {1, 1}, {1, 0.5f}, {20, 0}, {0, 0});
        handle = &AddRect("Handle", track.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        view = &vp.GetGameObject().AddComponent<UI::ScrollView>();
        view->Content = content;
        view->ScrollbarHandle = handle;
        Frame();
    }
    // View pixels of a canvas point measured from the canvas centre (the view is 540 × 960).
    static Vec2 Px(float x, float y) { return Vec2{540 + x, 960 + y} * 0.5f; }
    // A drag from `from` moving by `step` view pixels each frame for `frames` frames; the touch
    // stays down unless release.
    void Drag(Vec2 from, Vec2 step, int frames, bool release) {
        FrameWith([&](Io::InputState& in) { in.InjectTouchDown(from); });
        Vec2 at = from;
        for (int i = 0; i < frames; ++i) {
            at = at + step;
            FrameWith([&](Io::InputState& in) { in.InjectTouchMove(at); });
        }
        if (release) FrameWith([&](Io::InputState& in) { in.InjectTouchUp(at); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    float OffsetY() const { return view->ContentOffset().y; }

    UI::RectTransform* content = nullptr;
    UI::RectTransform* handle = nullptr;
    UI::ScrollView* view = nullptr;
    UI::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(UiScrollView, DragFollowsTheFingerAndNeverClicksWhatItStartedOn) {
    EXPECT_FLOAT_EQ(view->MaxOffset().y, 2000);
    // Five moves of 20 px up: the first crosses the threshold (no jump), the other four scroll
    // 80 view px = 160 canvas units.
    Drag(Px(0, 200), {0, 20}, 5, false);
    EXPECT_TRUE(view->IsDragging());
    EXPECT_NEAR(OffsetY(), 160, 0.01);
    FrameWith([&](Io::InputState& in) { in.InjectTouchUp(Px(0, 200) + Vec2{0, 100}); });
    Frame();
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(clicks, 0) << "a drag that began on the button let go of it";

    // A tap without movement still clicks the button under it.
    FrameWith([&](Io::InputState& in) { in.InjectTouchDown(Px(0, 500 - 300 + OffsetY())); });
    FrameWith([&](Io::InputState& in) { in.InjectTouchUp(Px(0, 500 - 300 + OffsetY())); });
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiScrollView, AFlingCoastsSlowsDownAndStaysInBounds) {
    Drag(Px(0, -200), {0, 30}, 6, true);
    const float atRelease = OffsetY();
    const float speed = view->Velocity().y;
    EXPECT_GT(speed, 1000) << "the finger moved 60 canvas units a frame";
    Frames(10);
    EXPECT_GT(OffsetY(), atRelease + 50) << "the content keeps moving after release";
    EXPECT_LT(view->Velocity().y, speed);
    Frames(600);
    EXPECT_EQ(view->Velocity().y, 0);
    EXPECT_GE(OffsetY(), 0);
    EXPECT_LE(OffsetY(), 2000.01f);
}

TEST_F(UiScrollView, PastAnEdgeTheContentResistsAndSpringsBack) {
    struct Case {
        const char* name;
        float start;  // offset before the drag
        float step;   // view px per frame (down: towards the top of the content)
        float bound;
    };
    const Case cases[] = {{"above the top", 0, -20, 0}, {"below the bottom", 2000, 20, 2000}};
    for (const Case& c : cases) {
        view->SetContentOffset({0, c.start});
        Drag(Px(0, 0), {0, c.step}, 11, false);
        const float finger = 10 * std::fabs(c.step) * 2;  // canvas units the finger moved while dragging
        const float past = std::fabs(OffsetY() - c.bound);
        EXPECT_GT(past, 10) << c.name;
        EXPECT_LT(past, finger * 0.75f) << c.name << ": the edge resists";
        FrameWith([&](Io::InputState& in) { in.InjectTouchUp(Px(0, 11 * c.step)); });
        Frames(90);
        EXPECT_NEAR(OffsetY(), c.bound, 0.01) << c.name;
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiScrollView, RubberBandGrowsSlowerThanTheDragAndIsBounded) {
    EXPECT_EQ(UI::RubberBand(0, 1000), 0);
    float last = 0;
    for (float over : {10.f, 100.f, 1000.f, 100000.f}) {
        float r = UI::RubberBand(over, 1000);
        EXPECT_GT(r, last);
        EXPECT_LT(r, over);
        EXPECT_LT(r, 1000);
        EXPECT_FLOAT_EQ(UI::RubberBand(-over, 1000), -r);
        last = r;
    }
}

TEST_F(UiScrollView, WheelStepsOverTheViewAndClamps) {
    auto wheel = [&](Vec2 pointerPx, float notches) {
        FrameWith([&](Io::InputState& in) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = int(pointerPx.x);
            e.motion.y = int(960 - pointerPx.y);  // window coordinates run down
            in.HandleEvent(e, Io::LetterboxView(540, 960));
            in.InjectWheel(notches);
        });
    };
    wheel(Px(0, 0), -2);
    EXPECT_NEAR(OffsetY(), 2 * view->WheelStep, 0.01);
    wheel(Px(0, 0), 1);
    EXPECT_NEAR(OffsetY(), view->WheelStep, 0.01);
    wheel(Px(0, 0), 5);
    EXPECT_EQ(OffsetY(), 0) << "clamped at the top";
    wheel(Px(0, 0), -100);
    EXPECT_NEAR(OffsetY(), 2000, 0.01) << "clamped at the bottom";
    wheel(Px(0, 800), 3);  // the pointer is above the view
    EXPECT_NEAR(OffsetY(), 2000, 0.01);
}

TEST_F(UiScrollView, BarHandleShowsTheVisiblePartAndHidesWhenAllFits) {
    // A third of the content is visible; the handle is a third of the track.
    struct Case {
        float offset, top, bottom;
    };
    const Case cases[] = {{0, 1, 2.f / 3}, {1000, 2.f / 3, 1.f / 3}, {2000, 1.f / 3, 0}};
    for (const Case& c : cases) {
        view->SetContentOffset({0, c.offset});
        Frame();
        EXPECT_NEAR(handle->AnchorMax().y, c.top, 1e-4) << c.offset;
        EXPECT_NEAR(handle->AnchorMin().y, c.bottom, 1e-4) << c.offset;
    }
    content->SetSizeDelta({0, 900});
    Frame();
    EXPECT_FALSE(handle->GetGameObject().ActiveSelf());
    EXPECT_EQ(view->MaxOffset().y, 0);
}

}  // namespace
}  // namespace UiTest
