// Buttons and touch routing: a click is a touch that begins and ends over the same interactable
// button; handlers are added and removed by handle; the topmost graphic takes the touch.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "UiTestUtil.h"
#include "platform/Log.h"

namespace UiTest {
namespace {

// View pixels of a canvas point on the 540 × 960 view.
Vec2 Px(float x, float y) {
    return Vec2{x, y} * 0.5f;
}

class UiButton : public UiFixture {
protected:
    // A 400 × 200 button centred at canvas point (540 + dx, 960 + dy).
    UI::Button& MakeButton(const std::string& name, Vec2 offset = {0, 0}) {
        auto& rt =
            AddRect(name, CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, offset);
        rt.GetGameObject().AddComponent<UI::Image>();
        return rt.GetGameObject().AddComponent<UI::Button>();
    }
    // Frames for one gesture: down at `down`, optional moves, up at `up`.
    void Gesture(Vec2 down, const std::vector<Vec2>& moves, Vec2 up) {
        FrameWith([&](Io::InputState& in) { in.InjectTouchDown(down); });
        for (Vec2 m : moves) FrameWith([&](Io::InputState& in) { in.InjectTouchMove(m); });
        FrameWith([&](Io::InputState& in) { in.InjectTouchUp(up); });
        Frame();
    }
};

TEST_F(UiButton, ClickNeedsDownAndUpOverTheSameInteractableButton) {
    const Vec2 inside = Px(540, 960), inside2 = Px(700, 1000), outside = Px(540, 1400);
    struct Case {
        const char* name;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"down and up inside", inside, {}, inside2, true, 1},
        {"drag out and release outside", inside, {outside}, outside, true, 0},
        {"drag out and back in", inside, {outside, inside2}, inside2, true, 1},
        {"down outside, up inside", outside, {}, inside, true, 0},
        {"not interactable", inside, {}, inside, false, 0},
    };
    for (const Case& c : cases) {
        UI::Button& b = MakeButton(c.name);
        b.SetInteractable(c.interactable);
        int clicks = 0;
        b.OnClick().AddListener([&] { ++clicks; });
        Gesture(c.down, c.moves, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        Destroy(&b.GetGameObject());
        Frame();
    }
}

TEST_F(UiButton, AQuickTapWithinOneFrameStillClicks) {
    UI::Button& b = MakeButton("Tap");
    int clicks = 0;
    b.OnClick().AddListener([&] { ++clicks; });
    FrameWith([](Io::InputState& in) {
        in.InjectTouchDown(Px(540, 960));
        in.InjectTouchUp(Px(540, 960));
    });
    Frame();
    EXPECT_EQ(clicks, 1);
    // Questions asked between frames see the last routing (the tap that just ended was the UI's);
    // they never route a frame twice.
    EXPECT_TRUE(UI::EventSystem::IsTouchConsumed(0));
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButton, HandlersAreCalledInOrderAndRemovedByHandle) {
    UI::Button& b = MakeButton("Handlers");
    std::vector<int> calls;
    UI::ClickEvent::Handle h3 = 0;
    auto h1 = b.OnClick().AddListener([&] { calls.push_back(1); });
    auto h2 = b.OnClick().AddListener([&] {
        calls.push_back(2);
        b.OnClick().RemoveListener(h3);  // removed during the call: not called any more
    });
    h3 = b.OnClick().AddListener([&] { calls.push_back(3); });
    Gesture(Px(540, 960), {}, Px(540, 960));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    calls.clear();
    EXPECT_TRUE(b.OnClick().RemoveListener(h1));
    EXPECT_FALSE(b.OnClick().RemoveListener(h1));
    Gesture(Px(540, 960), {}, Px(540, 960));
    EXPECT_EQ(calls, (std::vector<int>{2}));
    EXPECT_TRUE(b.OnClick().RemoveListener(h2));
    EXPECT_EQ(b.OnClick().ListenerCount(), 0u);
    Gesture(Px(540, 960), {}, Px(540, 960));  // no handlers: nothing happens
    EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST_F(UiButton, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    UI::Button& b = MakeButton("Throws");
    int after = 0;
    b.OnClick().AddListener([] { throw std::runtime_error("boom"); });
    b.OnClick().AddListener([&] { ++after; });
    std::vector<std::string> errors;
    SetLogSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    Gesture(Px(540, 960), {}, Px(540, 960));
    SetLogSink(nullptr);
    EXPECT_EQ(after, 1);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("Throws"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("boom"), std::string::npos) << errors.front();
}

TEST_F(UiButton, TheTopmostGraphicTakesTheTouch) {
    UI::Button& under = MakeButton("Under");
    UI::Button& over = MakeButton("Over", {100, 0});  // later sibling: drawn, and hit, on top
    int underClicks = 0, overClicks = 0;
    under.OnClick().AddListener([&] { ++underClicks; });
    over.OnClick().AddListener([&] { ++overClicks; });

    Gesture(Px(600, 960), {}, Px(600, 960));  // where both overlap
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
    Gesture(Px(360, 960), {}, Px(360, 960));  // only the lower one
    EXPECT_EQ(underClicks, 1);

    // A plain panel image on top blocks the buttons below and owns the touch.
    auto& panel = AddRect("Panel", CanvasTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel.GetGameObject().AddComponent<UI::Image>();
    FrameWith([](Io::InputState& in) { in.InjectTouchDown(Px(600, 960)); });
    EXPECT_TRUE(UI::EventSystem::IsTouchConsumed(0));
    EXPECT_TRUE(UI::EventSystem::IsPointerOverUI(0));
    EXPECT_EQ(UI::EventSystem::PressedButton(0), nullptr);
    FrameWith([](Io::InputState& in) { in.InjectTouchUp(Px(600, 960)); });
    EXPECT_EQ(overClicks, 1);

    // Not a raycast target: touches go through it again.
    panel.GetGameObject().GetComponent<UI::Image>()->SetRaycastTarget(false);
    Gesture(Px(600, 960), {}, Px(600, 960));
    EXPECT_EQ(overClicks, 2);
    // Nothing under the touch: the game owns it.
    FrameWith([](Io::InputState& in) { in.InjectTouchDown(Px(540, 1800)); });
    EXPECT_FALSE(UI::EventSystem::IsTouchConsumed(0));
    EXPECT_FALSE(UI::EventSystem::IsPointerOverUI());
}

TEST_F(UiButton, TheLookTintsTheTargetGraphicWithoutTouchingItsColour) {
    UI::Button& b = MakeButton("Look");
    UI::Graphic* g = b.TargetGraphic();
    ASSERT_NE(g, nullptr);
    g->SetColor({1, 0, 0, 1});
    const UI::ColorBlock& cb = b.Colors();

    FrameWith([](Io::InputState& in) { in.InjectTouchDown(Px(540, 960)); });
    EXPECT_EQ(b.CurrentState(), UI::Button::State::Pressed);
    EXPECT_EQ(UI::EventSystem::PressedButton(0), &b);
    EXPECT_EQ(g->Tint(), cb.pressedColor);
    FrameWith([](Io::InputState& in) { in.InjectTouchMove(Px(540, 1500)); });
    EXPECT_EQ(b.CurrentState(), UI::Button::State::Normal);  // still held, but not over it
    FrameWith([](Io::InputState& in) { in.InjectTouchUp(Px(540, 1500)); });
    Frame();
    EXPECT_EQ(g->Tint(), cb.normalColor);
    EXPECT_EQ(g->GetColor(), Color(1, 0, 0, 1));

    b.SetInteractable(false);
    Frame();
    EXPECT_EQ(b.CurrentState(), UI::Button::State::Disabled);
    EXPECT_EQ(g->Tint(), cb.disabledColor);
    EXPECT_FLOAT_EQ(g->DrawnColor().a, cb.disabledColor.a);
}

}  // namespace
}  // namespace UiTest
