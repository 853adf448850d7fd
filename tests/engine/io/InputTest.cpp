// The touch state machine: phases and deltas frame by frame, and SDL events through a view mapping.
#include "io/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Io;

namespace {

const char* PhaseName(TouchPhase p) {
    // Without a default label the compiler can warn about an enumerator that is not handled; the
    // "?" after the switch covers a value outside the enum.
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// "f0 Began 10,20 +0,0 | f1 Moved ... | back" — what the game sees in one frame.
std::string Describe(const InputState& in) {
    std::ostringstream s;
    for (int i = 0; i < in.TouchCount(); ++i) {
        const Touch& t = in.GetTouch(i);
        if (i) s << " | ";
        // The stream prints whole floats without decimals, so 10.f reads "10" and the tables can
        // use plain integers. The '+' is a fixed separator, not a sign: a delta of -330,0 is
        // written "+-330,0".
        s << "f" << t.fingerId << " " << PhaseName(t.phase) << " " << t.position.x << "," << t.position.y
          << " +" << t.deltaPosition.x << "," << t.deltaPosition.y;
    }
    // The separator is added just when a touch was written before it, so a frame with the back key
    // alone reads "back".
    if (in.BackKeyReleased()) s << (in.TouchCount() ? " | " : "") << "back";
    return s.str();
}

// Runs one frame of ops: "d0:10,20" down, "m0:x,y" move, "u0:x,y" up, "c0" cancel, "b" back.
void RunOps(InputState& in, const std::string& ops) {
    // BeginFrame is left to the caller, so that one string holds exactly what arrives within a
    // single frame.
    std::istringstream s(ops);
    std::string op;
    while (s >> op) {
        char kind = op[0];
        // "b" carries no finger digit, so it has to be handled before op[1] is read as one.
        if (kind == 'b') {
            in.InjectBack();
            continue;
        }
        // A finger is a single digit, 0 to 9: "d1:9,9" gives finger 1.
        int finger = op[1] - '0';
        float x = 0, y = 0;
        // "m0:15,18" is parsed from behind the colon into 15 and 18. "c0" has no colon and leaves
        // both at 0, which does not matter because a cancel takes no position.
        if (auto colon = op.find(':'); colon != std::string::npos)
            std::sscanf(op.c_str() + colon + 1, "%f,%f", &x, &y);
        if (kind == 'd') in.InjectTouchDown({x, y}, finger);
        if (kind == 'm') in.InjectTouchMove({x, y}, finger);
        if (kind == 'u') in.InjectTouchUp({x, y}, finger);
        if (kind == 'c') in.InjectCancel(finger);
    }
}

// The two vectors run in parallel, one entry per frame; an empty string in expected means that
// nothing is visible in that frame.
struct Case {
    const char* name;
    std::vector<std::string> frames;    // ops per frame
    std::vector<std::string> expected;  // what each frame shows
};

}  // namespace

TEST(IoTouch, PhasesFrameByFrame) {
    // A finger shows one phase per frame, and what does not fit waits. For "d0:5,5 u0:5,5" frame 0
    // shows Began and the up is held until the next BeginFrame, which shows Ended. Deltas are net
    // per frame: from 3,0 the moves to 9,9 and back to 3,0 give +0,0, hence Stationary.
    const std::vector<Case> cases = {
        {"press, hold, drag, release",
         {"d0:10,20", "", "m0:15,18", "u0:15,18", ""},
         {"f0 Began 10,20 +0,0", "f0 Stationary 10,20 +0,0", "f0 Moved 15,18 +5,-2", "f0 Ended 15,18 +0,0",
          ""}},
        {"down and up in one frame still gives a Began and an Ended frame",
         {"d0:5,5 u0:5,5", "", ""},
         {"f0 Began 5,5 +0,0", "f0 Ended 5,5 +0,0", ""}},
        {"movement in the Began frame shows up in the next frame",
         {"d0:0,0 m0:4,0 m0:7,1", ""},
         {"f0 Began 0,0 +0,0", "f0 Moved 7,1 +7,1"}},
        {"several moves in one frame add up; moving back is Stationary",
         {"d0:0,0", "m0:1,0 m0:3,0", "m0:9,9 m0:3,0"},
         {"f0 Began 0,0 +0,0", "f0 Moved 3,0 +3,0", "f0 Stationary 3,0 +0,0"}},
        {"release with a last movement in the same frame",
         {"d0:0,0", "m0:2,0 u0:6,0", ""},
         {"f0 Began 0,0 +0,0", "f0 Ended 6,0 +6,0", ""}},
        {"cancel keeps the last position and ends the touch",
         {"d0:3,4", "m0:5,4", "c0", ""},
         {"f0 Began 3,4 +0,0", "f0 Moved 5,4 +2,0", "f0 Canceled 5,4 +0,0", ""}},
        {"cancel in the Began frame",
         {"d0:3,4 c0", "", ""},
         {"f0 Began 3,4 +0,0", "f0 Canceled 3,4 +0,0", ""}},
        {"two quick taps in one frame are spread over four frames",
         {"d0:1,1 u0:1,1 d0:2,2 u0:2,2", "", "", "", ""},
         {"f0 Began 1,1 +0,0", "f0 Ended 1,1 +0,0", "f0 Began 2,2 +0,0", "f0 Ended 2,2 +0,0", ""}},
        {"a new touch right after an ending one waits for the Ended frame",
         {"d0:1,1", "u0:1,1 d0:8,8", ""},
         {"f0 Began 1,1 +0,0", "f0 Ended 1,1 +0,0", "f0 Began 8,8 +0,0"}},
        {"move, up and cancel of a finger that is not down do nothing",
         {"m0:1,1 u0:1,1 c0", "d0:2,2 u0:2,2", "", "u0:3,3 m0:3,3"},
         {"", "f0 Began 2,2 +0,0", "f0 Ended 2,2 +0,0", ""}},
        {"a second down of a held finger is a move",
         {"d0:1,1", "d0:4,1"},
         {"f0 Began 1,1 +0,0", "f0 Moved 4,1 +3,0"}},
        {"touches are listed oldest first; the second becomes first when the first is gone",
         {"d0:1,1", "d1:9,9", "u0:1,1", ""},
         {"f0 Began 1,1 +0,0", "f0 Stationary 1,1 +0,0 | f1 Began 9,9 +0,0",
          "f0 Ended 1,1 +0,0 | f1 Stationary 9,9 +0,0", "f1 Stationary 9,9 +0,0"}},
        {"the back key is seen for one frame; two in one frame are seen in two frames",
         {"b", "", "b b", "", ""},
         {"back", "", "back", "back", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.frames.size(), c.expected.size());
        // A fresh state per case, so events still queued at the end of one cannot appear in the
        // next.
        InputState in;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            // BeginFrame comes first because it releases events held over from the frame before;
            // the new ops are then applied on top, and Describe sees both.
            in.BeginFrame();
            RunOps(in, c.frames[f]);
            EXPECT_EQ(Describe(in), c.expected[f]) << "frame " << f;
        }
    }
}

TEST(IoTouch, PointerFollowsTheFirstTouch) {
    InputState in;
    in.BeginFrame();
    EXPECT_FALSE(in.PointerDown());
    in.InjectTouchDown({10, 20});
    // An injected down takes effect at once, without waiting for another BeginFrame.
    EXPECT_TRUE(in.PointerDown());
    EXPECT_EQ(in.PointerPosition(), Vec2(10, 20));
    in.InjectTouchUp({10, 20});  // queued: the Began frame must be seen first
    in.BeginFrame();
    // The touch is still listed in its Ended frame, but the pointer already counts as up.
    EXPECT_FALSE(in.PointerDown());
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // With one touch listed, index 1 is past the end and must throw.
    EXPECT_THROW(in.GetTouch(1), std::out_of_range);
}

// ---- SDL events through a view mapping

namespace {

// The defaults describe an ordinary left click from a real mouse; tests pass another button or
// SDL_TOUCH_MOUSEID as which to get an event that must be ignored.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The event's button state stays 0 even in a drag, so InputState has to remember from the down and
// up events whether the button is held.
SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// nx and ny are fractions of the window from 0 to 1, as SDL reports fingers. The default touch id
// just has to differ from SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float nx, float ny, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

}  // namespace

TEST(IoTouch, LetterboxViewCentresTheNineBySixteenView) {
    // The full height of 960 allows a width of 960 * 9 / 16 = 540. The 460 pixels left over are
    // split into two bars of 230.
    ViewMapping wide = LetterboxView(1000, 960);  // bars left and right
    EXPECT_EQ(wide.viewX, 230);
    EXPECT_EQ(wide.viewY, 0);
    EXPECT_EQ(wide.viewW, 540);
    EXPECT_EQ(wide.viewH, 960);
    // Here the width is the limit: 540 * 16 / 9 = 960 of the 1200 rows, leaving 120 above and 120
    // below.
    ViewMapping tall = LetterboxView(540, 1200);  // bars top and bottom
    EXPECT_EQ(tall.viewX, 0);
    EXPECT_EQ(tall.viewY, 120);
    EXPECT_EQ(tall.viewW, 540);
    EXPECT_EQ(tall.viewH, 960);
    // The window's top-left corner of the view is the view's top-left: (0, height) in view pixels.
    EXPECT_EQ(WindowToView(tall, 0, 120), Vec2(0, 960));
    // Window y grows downwards and view y upwards, so y is 960 - (window y - 120): 1080 gives 0,
    // and 1150, inside the lower bar, gives -70.
    EXPECT_EQ(WindowToView(tall, 540, 1080), Vec2(540, 0));
    // Letterbox bars map outside the view and are not clamped.
    EXPECT_EQ(WindowToView(tall, 10, 1150), Vec2(10, -70));
    // A view drawn at another pixel size scales the coordinates.
    ViewMapping scaled = LetterboxView(1080, 1920);
    // The view covers 1080 by 1920 window pixels but is drawn at half that size, so the window's
    // centre 540,960 becomes 270,480.
    scaled.viewPixelW = 540;
    scaled.viewPixelH = 960;
    EXPECT_EQ(WindowToView(scaled, 540, 960), Vec2(270, 480));
}

TEST(IoTouch, MouseIsATouchOnlyWhileTheLeftButtonIsHeld) {
    ViewMapping map = LetterboxView(1000, 960);
    InputState in;
    in.BeginFrame();
    // The left bar is 230 wide, so x is 330 - 230 = 100, and y is 960 - 760 = 200.
    in.HandleEvent(MouseMotion(330, 760), map);  // hover: no touch, but the pointer follows
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 200));
    in.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 330, 760, SDL_BUTTON_RIGHT), map);
    EXPECT_EQ(in.TouchCount(), 0);
    in.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 330, 760, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), map);
    EXPECT_EQ(in.TouchCount(), 0) << "mouse events synthesised from touch are not counted twice";

    in.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 330, 760), map);
    EXPECT_EQ(Describe(in), "f0 Began 100,200 +0,0");
    in.BeginFrame();
    // Moving up the window from 760 to 700 raises the view's y from 200 to 260, so the delta is
    // positive.
    in.HandleEvent(MouseMotion(340, 700), map);
    EXPECT_EQ(Describe(in), "f0 Moved 110,260 +10,60");
    in.BeginFrame();
    // x becomes 10 - 230 = -220, which is 330 left of the last 110. The release in the same frame
    // still reports that movement with its Ended phase.
    in.HandleEvent(MouseMotion(10, 700), map);  // into the left bar: kept, not clamped
    in.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 10, 700), map);
    EXPECT_EQ(Describe(in), "f0 Ended -220,260 +-330,0");
    in.BeginFrame();
    in.HandleEvent(MouseMotion(400, 400), map);
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(IoTouch, FingersMapThroughTheWindowSize) {
    ViewMapping map = LetterboxView(540, 1200);
    InputState in;
    in.BeginFrame();
    // Fractions apply to the whole window, bars included: 0.5 * 1200 = 600 is 480 below the view's
    // top edge, so y is 960 - 480 = 480. SDL's ids 1001 and 1002 become the small ids 0 and 1 in
    // order of arrival.
    in.HandleEvent(Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f), map);
    in.HandleEvent(Finger(SDL_FINGERDOWN, 1002, 0.f, 0.875f), map);
    in.HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), map);  // from the mouse: ignored
    EXPECT_EQ(Describe(in), "f0 Began 270,480 +0,0 | f1 Began 0,30 +0,0");
    in.BeginFrame();
    in.HandleEvent(Finger(SDL_FINGERMOTION, 1002, 0.25f, 0.875f), map);
    in.HandleEvent(Finger(SDL_FINGERUP, 1001, 0.5f, 0.5f), map);
    EXPECT_EQ(Describe(in), "f0 Ended 270,480 +0,0 | f1 Moved 135,30 +135,0");
    in.BeginFrame();
    // Id 0 is free again once finger 1001's Ended frame is over. The new touch is still listed
    // after f1, because the list is ordered by age and not by id.
    in.HandleEvent(Finger(SDL_FINGERDOWN, 1003, 0.5f, 0.25f), map);  // takes the free id 0 again
    EXPECT_EQ(Describe(in), "f1 Stationary 135,30 +0,0 | f0 Began 270,780 +0,0");
}

// A phone's page: SDL hands a finger over as float fractions of the window (the browser's whole
// CSS pixels divided by the canvas's size), which multiply back to 13.000001 and the like. They
// must come back as the pixels reported, or a drag adds up to an angle no hand made.
TEST(IoTouch, FingersOnWholePixelsComeBackOnWholePixels) {
    // At 390 by 844 the width is the limit, so there is no bar at the side and a window x is also
    // the view x. That lets the test compare x with the reported pixel directly.
    ViewMapping map = LetterboxView(390, 844);
    const auto fraction = [](int pixel, int size) { return float(double(pixel) / size); };  // as SDL does
    InputState in;
    in.BeginFrame();
    in.HandleEvent(Finger(SDL_FINGERDOWN, 7, fraction(7, 390), fraction(552, 844)), map);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).position.x, 7.f);
    float turned = 0;
    for (int x : {13, 14, 15, 25, 26, 27}) {
        in.BeginFrame();
        in.HandleEvent(Finger(SDL_FINGERMOTION, 7, fraction(x, 390), fraction(552, 844)), map);
        // The comparison is exact on purpose; EXPECT_FLOAT_EQ would accept the tiny rounding error
        // this test is about.
        EXPECT_EQ(in.GetTouch(0).position.x, float(x));
        turned += in.GetTouch(0).deltaPosition.x;
    }
    // The steps from 7 are 6, 1, 1, 10, 1 and 1, which add up to 27 - 7 = 20 with no remainder.
    EXPECT_EQ(turned, 20.f);
}

TEST(IoTouch, EscapeReleaseIsTheBackKeyAndFocusLossCancels) {
    ViewMapping map = LetterboxView(540, 960);
    InputState in;
    in.BeginFrame();
    // Pressing Escape does nothing yet; the back key is reported on release, and the release of
    // another key does not count.
    in.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), map);
    EXPECT_FALSE(in.BackKeyReleased());
    in.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_SPACE), map);
    EXPECT_FALSE(in.BackKeyReleased());
    in.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_ESCAPE), map);
    EXPECT_TRUE(in.BackKeyReleased());
    // The new frame clears the Escape report, so the next check can be met by SDLK_AC_BACK alone.
    in.BeginFrame();
    EXPECT_FALSE(in.BackKeyReleased());
    in.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_AC_BACK), map);
    EXPECT_TRUE(in.BackKeyReleased());

    in.BeginFrame();
    in.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), map);
    // The touch needs its Began frame behind it; a cancel arriving in that same frame would be
    // held until the next one.
    in.BeginFrame();
    in.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST), map);
    EXPECT_EQ(Describe(in), "f0 Canceled 100,860 +0,0");
    in.BeginFrame();
    in.HandleEvent(MouseMotion(200, 100), map);  // the button is still held, but that touch is over
    in.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 200, 100), map);
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputWheel, NotchesAddUpForOneFrameAndFollowTheWheelsDirection) {
    Engine::Io::InputState in;
    const auto map = Engine::Io::LetterboxView(540, 960);
    auto wheel = [](int y, bool flipped) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        // A flipped wheel reports its values with the opposite sign, so a y of 1 has to count as
        // -1.
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        return e;
    };
    in.BeginFrame();
    in.HandleEvent(wheel(1, false), map);
    in.HandleEvent(wheel(2, false), map);
    EXPECT_EQ(in.WheelDelta(), 3);
    // The sum of 1 + 2 notches belongs to one frame, and BeginFrame resets it to 0.
    in.BeginFrame();
    EXPECT_EQ(in.WheelDelta(), 0);
    in.HandleEvent(wheel(1, true), map);
    EXPECT_EQ(in.WheelDelta(), -1);
}
