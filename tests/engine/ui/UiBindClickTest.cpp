// BindClick: a click reaches the bound component while it lives and does nothing after it is
// destroyed, even though the button (on another object) lives on.
#include <gtest/gtest.h>

#include "UiTestUtil.h"

namespace UiTest {
namespace {

class Counter : public Component {
public:
    void OnClick() {
        ++clicks;
        ++total;
    }
    // Static, so the count can still be read after the owner is destroyed, when reading clicks
    // through the old reference would touch a dead object.
    static inline int total = 0;
    void OnClickWith(UI::Button& b) { lastButton = &b; }
    int clicks = 0;
    UI::Button* lastButton = nullptr;
};

class UiBindClick : public UiFixture {};

TEST_F(UiBindClick, ClicksReachTheComponentOnlyWhileItLives) {
    GameObject& buttonObj =
        AddRect("Button", CanvasTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0})
            .GetGameObject();
    buttonObj.AddComponent<UI::Image>();
    auto& button = buttonObj.AddComponent<UI::Button>();
    GameObject& owner = CreateObject("Owner");
    auto& counter = owner.AddComponent<Counter>();
    EXPECT_NE(UI::BindClick(&button, counter, &Counter::OnClick), 0u);
    // Second binding on the same button, this time through a Ref and with a handler that takes the
    // button; the single click below must run both.
    UI::BindClick(Ref<UI::Button>(&button), counter, &Counter::OnClickWith);
    Frame();

    EXPECT_TRUE(button.Click());
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(counter.lastButton, &button);

    Destroy(owner);
    Frame();
    // Taken after the destroying frame and before the next click, so any handler that still ran
    // would raise total from 1 to 2.
    const int before = Counter::total;
    EXPECT_TRUE(button.Click()) << "the button still raises its handlers";
    EXPECT_EQ(Counter::total, before) << "no handler ran on the destroyed component";
    EXPECT_EQ(Rt().CallbackErrors(), 0);
    auto& other = CreateObject("Other").AddComponent<Counter>();
    // With no button there is nothing to bind to, and the result is handle 0, which the first
    // binding must not return.
    EXPECT_EQ(UI::BindClick(static_cast<UI::Button*>(nullptr), other, &Counter::OnClick), 0u);
}

}  // namespace
}  // namespace UiTest
