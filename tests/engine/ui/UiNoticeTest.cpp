// The passing notice: what a shared text tells the player, shown on real time.
#include "UiTestUtil.h"
#include "ui/Notice.h"

namespace UiTest {

TEST_F(UiFixture, NoticeShowsItsTextAndGoesAwayOnRealTimeEvenWhilePaused) {
    Time::SetTimeScale(0);  // a paused game must not keep the notice forever
    UI::ShowNotice("first", 1.0f);
    UI::ShowNotice("Copied to the clipboard", 1.0f);  // replaces the first
    Frame();
    auto texts = FindObjectsOfType<UI::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), "Copied to the clipboard");
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_NE(Find("Notice"), nullptr) << "still showing before its second is up";
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Find("Notice"), nullptr);
    Time::SetTimeScale(1);
}

}  // namespace UiTest
