// Hosts and the command line: option parsing (good and bad values), scripted touches replayed by
// the headless host with the right phases and movements, and a headless screenshot whose pixels
// show the drawn sprite (and a UI label).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "core/Host.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "ui/UI.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A headless run of `frames` frames.
EngineOptions Headless(uint64_t frames) {
    EngineOptions o;
    o.headless = true;
    o.frames = frames;
    return o;
}

// Puts a program name in front, as in a real argv, so that tests list just the options. The vector
// is a copy, and the insert leaves the caller's list alone.
EngineOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "prog");
    return ParseCommandLine(int(args.size()), args.data());
}

// What the first touch looked like in one frame, kept as plain values so that it can be checked
// after the run.
struct TouchSample {
    uint64_t frame;
    TouchPhase phase;
    Vec2 position, delta;
};
// Global because the recorder lives inside the host's scene and the checks run after that host is
// destroyed. A test must clear it before its run.
std::vector<TouchSample> g_touches;

// Adds one sample per frame with a touch and nothing for other frames, so the number of samples is
// the number of frames the touch lasted.
class TouchRecorder : public Component {
protected:
    void Update() override {
        if (Input::TouchCount() > 0) {
            const Touch& t = Input::GetTouch(0);
            g_touches.push_back({Time::FrameCount(), t.phase, t.position, t.deltaPosition});
        }
    }
};

// The process id in the name keeps test processes that run side by side from using the same file.
// The caller removes the file.
fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("bv_engine_" + std::to_string(::getpid()) + "_" + name);
}

}  // namespace

TEST(EngineCommandLine, ParsesTheSharedOptionsAndHandsBackTheRest) {
    // Mixes the two spellings, a value as the next argument and a value after '='. The "@30" is
    // split off the path as the frame, and options the parser doesn't know come back in their
    // order.
    EngineOptions o = Parse({"--headless", "--seed", "42", "--frames=120", "--screenshot", "/tmp/a.png@30",
                             "--input", "touches.txt", "--scene", "Menu"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.screenshotPath, "/tmp/a.png");
    EXPECT_EQ(o.screenshotFrame, 30u);
    EXPECT_EQ(o.inputPath, "touches.txt");
    EXPECT_EQ(o.rest, (std::vector<std::string>{"--scene", "Menu"}));
    EngineOptions p = Parse({"--screenshot=shots/me@home.png"});
    EXPECT_EQ(p.screenshotPath, "shots/me@home.png");  // '@' not followed by a number is part of the path
    EXPECT_FALSE(p.screenshotFrame);
}

TEST(EngineCommandLine, BadValuesAreClearErrors) {
    // Each row breaks one rule: text or a negative number as a seed, zero frames, a missing value,
    // an '@' with nothing after it, a screenshot at frame 10 of a run of only 10 frames, a value
    // given to a plain switch, and an empty path.
    const std::vector<std::vector<const char*>> bad = {
        {"--seed", "abc"},          {"--seed=-1"},
        {"--frames", "0"},          {"--frames"},
        {"--screenshot", "a.png@"}, {"--frames", "10", "--screenshot", "a.png@10"},
        {"--headless=yes"},         {"--input="},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(Parse(args), CommandLineError) << args[0];
    }
}

TEST(EngineHost, ScriptedTouchesGiveThePhasesAndMovements) {
    RegisterScene("EngineTouchScene", [](Scene&) { CreateObject("Rec").AddComponent<TouchRecorder>(); });
    fs::path script = TempFile("touches.txt");
    std::ofstream(script) << "# aim and release\n2 drag 100 200 140 200 4\n";
    EngineOptions o = Headless(10);
    o.inputPath = script.string();
    g_touches.clear();
    {
        HeadlessHost host(o);
        EXPECT_EQ(host.Run("EngineTouchScene"), 0);
    }
    fs::remove(script);
    ASSERT_EQ(g_touches.size(), 6u);
    EXPECT_EQ(g_touches[0].frame, 2u);
    EXPECT_EQ(g_touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(g_touches[0].position, Vec2(100, 200));
    EXPECT_EQ(g_touches[0].delta, Vec2(0, 0));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(g_touches[size_t(i)].phase, TouchPhase::Moved) << i;
        EXPECT_EQ(g_touches[size_t(i)].delta, Vec2(10, 0)) << i;
    }
    EXPECT_EQ(g_touches[5].phase, TouchPhase::Ended);
    EXPECT_EQ(g_touches[5].position, Vec2(140, 200));
}

TEST(EngineHost, BadScriptAndUnknownSceneAreReportedNotCrashes) {
    fs::path script = TempFile("bad.txt");
    std::ofstream(script) << "3 jump 1 2\n";
    EngineOptions o = Headless(2);
    o.inputPath = script.string();
    EXPECT_EQ(RunEngine(o, "EngineTouchScene"), 2);
    fs::remove(script);
    o.inputPath.clear();
    EXPECT_EQ(RunEngine(o, "NoSuchScene"), 2);
}

namespace {

// Fails in the way its scene asks: a throwing Update, a throwing routine, an error line, nothing.
enum class Fault { None, UpdateThrows, RoutineThrows, LogsError, LogsWarning };
// The scene function gets no fault argument, so the test sets this before each run and puts it
// back to None at the end.
Fault g_fault = Fault::None;

class Faulty : public Component {
protected:
    void Start() override {
        // The routine fails only when it is resumed after its wait, so its exception takes another
        // path than one thrown by a callback.
        if (g_fault == Fault::RoutineThrows) StartRoutine(Fail());
        if (g_fault == Fault::LogsError) LogError("faulty: a resource is missing");
        if (g_fault == Fault::LogsWarning) LogWarning("faulty: a harmless oddity");
    }
    void Update() override {
        if (g_fault == Fault::UpdateThrows) throw std::runtime_error("faulty update");
    }

private:
    Routine Fail() {
        // The wait moves the throw out of Start. It has to stay short enough to end within the
        // five frames of the run.
        co_await WaitForSeconds{0.01f};
        throw std::runtime_error("faulty routine");
    }
};

}  // namespace

TEST(EngineHost, HeadlessRunThatLoggedErrorsExitsNonZero) {
    RegisterScene("EngineFaultScene", [](Scene&) { CreateObject("Faulty").AddComponent<Faulty>(); });
    struct Case {
        Fault fault;
        int status;
    };
    const Case cases[] = {
        {Fault::None, 0},
        {Fault::LogsWarning, 0},
        {Fault::UpdateThrows, HeadlessErrorStatus},
        {Fault::RoutineThrows, HeadlessErrorStatus},
        {Fault::LogsError, HeadlessErrorStatus},
    };
    for (const Case& c : cases) {
        g_fault = c.fault;
        EngineOptions o = Headless(5);
        HeadlessHost host(o);
        EXPECT_EQ(host.Run("EngineFaultScene"), c.status) << "fault " << int(c.fault);
        EXPECT_EQ(host.GetRuntime().LoggedErrors() > 0, c.status != 0) << "fault " << int(c.fault);
    }
    g_fault = Fault::None;
}

namespace {

// A black camera and, at the centre of the view, a red square one world unit (96 view pixels) wide.
GameObject& RedSquareOnBlack() {
    CreateObject("Cam").AddComponent<Camera>().SetBackgroundColor(Color(0, 0, 0, 1));
    GameObject& s = CreateObject("Red");
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Render::Texture::FromPixels(10, 10, std::vector<uint32_t>(100, 0xFFFF0000u));
    sprite->region = {0, 0, 10, 10};
    sprite->pixelsPerUnit = 10;
    s.AddComponent<SpriteRenderer>().SetSprite(sprite);
    return s;
}

// The screenshot needs the test resources: the root is set for the test and put back however the
// test ends, so a failed assertion never leaves later tests reading these resources.
class EngineHostShot : public ::testing::Test {
protected:
    void SetUp() override { SetResourceRoot(BV_TEST_RESOURCES); }
    void TearDown() override { SetResourceRoot({}); }
};

}  // namespace

TEST_F(EngineHostShot, HeadlessScreenshotShowsTheSpriteAndText) {
    RegisterScene("EngineShotScene", [](Scene&) {
        RedSquareOnBlack();
        GameObject& canvas = CreateObject("Canvas");
        canvas.AddComponent<UI::Canvas>();
        GameObject& label = CreateObject("Label", &canvas.GetTransform());
        auto& rt = label.AddComponent<UI::RectTransform>();
        rt.SetAnchors({0, 1}, {1, 1});
        rt.SetPivot({0.5f, 1});
        rt.SetSizeDelta({0, 300});
        auto& text = label.AddComponent<UI::Text>();
        text.SetText("HELLO");
        text.SetFontSize(120);
        text.SetAlignment(UI::TextAnchor::MiddleCenter);
    });
    fs::path png = TempFile("shot.png");
    EngineOptions o = Headless(3);
    o.screenshotPath = png.string();
    HeadlessHost host(o);
    ASSERT_EQ(host.Run("EngineShotScene"), 0);
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 100u);
    fs::remove(png);
    Render::Renderer* r = host.GetRenderer();
    ASSERT_NE(r, nullptr);
    Color centre = r->ReadPixel(270, 480);
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_LT(centre.g, 0.1f);
    Color edge = r->ReadPixel(270, 480 + 60);  // outside the 96 px square
    EXPECT_LT(edge.r, 0.1f);
    // The label's box is the top 150 view pixels: some glyph pixels are white.
    int white = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 540; ++x) {
            Color c = r->ReadPixel(x, y);
            if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++white;
        }
    EXPECT_GT(white, 200);
}

namespace {

// Moves its object one world unit to the right on every frame that has a touch.
class MoveOnTouch : public Component {
protected:
    void Update() override {
        if (Input::TouchCount() == 0) return;
        GetTransform().Translate({1, 0, 0});
    }
};

using EngineIdle = EngineTest::EngineFixture;

}  // namespace

// A still scene is drawn once, then skipped frame after frame (the window keeps showing it) and
// the host slows down; the first touch that moves something is drawn at once and ends the idle.
TEST_F(EngineIdle, AStillSceneDrawsNoNewFrameUntilAnInputArrives) {
    RedSquareOnBlack().AddComponent<MoveOnTouch>();
    auto renderer = Render::Renderer::Offscreen(540, 960);
    renderer->SetSkipUnchangedFrames(true);
    IdlePacer pacer;
    auto frame = [&](bool touch) {
        Io::InputState& in = runtime->Input();
        in.BeginFrame();
        if (touch) in.InjectTouchDown({100, 100});
        runtime->Frame(1.f / 60.f, renderer.get());
        pacer.AfterFrame(renderer->Stats().unchanged, touch);
        if (touch) {
            runtime->Input().BeginFrame();
            runtime->Input().InjectTouchUp({100, 100});
        }
        return !renderer->Stats().unchanged;
    };
    EXPECT_TRUE(frame(false)) << "the first frame is drawn";
    for (int i = 0; i < IdlePacer::FramesBeforeIdle; ++i) EXPECT_FALSE(frame(false)) << "still frame " << i;
    EXPECT_TRUE(pacer.Idle());
    EXPECT_GT(renderer->ReadPixel(270, 480).r, 0.9f) << "the skipped frames leave the last picture";

    EXPECT_TRUE(frame(true)) << "the touch moved the sprite: drawn at once";
    EXPECT_FALSE(pacer.Idle());
    EXPECT_LT(renderer->ReadPixel(270, 480).r, 0.1f);
    EXPECT_GT(renderer->ReadPixel(270 + 96, 480).r, 0.9f);
    EXPECT_FALSE(frame(false)) << "still again";
    renderer->Invalidate();
    EXPECT_TRUE(frame(false)) << "an invalidated window is drawn even when unchanged";
}

// A layer of new images asked to be held (a full-screen advert) is treated like a new scene: the
// last frame stays up while its images are baked, a few a frame, instead of one long frame.
TEST_F(EngineIdle, ANewLayerHeldUntilReadyKeepsTheLastFrameWhileItsImagesBake) {
    RedSquareOnBlack();
    auto renderer = Render::Renderer::Offscreen(540, 960);
    renderer->SetWarmUpBudget(1e-9);  // one image a frame
    auto frame = [&] {
        runtime->Input().BeginFrame();
        runtime->Frame(1.f / 60.f, renderer.get());
        return renderer->Stats().held;
    };
    for (int i = 0; i < Runtime::SceneWarmUpFrames && frame(); ++i) {
    }
    ASSERT_FALSE(frame()) << "the scene's own warm-up is over";
    // Two blue squares of new looks over the red one and beside it.
    for (float x : {0.f, 1.5f}) {
        GameObject& o = CreateObject("Layer");
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = Render::Texture::FromPixels(20, 20, std::vector<uint32_t>(400, 0xFF0000FFu));
        sprite->region = {0, 0, 20, 20};
        sprite->pixelsPerUnit = 20;
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.SetSprite(sprite);
        sr.SetSortingOrder(1);
        o.GetTransform().SetPosition({x, 0, 0});
    }
    runtime->HoldDrawingUntilReady();
    EXPECT_TRUE(frame()) << "held while the second image waits";
    EXPECT_GT(renderer->ReadPixel(270, 480).r, 0.9f) << "the last frame stays up";
    EXPECT_FALSE(frame());
    EXPECT_GT(renderer->ReadPixel(270, 480).b, 0.9f) << "then the layer shows whole";
    EXPECT_GT(renderer->ReadPixel(270 + 144, 480).b, 0.9f);
}

// The frame that builds a new scene bakes ahead what the scene shows as it stands, so that its
// first drawn frame finds the images cached; a look its Start pass changes is made when drawn,
// and the picture is the one a direct draw gives.
TEST_F(EngineIdle, TheFrameThatBuildsASceneBakesItsLooksAhead) {
    RegisterScene("EngineBakeScene", [](Scene&) {
        RedSquareOnBlack();
        GameObject& o = CreateObject("Wide");
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = Render::Texture::FromPixels(20, 20, std::vector<uint32_t>(400, 0xFF0000FFu));
        sprite->region = {0, 0, 20, 20};
        sprite->pixelsPerUnit = 20;
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.SetSprite(sprite);
        o.GetTransform().SetPosition({0, 3, 0});
        o.GetTransform().SetLocalScale({3, 1, 1});
    });
    auto renderer = Render::Renderer::Offscreen(540, 960);
    auto frame = [&] {
        runtime->Input().BeginFrame();
        runtime->Frame(1.f / 60.f, renderer.get());
    };
    frame();
    SceneManager::LoadScene("EngineBakeScene");
    frame();  // builds the scene at its end
    ASSERT_EQ(SceneManager::ActiveScene().Name(), "EngineBakeScene");
    frame();
    EXPECT_EQ(renderer->Stats().variantsBuilt, 0)
        << "the scene's images were baked by the frame that built it";
    EXPECT_GT(renderer->ReadPixel(270, 480).r, 0.9f);
    EXPECT_GT(renderer->ReadPixel(270, 480 - 3 * 96).b, 0.9f);
    EXPECT_GT(renderer->ReadPixel(270 + 120, 480 - 3 * 96).b, 0.9f) << "the wide look, not the square one";
}

TEST(EngineWindowChoices, FirstWindowFitsTheDisplayAtNinetyPercentOfItsHeight) {
    struct Case {
        int w, h;
        Vec2 size;
    } cases[] = {
        {1920, 1080, {546, 972}},   // a landscape desktop: 90 % of the height at 9:16
        {2560, 1440, {729, 1296}},  //
        {1080, 1920, {972, 1728}},  // a portrait display wide enough for 9:16 at 90 %
        {600, 2000, {540, 960}},    // too narrow: 90 % of the width sets the size
        {0, 0, {540, 960}},         // unknown display: the headless view's size
        {200, 200, {180, 320}},     // a tiny display still gets a usable window
    };
    // For 1920 x 1080 the height is 1080 x 0.9 = 972 and the width 972 x 9 / 16 = 546.75, cut down
    // to 546.
    for (const Case& c : cases) {
        Vec2 got = FirstWindowSize(c.w, c.h);
        EXPECT_EQ(got.x, c.size.x) << c.w << " x " << c.h;
        EXPECT_EQ(got.y, c.size.y) << c.w << " x " << c.h;
    }
}

TEST(EngineWindowChoices, RendererOptionAndSettingPickThePath) {
    const char* argv[] = {"game", "--renderer", "software"};
    EngineOptions o = ParseCommandLine(3, argv);
    ASSERT_TRUE(o.renderer);
    EXPECT_EQ(*o.renderer, Render::RendererPreference::Software);
    // A wrong value on the command line is an error, unlike a wrong value in the environment,
    // which falls back to Auto below.
    const char* bad[] = {"game", "--renderer=vulkan"};
    EXPECT_THROW(ParseCommandLine(2, bad), CommandLineError);

    ::setenv("BRICKVOLLEY_RENDERER", "GPU", 1);
    EXPECT_EQ(ResolveRendererPreference(o), Render::RendererPreference::Software) << "the option wins";
    // Without the option the environment decides, and the case of its letters doesn't matter.
    EXPECT_EQ(ResolveRendererPreference(EngineOptions{}), Render::RendererPreference::Gpu);
    ::setenv("BRICKVOLLEY_RENDERER", "fast", 1);
    EXPECT_EQ(ResolveRendererPreference(EngineOptions{}), Render::RendererPreference::Auto);
    ::unsetenv("BRICKVOLLEY_RENDERER");
    // The variable is read again on each call, so removing it takes effect at once.
    EXPECT_EQ(ResolveRendererPreference(EngineOptions{}), Render::RendererPreference::Auto);
}
