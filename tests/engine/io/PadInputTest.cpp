// Gamepads: a real (virtual) controller plugged in and pulled out through SDL's game controller
// API, the button phases, B as the back key, the stick, and the "pad" and "stick" lines of input
// scripts replayed through the same state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "InputPhase.h"
#include "io/Input.h"
#include "io/ScriptedInput.h"

using namespace Engine;
using namespace Engine::Io;

namespace {

// The phase letter of one button (InputPhase.h).
char Phase(const InputState& in, PadButton b) {
    return PhaseLetter(in.PadPressed(b), in.PadHeld(b), in.PadReleased(b));
}

// SDL's events of this frame into the input (the host's loop, in short).
void Pump(InputState& in) {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.HandleEvent(e, LetterboxView(540, 960));
}

// A virtual pad SDL treats as a game controller: an SDL joystick with the standard layout's
// buttons and axes, plugged in for the test's length.
class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        index = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index, 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS); }
    SDL_Joystick* Joystick() { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }

    int index = -1;
};

TEST_F(VirtualPad, PluggedInItPlaysAndPulledOutItLetsGo) {
    InputState in;
    in.BeginFrame();
    Pump(in);
    ASSERT_EQ(in.PadCount(), 1) << "the pad plugged in was opened";
    SDL_Joystick* j = Joystick();
    ASSERT_NE(j, nullptr);

    // A down, then the stick pushed up-left (SDL's y grows downwards; ours grows up).
    in.BeginFrame();
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -16384);
    Pump(in);
    EXPECT_EQ(Phase(in, PadButton::A), 'P');
    EXPECT_FLOAT_EQ(in.PadStick().x, -1.f);
    EXPECT_NEAR(in.PadStick().y, 0.5f, 0.001f);

    // B released is the back key.
    in.BeginFrame();
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_B, 1);
    Pump(in);
    in.BeginFrame();
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_B, 0);
    Pump(in);
    EXPECT_EQ(Phase(in, PadButton::B), 'R');
    EXPECT_TRUE(in.BackKeyReleased());
    EXPECT_EQ(Phase(in, PadButton::A), 'H');

    // Pulled out while A is held and the stick is over: A lets go, the stick centres, no back key.
    in.BeginFrame();
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Pump(in);
    EXPECT_EQ(in.PadCount(), 0);
    EXPECT_EQ(Phase(in, PadButton::A), 'R');
    EXPECT_EQ(in.PadStick().x, 0.f);
    EXPECT_FALSE(in.BackKeyReleased());
}

TEST(PadInput, ButtonsFollowTheKeyPhasesAndBIsTheBackKey) {
    struct Case {
        const char* name;
        PadButton button;
        std::string frames;  // 'd' down, 'u' up, 'b' both in one frame, '.' nothing
        std::string phases;
        bool backOnLast;
    };
    const Case cases[] = {
        {"press, hold, release", PadButton::A, "d.u.", "PHR.", false},
        {"a tap in one frame keeps its pressed frame", PadButton::Start, "b..", "PR.", false},
        {"B released is the back key", PadButton::B, "d.u", "PHR", true},
        {"a B tap in one frame", PadButton::B, "b.", "PR", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputState in;
        std::string seen;
        bool back = false;
        for (char f : c.frames) {
            in.BeginFrame();
            if (f == 'd' || f == 'b') in.InjectPadDown(c.button);
            if (f == 'u' || f == 'b') in.InjectPadUp(c.button);
            seen += Phase(in, c.button);
            back = in.BackKeyReleased();
        }
        EXPECT_EQ(seen, c.phases);
        EXPECT_EQ(back, c.backOnLast);
    }
    // The B tap gives its back key in the frame it was released.
    InputState in;
    in.BeginFrame();
    in.InjectPadDown(PadButton::B);
    in.InjectPadUp(PadButton::B);
    EXPECT_TRUE(in.BackKeyReleased());
}

TEST(PadInput, AConsumedPressIsGoneForLaterReadersButStaysHeld) {
    InputState in;
    in.BeginFrame();
    in.InjectPadDown(PadButton::A);
    in.InjectKeyDown(Key::Enter);
    in.ConsumePadPress(PadButton::A);
    in.ConsumeKeyPress(Key::Enter);
    EXPECT_FALSE(in.PadPressed(PadButton::A));
    EXPECT_TRUE(in.PadHeld(PadButton::A));
    EXPECT_FALSE(in.KeyPressed(Key::Enter));
    EXPECT_TRUE(in.KeyHeld(Key::Enter));
    // Focus loss lets go of the pad as of the keys and centres the stick.
    in.InjectStick({2, -0.5f});
    EXPECT_EQ(in.PadStick().x, 1.f) << "clamped to the stick's range";
    in.CancelAll();
    in.BeginFrame();
    EXPECT_FALSE(in.PadHeld(PadButton::A));
    EXPECT_EQ(in.PadStick().y, 0.f);
}

TEST(PadInput, ScriptPadAndStickLinesReplayThroughTheState) {
    ScriptedInput s =
        ScriptedInput::Parse("1 pad a\n2 pad lb down\n3 stick -0.5 1\n4 pad lb up\n4 pad b\n", "pad.txt");
    InputState in;
    std::string a, lb;
    bool back = false;
    Vec2 stick;
    for (uint64_t f = 0; f < 7; ++f) {
        in.BeginFrame();
        s.Apply(f, in);
        a += Phase(in, PadButton::A);
        lb += Phase(in, PadButton::LeftShoulder);
        if (f == 3) stick = in.PadStick();
        if (f == 5) back = in.BackKeyReleased();
    }
    EXPECT_EQ(a, ".PR....");
    EXPECT_EQ(lb, "..PHR..");
    EXPECT_EQ(stick, Vec2(-0.5f, 1));
    EXPECT_TRUE(back) << "the script's B is the back key too";
    EXPECT_EQ(s.LastFrame(), 5u);
}

TEST(PadInput, BadPadLinesNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 pad", "pad.txt:1: \"pad\" takes a button name"},
        {"1 pad z", "pad.txt:1: \"z\" is not a pad button name"},
        {"1 pad a sideways", "pad.txt:1: a pad button goes \"down\" or \"up\", not \"sideways\""},
        {"0 stick 0\n", "pad.txt:1: \"stick\" takes 2 values, got 1"},
        {"0 back\n1 stick 1.5 0", "pad.txt:2: a stick axis goes from -1 to 1, not \"1.5\""},
        {"1 stick 50% 0", "pad.txt:1: a stick axis goes from -1 to 1, not \"50%\""},
    };
    for (const auto& [text, message] : cases) {
        try {
            ScriptedInput::Parse(text, "pad.txt");
            ADD_FAILURE() << text << " was accepted";
        } catch (const ScriptError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what();
        }
    }
}

TEST(PadInput, NamesRoundTrip) {
    for (int i = 0; i < int(PadButton::Count); ++i)
        EXPECT_EQ(PadButtonFromName(PadButtonName(PadButton(i))), PadButton(i));
    EXPECT_EQ(PadButtonFromName("select"), PadButton::Count);
    EXPECT_EQ(KeyFromName("tab"), Key::Tab);
}

}  // namespace
