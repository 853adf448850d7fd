// Keys: the held / pressed / released frames from SDL events and injected input, focus loss, and
// the "key" command of input scripts replayed through the same state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputPhase.h"
#include "io/Input.h"
#include "io/ScriptedInput.h"

using namespace Engine;
using namespace Engine::Io;

namespace {

// The phase letter of one key (InputPhase.h).
char Phase(const InputState& in, Key k) {
    return PhaseLetter(in.KeyPressed(k), in.KeyHeld(k), in.KeyReleased(k));
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Frames of injected downs ('d'), ups ('u') and both in one frame ('b'); returns the phases seen.
std::string Replay(const std::string& frames) {
    InputState in;
    std::string seen;
    for (char c : frames) {
        in.BeginFrame();
        if (c == 'd' || c == 'b') in.InjectKeyDown(Key::Enter);
        if (c == 'u' || c == 'b') in.InjectKeyUp(Key::Enter);
        seen += Phase(in, Key::Enter);
    }
    return seen;
}

}  // namespace

TEST(KeyInput, PhasesOverFrames) {
    struct Case {
        const char* input;
        const char* phases;
    } cases[] = {
        {"d..u..", "PHHR.."},  // held over frames
        {"b..", "PR."},        // a tap inside one frame still gives a pressed and a released frame
        {"du.", "PR."},        // up in the next frame
        {"dd.u", "PHHR"},      // a second down while held is ignored
        {".u.", "..."},        // an up without a down is ignored
        {"bd.u", "PPHR"},      // a tap, then a new press in the frame its release shows
        {"b.b.", "PRPR"},      // two taps
    };
    for (const Case& c : cases) EXPECT_EQ(Replay(c.input), c.phases) << c.input;
}

TEST(KeyInput, SdlEventsMapKeysAndIgnoreRepeat) {
    InputState in;
    ViewMapping map = LetterboxView(540, 960);
    in.BeginFrame();
    in.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_RSHIFT), map);
    in.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_KP_ENTER), map);
    in.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_a), map);  // not a game key: nothing
    EXPECT_TRUE(in.KeyPressed(Key::Shift));
    EXPECT_TRUE(in.KeyPressed(Key::Enter));
    in.BeginFrame();
    in.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_RSHIFT, true), map);  // system repeat
    EXPECT_FALSE(in.KeyPressed(Key::Shift));
    EXPECT_TRUE(in.KeyHeld(Key::Shift));
    // Escape is a key and still the back key.
    in.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), map);
    in.BeginFrame();
    in.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_ESCAPE), map);
    EXPECT_TRUE(in.KeyReleased(Key::Escape));
    EXPECT_TRUE(in.BackKeyReleased());
    // Losing focus lets go of every held key: no aim keeps turning after an alt-tab.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.BeginFrame();
    in.HandleEvent(focus, map);
    EXPECT_TRUE(in.KeyReleased(Key::Shift));
    EXPECT_FALSE(in.KeyHeld(Key::Shift));
    EXPECT_FALSE(in.KeyHeld(Key::Enter));
}

TEST(KeyInput, KeyNamesRoundTrip) {
    for (int i = 0; i < int(Key::Count); ++i) EXPECT_EQ(KeyFromName(KeyName(Key(i))), Key(i));
    EXPECT_EQ(KeyFromName("Enter"), Key::Count);  // names are lower case, as scripts write them
    EXPECT_EQ(KeyName(Key::Count), nullptr);
}

TEST(KeyInput, ScriptReplaysKeys) {
    ScriptedInput s = ScriptedInput::Parse(
        "1 key enter        # a tap\n"
        "3 key space down\n"
        "3 key shift\n"
        "6 key space up\n"
        "8 key escape\n",
        "keys.txt");
    EXPECT_EQ(s.LastFrame(), 9u);
    InputState in;
    std::string enter, space, shift, back;
    for (uint64_t f = 0; f <= 10; ++f) {
        in.BeginFrame();
        s.Apply(f, in);
        enter += Phase(in, Key::Enter);
        space += Phase(in, Key::Space);
        shift += Phase(in, Key::Shift);
        back += in.BackKeyReleased() ? 'B' : '.';
    }
    EXPECT_EQ(enter, ".PR........");
    EXPECT_EQ(space, "...PHHR....");
    EXPECT_EQ(shift, "...PR......");
    EXPECT_EQ(back, ".........B.");  // escape's release is the back key, as from a keyboard
}

TEST(KeyInput, ScriptKeyErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 key", "keys.txt:1: \"key\" takes a key name"},
        {"0 down 1 1\n2 key f1", "keys.txt:2: \"f1\" is not a key name"},
        {"2 key enter sideways", "keys.txt:1: a key goes \"down\" or \"up\", not \"sideways\""},
        {"2 key enter down up", "keys.txt:1: \"key\" takes a key name"},
    };
    for (const Case& c : cases) {
        try {
            ScriptedInput::Parse(c.text, "keys.txt");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const ScriptError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
    }
}
