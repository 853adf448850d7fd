// Keyboard and pad focus: spatial moves over a grid and a scroll view, Tab order, presses that
// are consumed, the first input that only shows the ring, the mouse that hides it, the panel in
// front, and the ring drawn around the focused button.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "ui/internal/UiInternal.h"

namespace UiTest {
namespace {

using Dir = UI::Focus::Direction;

class UiFocus : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        UI::Focus::Reset();
        panel = &CreateObject("Panel", &CanvasTransform());
        panel->AddComponent<UI::RectTransform>();
    }
    void TearDown() override {
        UI::Focus::Reset();
        UiFixture::TearDown();
    }
    // A 200 × 120 button centred at canvas offset pos from the centre, under parent.
    UI::Button& MakeButton(const std::string& name, Vec2 pos, Transform* parent = nullptr) {
        auto& rt = AddRect(name, parent ? *parent : panel->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                           {0.5f, 0.5f}, {200, 120}, pos);
        rt.GetGameObject().AddComponent<UI::Image>();
        auto& b = rt.GetGameObject().AddComponent<UI::Button>();
        b.OnClick().AddListener([this, name] { ++clicks[name]; });
        return b;
    }
    // A 3 × 3 grid of buttons "r<row>c<col>" (row 0 on top) and a "back" button above its left.
    void MakeGrid() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid[r][c] = &MakeButton("r" + std::to_string(r) + "c" + std::to_string(c),
                                         {float(c - 1) * 300, float(1 - r) * 200});
        back = &MakeButton("back", {-380, 600});
    }
    void Tap(Io::Key key) {
        FrameWith([&](Io::InputState& in) { in.InjectKeyDown(key); });
        FrameWith([&](Io::InputState& in) { in.InjectKeyUp(key); });
    }
    void Pad(Io::PadButton b) {
        FrameWith([&](Io::InputState& in) { in.InjectPadDown(b); });
        FrameWith([&](Io::InputState& in) { in.InjectPadUp(b); });
    }
    std::string CurrentName() const {
        UI::Button* b = UI::Focus::Current();
        return b ? b->GetGameObject().Name() : "<none>";
    }

    GameObject* panel = nullptr;
    UI::Button* grid[3][3] = {};
    UI::Button* back = nullptr;
    std::map<std::string, int> clicks;
};

TEST_F(UiFocus, ArrowsMoveByRowsAndColumnsAndStopAtTheEdges) {
    MakeGrid();
    struct Case {
        const char* from;
        std::vector<Dir> moves;
        const char* to;
    };
    const Case cases[] = {
        {"r1c1", {Dir::Right}, "r1c2"},
        {"r1c1", {Dir::Down, Dir::Left}, "r2c0"},
        {"r0c0", {Dir::Right, Dir::Right, Dir::Right}, "r0c2"},  // the row's end: it stays
        {"r2c2", {Dir::Down}, "r2c2"},
        {"r0c2", {Dir::Up}, "back"},    // nothing straight up: the one button above
        {"back", {Dir::Down}, "r0c0"},  // the nearest below, not the one across the grid
        {"r2c1", {Dir::Up, Dir::Up}, "r0c1"},
    };
    UI::Focus::SetScope(panel);
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        UI::Button* from = c.from == std::string("back") ? back : nullptr;
        for (auto& row : grid)
            for (UI::Button* b : row)
                if (b->GetGameObject().Name() == c.from) from = b;
        ASSERT_TRUE(UI::Focus::SetCurrent(from));
        for (Dir d : c.moves) UI::Focus::Move(d);
        EXPECT_EQ(CurrentName(), c.to);
    }
}

TEST_F(UiFocus, TheFirstKeyShowsTheRingAndTheNextOnesMoveAndPress) {
    MakeGrid();
    UI::Focus::SetScope(panel, grid[1][1]);
    Frame();
    EXPECT_FALSE(UI::Focus::Visible());
    EXPECT_EQ(CurrentName(), "r1c1");  // the preferred button
    Tap(Io::Key::Down);                // shows the ring where it is
    EXPECT_TRUE(UI::Focus::Visible());
    EXPECT_EQ(CurrentName(), "r1c1");
    Tap(Io::Key::Down);
    EXPECT_EQ(CurrentName(), "r2c1");
    // Enter presses, and the press is gone for whoever reads the keys after the focus.
    bool seenByGame = true;
    FrameWith([&](Io::InputState& in) { in.InjectKeyDown(Io::Key::Enter); });
    seenByGame = Rt().Input().KeyPressed(Io::Key::Enter);
    EXPECT_FALSE(seenByGame);
    EXPECT_EQ(clicks["r2c1"], 1);
    FrameWith([&](Io::InputState& in) { in.InjectKeyUp(Io::Key::Enter); });
    Tap(Io::Key::Space);
    Pad(Io::PadButton::A);
    EXPECT_EQ(clicks["r2c1"], 3);
    // The D-pad and the stick move like the arrows.
    Pad(Io::PadButton::Left);
    EXPECT_EQ(CurrentName(), "r2c0");
    FrameWith([&](Io::InputState& in) { in.InjectStick({0.1f, 0.9f}); });
    FrameWith([&](Io::InputState& in) { in.InjectStick({0, 0}); });
    EXPECT_EQ(CurrentName(), "r1c0");
    // The mouse moving hides the ring; the next key only shows it again.
    FrameWith([&](Io::InputState& in) { in.InjectTouchDown({5, 5}); });
    FrameWith([&](Io::InputState& in) { in.InjectTouchUp({5, 5}); });
    EXPECT_FALSE(UI::Focus::Visible());
    Tap(Io::Key::Enter);
    EXPECT_TRUE(UI::Focus::Visible());
    EXPECT_EQ(clicks["r1c0"], 0);
}

TEST_F(UiFocus, HeldArrowsRepeatAfterAPause) {
    MakeGrid();
    UI::Focus::SetScope(panel, grid[0][0]);
    UI::Focus::SetVisible(true);
    Frame();
    FrameWith([&](Io::InputState& in) { in.InjectKeyDown(Io::Key::Right); });  // one step at once
    EXPECT_EQ(CurrentName(), "r0c1");
    for (int i = 0; i < 20; ++i) Frame();  // a third of a second: no repeat yet
    EXPECT_EQ(CurrentName(), "r0c1");
    for (int i = 0; i < 10; ++i) Frame();  // past the pause: it repeats
    EXPECT_EQ(CurrentName(), "r0c2");
}

TEST_F(UiFocus, TabStepsInReadingOrderAndWrapsRound) {
    MakeGrid();
    UI::Focus::SetScope(panel, back);
    UI::Focus::SetVisible(true);
    Frame();
    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        Tap(Io::Key::Tab);
        seen.push_back(CurrentName());
    }
    const std::vector<std::string> order = {"r0c0", "r0c1", "r0c2", "r1c0", "r1c1",
                                            "r1c2", "r2c0", "r2c1", "r2c2", "back"};
    EXPECT_EQ(seen, order);
    FrameWith([&](Io::InputState& in) { in.InjectKeyDown(Io::Key::Shift); });
    Tap(Io::Key::Tab);
    EXPECT_EQ(CurrentName(), "r2c2");
}

TEST_F(UiFocus, OnlyTheFrontPanelsLiveButtonsOnTheViewTakeIt) {
    MakeGrid();
    grid[0][1]->SetInteractable(false);
    grid[1][1]->GetGameObject().SetActive(false);
    // A second panel parked off the view, as the menus hide theirs.
    GameObject& aside = CreateObject("Aside", &CanvasTransform());
    aside.AddComponent<UI::RectTransform>();
    UI::Button& yes = MakeButton("yes", {0, 0}, &aside.GetTransform());
    aside.GetTransform().SetLocalPosition({-2000, 0, 0});
    UI::Focus::SetScope(&CanvasTransform().GetGameObject());
    Frame();
    std::vector<std::string> names;
    for (UI::Button* b : UI::Focus::Candidates()) names.push_back(b->GetGameObject().Name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"back", "r0c0", "r0c2", "r1c0", "r1c2", "r2c0", "r2c1", "r2c2"}));
    // The panel comes in front: its button only; going back, the old focus returns.
    UI::Focus::SetCurrent(grid[2][2]);
    aside.GetTransform().SetLocalPosition({0, 0, 0});
    UI::Focus::SetScope(&aside);
    EXPECT_EQ(UI::Focus::Current(), &yes);
    UI::Focus::SetScope(&CanvasTransform().GetGameObject());
    EXPECT_EQ(UI::Focus::Current(), grid[2][2]);
}

TEST_F(UiFocus, WithoutAScopeTheKeysStayTheGamesAndShowTheNextRing) {
    MakeGrid();
    UI::Focus::SetScope(nullptr);
    bool seenByGame = false;
    FrameWith([&](Io::InputState& in) { in.InjectKeyDown(Io::Key::Enter); });
    seenByGame = Rt().Input().KeyPressed(Io::Key::Enter);
    EXPECT_TRUE(seenByGame);
    EXPECT_EQ(UI::Focus::Current(), nullptr);
    EXPECT_TRUE(UI::Focus::Visible());  // a panel opening now shows its ring at once
    FrameWith([&](Io::InputState& in) { in.InjectKeyUp(Io::Key::Enter); });
    UI::Focus::SetScope(panel, grid[0][0]);
    Tap(Io::Key::Enter);
    EXPECT_EQ(clicks["r0c0"], 1);
}

TEST_F(UiFocus, MovingPastTheViewportScrollsTheFocusIntoView) {
    // A viewport of 600 canvas units over a column of ten buttons 200 apart.
    auto& vp =
        AddRect("View", panel->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 600}, {});
    auto& content = AddRect("Content", vp.GetTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 2000}, {});
    auto& sv = vp.GetGameObject().AddComponent<UI::ScrollView>();
    sv.Content = &content;
    std::vector<UI::Button*> column;
    for (int i = 0; i < 10; ++i) {
        auto& rt = AddRect("cell" + std::to_string(i), content.GetTransform(), {0.5f, 1}, {0.5f, 1},
                           {0.5f, 0.5f}, {200, 120}, {0, -100 - 200 * float(i)});
        rt.GetGameObject().AddComponent<UI::Image>();
        column.push_back(&rt.GetGameObject().AddComponent<UI::Button>());
    }
    UI::Focus::SetScope(panel, column[0]);
    UI::Focus::SetVisible(true);
    Frame();
    EXPECT_EQ(UI::Focus::Candidates().size(), 10u) << "cells out of sight in the scroll view count";
    const Render::Camera2D cam = UI::detail::CurrentCamera();
    auto inside = [&](UI::Button* b) {
        auto v = vp.ScreenCorners(cam), c = b->GetComponent<UI::RectTransform>()->ScreenCorners(cam);
        return c[0].y >= v[0].y - 0.5f && c[1].y <= v[1].y + 0.5f;
    };
    for (int i = 1; i < 10; ++i) {
        Tap(Io::Key::Down);
        ASSERT_EQ(UI::Focus::Current(), column[size_t(i)]);
        EXPECT_TRUE(inside(column[size_t(i)])) << "cell " << i << " at offset " << sv.ContentOffset().y;
    }
    for (int i = 8; i >= 0; --i) Tap(Io::Key::Up);
    EXPECT_TRUE(inside(column[0]));
    EXPECT_FLOAT_EQ(sv.ContentOffset().y, 0);
}

TEST_F(UiFocus, TheRingIsMadeOnlyOnceItShowsAndDrawsAroundTheButton) {
    auto renderer = Render::Renderer::Offscreen(540, 960);
    UI::Button& b = MakeButton("one", {0, 0});
    b.GetComponent<UI::Image>()->SetColor({0, 0, 0, 1});
    UI::Focus::SetScope(panel);
    for (int i = 0; i < 3; ++i) Frame(renderer.get());
    EXPECT_EQ(Find("FocusRing"), nullptr) << "nothing is added before the first key";
    const Color before = renderer->ReadPixel(270, 480 - 30 - 7);  // just above the button's top edge
    Tap(Io::Key::Down);
    Frame(renderer.get());
    EXPECT_NE(Find("FocusRing"), nullptr);
    // The button is 100 × 60 view px at the centre; the band lies 5 to 9.5 px outside its edge.
    const Color ring = UI::Focus::RingStyle().ring;
    const Color above = renderer->ReadPixel(270, 480 - 30 - 7),
                below = renderer->ReadPixel(270, 480 + 30 + 7), left = renderer->ReadPixel(270 - 50 - 7, 480);
    for (Color c : {above, below, left}) {
        EXPECT_NEAR(c.r, ring.r, 0.08f);
        EXPECT_NEAR(c.g, ring.g, 0.08f);
        EXPECT_NEAR(c.b, ring.b, 0.08f);
    }
    EXPECT_GT(std::abs(before.g - above.g), 0.3f);
    const Color inside = renderer->ReadPixel(270, 480);
    EXPECT_LT(inside.g, 0.1f) << "the button itself is not covered";
}

// The mouse's look: a button under a pointer that moved gets a faint ring while the keys are not
// in use; a pointer the window opened under, that never moved, hovers nothing.
TEST_F(UiFocus, AHoveredButtonGetsAFaintRingOnlyOnceTheMouseMoved) {
    auto renderer = Render::Renderer::Offscreen(540, 960);
    UI::Button& b = MakeButton("one", {0, 0});
    b.GetComponent<UI::Image>()->SetColor({0, 0, 0, 1});
    UI::Focus::SetScope(panel);
    auto motion = [](int xrel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 270;  // window coordinates of the 540 × 960 view: its centre, on the button
        e.motion.y = 480;
        e.motion.xrel = xrel;
        return e;
    };
    const Io::ViewMapping view = Io::LetterboxView(540, 960);
    const int ringX = 270, ringY = 480 - 30 - 7;
    FrameWith([&](Io::InputState& in) { in.HandleEvent(motion(0), view); }, renderer.get());
    Frame(renderer.get());
    const Color still = renderer->ReadPixel(ringX, ringY);
    EXPECT_EQ(Find("FocusRing"), nullptr) << "a pointer that never moved hovers nothing";
    FrameWith([&](Io::InputState& in) { in.HandleEvent(motion(4), view); }, renderer.get());
    Frame(renderer.get());
    const Color hovered = renderer->ReadPixel(ringX, ringY);
    const Color ring = UI::Focus::RingStyle().ring;
    EXPECT_GT(hovered.g - still.g, 0.15f) << "a faint ring round the hovered button";
    EXPECT_LT(hovered.g, ring.g - 0.1f) << "fainter than the focus ring";
    Tap(Io::Key::Down);  // the keys take over: the full ring
    Frame(renderer.get());
    EXPECT_NEAR(renderer->ReadPixel(ringX, ringY).g, ring.g, 0.08f);
}

}  // namespace
}  // namespace UiTest
