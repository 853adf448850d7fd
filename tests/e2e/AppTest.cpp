// Runs the brickvolley program headless, the way testers and bug reports start a stage, and reads
// its --report line and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

using ProgramRun::RunResult;

std::string Script(const char* name) {
    return std::string(BV_E2E_SCRIPTS) + "/" + name;
}

class AppTest : public ProgramRun::ProgramTest {
protected:
    AppTest() : ProgramTest(BV_GAME_EXE, "bv_e2e_") {}

    // A cut of a scripted run: where it stops and what its report says there.
    struct Cut {
        const char* frames;
        std::vector<std::pair<const char*, const char*>> fields;
    };

    // Points the game at a fresh save of its own, a new data folder `name`.
    std::filesystem::path FreshSave(const std::string& name) {
        const std::filesystem::path dir = _dir / name;
        std::filesystem::create_directories(dir);
        setenv("BRICKVOLLEY_DATA_DIR", dir.c_str(), 1);
        return dir;
    }

    // Plays the test script `script` headless up to the cut's frame from a fresh save `save`; the
    // report has no error and the cut's fields.
    void PlayCut(const char* script, const Cut& c, const std::string& save) {
        SCOPED_TRACE(c.frames);
        FreshSave(save);
        RunResult r = Run({"--headless", "--seed", "1", "--ads", "off", "--frames", c.frames, "--input",
                           Script(script), "--report"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Field(r.out, "errors"), "0");
        for (const auto& [key, value] : c.fields) EXPECT_EQ(Field(r.out, key), value) << key << ": " << r.out;
    }

    std::filesystem::path WriteScript(const std::string& name, const std::string& text) {
        auto p = _dir / name;
        std::ofstream(p) << text;
        return p;
    }

    // The value of a top-level field of the report line, as raw JSON text.
    static std::string Field(const std::string& json, const std::string& key) {
        std::string needle = "\"" + key + "\":";
        auto at = json.find(needle);
        if (at == std::string::npos) return "<missing>";
        at += needle.size();
        auto end = json.find_first_of(",}", at);
        return json.substr(at, end - at);
    }
};

TEST_F(AppTest, TheGameStartsAtTheMainMenuAndItsExitQuits) {
    RunResult menu = Run({"--headless", "--frames", "5", "--report"});
    ASSERT_EQ(menu.status, 0) << menu.err;
    EXPECT_EQ(Field(menu.out, "scene"), "\"SelectGameMode\"");
    EXPECT_EQ(Field(menu.out, "menuPanel"), "\"None\"");
    // The back key opens the exit confirmation; its "yes" (at canvas point 200, -290 from the
    // centre) ends the run long before the frame limit.
    auto script = WriteScript("exit.txt", "3 back\n6 down 370 335\n8 up 370 335\n");
    RunResult exit = Run({"--headless", "--frames", "600", "--input", script.string(), "--report"});
    ASSERT_EQ(exit.status, 0) << exit.err;
    EXPECT_EQ(Field(exit.out, "menuPanel"), "\"Exit\"");
    EXPECT_LT(std::stoi(Field(exit.out, "frame")), 20) << exit.out;
}

// A new player's whole path, one script through the real program: each cut of the run ends at a
// known frame and its report says where the player stands; the save keeps the win for the next start.
TEST_F(AppTest, NewPlayerPathFromTheMainMenuToExit) {
    const Cut cuts[] = {
        {"61", {{"scene", "\"StageMenu\""}, {"playable", "1"}, {"locked", "99"}}},
        {"1490", {{"scene", "\"GamePlay\""}, {"stage", "1"}, {"won", "true"}, {"activePanel", "\"Stars\""}}},
        {"1621",
         {{"scene", "\"GamePlay\""}, {"stage", "2"}, {"activePanel", "\"PauseMenu\""}, {"paused", "true"}}},
        {"1701", {{"scene", "\"StageMenu\""}, {"playable", "2"}, {"locked", "98"}}},
        {"1791", {{"scene", "\"SelectGameMode\""}, {"menuPanel", "\"Options\""}}},
        {"1901", {{"scene", "\"SelectGameMode\""}, {"menuPanel", "\"Exit\""}}},
    };
    // Each run starts from a fresh save of its own.
    for (const Cut& c : cuts)
        ASSERT_NO_FATAL_FAILURE(PlayCut("new_player_path.txt", c, std::string("save_") + c.frames));
    // The whole script: the exit's Yes ends the run long before its frame limit.
    FreshSave("save_whole");
    RunResult whole = Run({"--headless", "--seed", "1", "--ads", "off", "--frames", "3000", "--input",
                           Script("new_player_path.txt"), "--report"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_LT(std::stoi(Field(whole.out, "frame")), 2000) << whole.out;
    RunResult next = Run({"--headless", "--scene", "StageMenu", "--frames", "3", "--report"});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(Field(next.out, "playable"), "2") << "the win of stage 1 was kept: " << next.out;
}

// The same path by keys only and by pad only: the focus ring takes the player through every menu
// and panel, the aim plays by arrows or by stick. Each script is cut where the touch script is
// (the same screens at the same frames), ends at the exit's Yes, and plays the same in a window
// (the window's fixed frame times give the headless report; ctest's window is SDL's dummy one,
// `xvfb-run` gives a real X window).
TEST_F(AppTest, NewPlayerPathByKeysOnlyAndByPadOnly) {
    const Cut cuts[] = {
        {"61", {{"scene", "\"StageMenu\""}, {"playable", "1"}}},
        {"1490", {{"stage", "1"}, {"won", "true"}, {"activePanel", "\"Stars\""}}},
        {"1621", {{"stage", "2"}, {"activePanel", "\"PauseMenu\""}}},
        {"1701", {{"scene", "\"StageMenu\""}, {"playable", "2"}}},
        {"1791", {{"scene", "\"SelectGameMode\""}, {"menuPanel", "\"Options\""}}},
        {"1901", {{"scene", "\"SelectGameMode\""}, {"menuPanel", "\"Exit\""}}},
    };
    for (const char* script : {"new_player_keys.txt", "new_player_pad.txt"}) {
        SCOPED_TRACE(script);
        for (const Cut& c : cuts)
            ASSERT_NO_FATAL_FAILURE(PlayCut(script, c, std::string(script) + "_" + c.frames));
        std::string reports[2];
        for (int window = 0; window < 2; ++window) {
            SCOPED_TRACE(window ? "window" : "headless");
            const auto save = FreshSave(std::string(script) + (window ? "_window" : "_whole"));
            std::vector<std::string> args{"--seed", "1",       "--ads",        "off",     "--frames",
                                          "3000",   "--input", Script(script), "--report"};
            if (!window) args.insert(args.begin(), "--headless");
            RunResult whole = Run(args);
            ASSERT_EQ(whole.status, 0) << whole.err;
            EXPECT_EQ(std::stoi(Field(whole.out, "frame")), 1921) << "the exit's Yes quits: " << whole.out;
            reports[window] = whole.out;
            // The options' Sound button was pressed: the save says so (read with sqlite3 itself).
            const std::string cmd =
                "sqlite3 '" + (save / "data.db").string() + "' 'select Sound from Config'";
            std::string sound;
            if (FILE* p = popen(cmd.c_str(), "r")) {
                char buf[64];
                while (fgets(buf, sizeof buf, p)) sound += buf;
                pclose(p);
            }
            EXPECT_EQ(sound, "0\n") << "the sound was turned off in the options";
        }
        EXPECT_EQ(reports[0], reports[1]) << "the window plays as headless";
    }
}

// An interstitial advert after a result, reached by the screenshots' touch replay from the main
// menu (README) and closed by its close button; and the same play by keys, where the focus takes
// its close button alone once it is there (never the advert, which opens a link).
TEST_F(AppTest, TheInterstitialAdvertComesAfterAResultAndClosesByTouchOrKeys) {
    setenv("BRICKVOLLEY_REACHABILITY", "lan", 1);
    struct Case {
        std::string script;
        std::vector<std::string> start;  // where the run starts: the main menu, or the play scene
        std::vector<std::pair<const char*, const char*>> cuts;  // frame, interstitialShowing
    };
    const Case cases[] = {
        {std::string(BV_SCREEN_SCRIPTS) + "/interstitial.txt",
         {},
         {{"2706", "true"}, {"2916", "true"}, {"2986", "false"}}},
        {Script("interstitial_keys.txt"), {"--mode", "OneBall"}, {{"2830", "true"}, {"2900", "false"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        for (const auto& [frames, showing] : c.cuts) {
            FreshSave(std::string("interstitial_") + frames);
            std::vector<std::string> args{"--headless", "--seed",  "5",      "--frames",
                                          frames,       "--input", c.script, "--report"};
            args.insert(args.end(), c.start.begin(), c.start.end());
            RunResult r = Run(args);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(Field(r.out, "interstitialShowing"), showing) << frames << ": " << r.out;
            EXPECT_EQ(Field(r.out, "stage"), "1") << r.out;
        }
    }
    unsetenv("BRICKVOLLEY_REACHABILITY");
}

TEST_F(AppTest, OneBallTurnFromTouchToScrollShowsInTheReport) {
    // A straight-up shot from the middle: one ball flies, lands, and the board moves one cell.
    auto script = WriteScript("shot.txt", "10 down 270 300\n20 up 270 300\n");
    auto upTo = [&](const char* frames) {
        return Run({"--headless", "--mode", "OneBall", "--seed", "1", "--frames", frames, "--input",
                    script.string(), "--report"});
    };
    RunResult before = upTo("25");
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(Field(before.out, "ballsInFlight"), "1");
    EXPECT_EQ(Field(before.out, "BallStored"), "0");
    EXPECT_EQ(Field(before.out, "ballCounter"), "\"x0\"");

    RunResult after = upTo("400");
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(Field(after.out, "ballsInFlight"), "0");
    EXPECT_EQ(Field(after.out, "rowsScrolled"), "1");
    EXPECT_EQ(Field(after.out, "BallStored"), "1");
    EXPECT_EQ(Field(after.out, "activePanel"), "\"None\"");
}

TEST_F(AppTest, SameSeedAndScriptGiveTheSameReport) {
    std::vector<std::string> args{"--headless", "--mode",  "MultiStream",
                                  "--seed",     "7",       "--frames",
                                  "900",        "--input", Script("multistream_stage1_clear.txt"),
                                  "--report"};
    RunResult a = Run(args), b = Run(args);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
}

// A replay in a window (whatever video driver the environment gives: SDL's dummy one under ctest,
// X under xvfb-run) runs on the same fixed frame times and seed as the headless one, and shows the
// same picture (the window redraws only around what changed, the headless run whole frames).
TEST_F(AppTest, WindowReplayGivesTheHeadlessReportAndPicture) {
    std::vector<std::string> args{
        "--mode",   "MultiStream", "--seed",  "7",
        "--frames", "300",         "--input", Script("multistream_stage1_clear.txt"),
        "--report"};
    const std::string windowShot = (_dir / "window.png").string(),
                      headlessShot = (_dir / "headless.png").string();
    std::vector<std::string> headless{"--headless", "--screenshot", headlessShot};
    headless.insert(headless.end(), args.begin(), args.end());
    args.insert(args.end(), {"--screenshot", windowShot});
    RunResult window = Run(args), still = Run(headless);
    ASSERT_EQ(still.status, 0) << still.err;
    ASSERT_EQ(window.status, 0) << window.err;
    ASSERT_FALSE(window.out.empty());
    EXPECT_EQ(window.out, still.out);
    auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_FALSE(bytes(windowShot).empty()) << window.err;
    EXPECT_TRUE(bytes(windowShot) == bytes(headlessShot))
        << "the window's picture differs from the headless one";
}

TEST_F(AppTest, ScriptedPlayClearsAMultiStreamStage) {
    RunResult r = Run({"--headless", "--mode", "MultiStream", "--stage", "1", "--seed", "1", "--frames",
                       "4000", "--input", Script("multistream_stage1_clear.txt"), "--report"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "won"), "true") << r.out;
    EXPECT_EQ(Field(r.out, "activePanel"), "\"Stars\"");
    EXPECT_NE(Field(r.out, "stars"), "0");
    EXPECT_NE(r.out.find("\"bricks\":[]"), std::string::npos);
}

// OneBall stages start with one ball: they are won only with the balls the extra-ball items add.
TEST_F(AppTest, ScriptedPlayClearsOneBallStagesWithTheExtraBallsTheyCollect) {
    struct Case {
        const char* stage;
        const char* script;
        const char* frames;
    };
    const Case cases[] = {{"1", "oneball_stage1_clear.txt", "1400"},
                          {"10", "oneball_stage10_clear.txt", "2700"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        RunResult r = Run({"--headless", "--mode", "OneBall", "--stage", c.stage, "--seed", "1", "--frames",
                           c.frames, "--input", Script(c.script), "--report"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Field(r.out, "won"), "true") << r.out;
        EXPECT_EQ(Field(r.out, "activePanel"), "\"Stars\"");
        EXPECT_NE(r.out.find("\"bricks\":[]"), std::string::npos);
        EXPECT_GT(std::stoi(Field(r.out, "MaxBalls")), 1) << "the pickups' balls joined the turns";
        EXPECT_EQ(r.out.find("{\"kind\":\"ExtraBall\",\"count\":0}"), std::string::npos) << r.out;
    }
}

TEST_F(AppTest, EndlessModeStartsOnAGeneratedStage) {
    RunResult r = Run({"--headless", "--mode", "OneStream", "--seed", "3", "--frames", "5", "--report"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "mode"), "\"OneStream\"");
    EXPECT_EQ(Field(r.out, "MaxBalls"), "40");
    EXPECT_EQ(Field(r.out, "ballCounter"), "\"x40\"");
    EXPECT_EQ(r.out.find("\"bricks\":[]"), std::string::npos) << "the generated rows hold bricks";
}

TEST_F(AppTest, ModeNamesAreAcceptedInAnyCase) {
    for (const char* name : {"multistream", "MULTISTREAM", "MultiStream"}) {
        RunResult r = Run({"--headless", "--mode", name, "--frames", "2", "--report"});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(Field(r.out, "mode"), "\"MultiStream\"") << name;
    }
}

TEST_F(AppTest, ARunThatLoggedErrorsFailsAndCountsThem) {
    // The packaged resources without the item atlas: the board still plays, but every item that
    // enters logs an error, and the run must not pass as a good one.
    const std::filesystem::path packaged = std::filesystem::path(BV_GAME_EXE).parent_path() / "resources";
    const std::filesystem::path copy = _dir / "resources";
    std::filesystem::copy(packaged, copy, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::remove(copy / "sprites" / "ItemAtlas.atlas"));
    setenv("BRICKVOLLEY_RESOURCES", copy.c_str(), 1);
    RunResult broken = Run({"--headless", "--frames", "5", "--report"});
    unsetenv("BRICKVOLLEY_RESOURCES");
    EXPECT_EQ(broken.status, 3) << broken.err;
    EXPECT_NE(broken.err.find("ItemAtlas"), std::string::npos) << broken.err;
    ASSERT_FALSE(broken.out.empty()) << "the report is still printed";
    EXPECT_NE(Field(broken.out, "errors"), "0");
    EXPECT_NE(Field(broken.out, "errors"), "<missing>");

    RunResult good = Run({"--headless", "--frames", "5", "--report"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(Field(good.out, "errors"), "0");
}

// Pixel caches beside the art that cannot be trusted are passed over for their PNGs: the game
// draws the same picture as with good caches (the preload workers and the loads on the spot alike).
TEST_F(AppTest, PixelCachesInDoubtFallBackToTheirPngs) {
    const std::filesystem::path packaged = std::filesystem::path(BV_GAME_EXE).parent_path() / "resources";
    const std::filesystem::path copy = _dir / "resources", sprites = copy / "sprites";
    std::filesystem::copy(packaged, copy, std::filesystem::copy_options::recursive);
    auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The play scene's own art: a folder, a FIFO, a sparse terabyte, and a cache that names this
    // very PNG but holds another image's pixels (of another size).
    std::string other = bytes(sprites / "ball.pix");  // 40 x 40 pixels for the 658 x 846 bricks
    other.replace(16, 16, bytes(sprites / "BrickAtlas.pix").substr(16, 16));
    std::ofstream(sprites / "BrickAtlas.pix", std::ios::binary | std::ios::trunc) << other;
    std::filesystem::remove(sprites / "BrickMarks.pix");
    std::filesystem::create_directory(sprites / "BrickMarks.pix");
    std::filesystem::remove(sprites / "ItemAtlas.pix");
    ASSERT_EQ(mkfifo((sprites / "ItemAtlas.pix").c_str(), 0600), 0);
    std::filesystem::resize_file(sprites / "Scene.pix", uintmax_t(1) << 40);

    const std::vector<std::string> args{"--headless", "--mode", "OneBall", "--stage", "1", "--frames", "40"};
    auto withShot = [&](const std::string& shot) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--screenshot", (_dir / shot).string()});
        return a;
    };
    RunResult good = Run(withShot("good.png"));
    ASSERT_EQ(good.status, 0) << good.err;
    setenv("BRICKVOLLEY_RESOURCES", copy.c_str(), 1);
    RunResult doubtful = Run(withShot("doubtful.png"));
    unsetenv("BRICKVOLLEY_RESOURCES");
    ASSERT_EQ(doubtful.status, 0) << doubtful.err;
    EXPECT_TRUE(bytes(_dir / "good.png") == bytes(_dir / "doubtful.png")) << "the pictures differ";
}

// The frame times a benchmark asked for and could not get are an error: exit status 3, named.
TEST_F(AppTest, FrameTimesThatCannotBeWrittenFailTheRun) {
    setenv("BRICKVOLLEY_FRAME_TIMES", "/dev/full", 1);
    RunResult full = Run({"--headless", "--frames", "200"});
    setenv("BRICKVOLLEY_FRAME_TIMES", (_dir / "none" / "times.txt").c_str(), 1);
    RunResult missing = Run({"--headless", "--frames", "5"});
    setenv("BRICKVOLLEY_FRAME_TIMES", (_dir / "times.txt").c_str(), 1);
    RunResult good = Run({"--headless", "--frames", "50"});
    unsetenv("BRICKVOLLEY_FRAME_TIMES");
    EXPECT_EQ(full.status, 3) << full.err;
    EXPECT_NE(full.err.find("cannot write the frame times to /dev/full: No space left on device"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(missing.status, 3) << missing.err;
    EXPECT_NE(missing.err.find("cannot write the frame times to"), std::string::npos) << missing.err;
    ASSERT_EQ(good.status, 0) << good.err;
    std::ifstream in(_dir / "times.txt");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 50);
}

TEST_F(AppTest, BadCommandLinesAreClearErrors) {
    auto badScript = WriteScript("bad.txt", "10 down 270 300\n5 up 270 300\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--stage", "0"}, "outside the set"},
        {{"--stage", "999"}, "outside the set"},
        {{"--stage", "two"}, "whole number"},
        {{"--mode", "Sideways"}, "unknown mode 'Sideways'"},
        {{"--mode", "OneStream", "--stage", "2"}, "outside the set"},
        {{"--scene", "Nowhere"}, "unknown scene 'Nowhere'"},
        {{"--frobnicate"}, "unknown option"},
        {{"--input", badScript.string()}, "bad.txt:2"},
        {{"--input", (_dir / "missing.txt").string()}, "missing.txt"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--frames", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 2) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr was: " << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
