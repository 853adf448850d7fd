// Input scripts: parsing, replay through the touch state machine, and errors that name the line.
#include "io/ScriptedInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Engine;
using namespace Engine::Io;

namespace {

// Touch 0 as one frame showed it. The expected tables fill it by position, so the order of the
// fields matters.
struct Seen {
    uint64_t frame;
    TouchPhase phase;
    Vec2 position, delta;
};

// Plays the script frame by frame the way a host does and records touch 0 of every frame.
std::vector<Seen> Replay(const ScriptedInput& script, std::vector<uint64_t>* backFrames,
                         Vec2 view = {540, 960}) {
    std::vector<Seen> seen;
    InputState in;
    // Runs two frames past the script's last one, so that a phase held over by the state machine
    // still shows and a touch that fails to end is recorded too.
    for (uint64_t f = 0; f <= script.LastFrame() + 2; ++f) {
        in.BeginFrame();
        // Has to follow BeginFrame, so that the script's input belongs to frame f; percentages are
        // resolved against the view passed here.
        script.Apply(f, in, view);
        // Frames without a touch leave no entry, so gaps show only in the frame numbers.
        if (in.TouchCount() > 0) {
            const Touch& t = in.GetTouch(0);
            seen.push_back({f, t.phase, t.position, t.deltaPosition});
        }
        // A caller that doesn't care about the back key may pass null.
        if (in.BackKeyReleased() && backFrames) backFrames->push_back(f);
    }
    return seen;
}

}  // namespace

TEST(IoScript, TapsDragsPercentAndBack) {
    // The text also checks what an editor may leave in a file: a UTF-8 byte order mark, a blank
    // line, a comment after a command and a CRLF line end.
    auto script = ScriptedInput::Parse(
        "\xEF\xBB\xBF# a tap, then a drag across a quarter of the view\n"
        "\n"
        "2 down 10.5 20   # press\r\n"
        "3 move 12.5 20\n"
        "3 up 12.5 20\n"
        "10 drag 50% 25% 405 25% 4\n"
        "12 back\n"
        "20 down 0 0\n"
        "21 cancel\n",
        "taps.txt");
    // The cancel in frame 21 comes last; the drag is long over, having released in frame 15.
    EXPECT_EQ(script.LastFrame(), 21u);
    std::vector<uint64_t> backs;
    auto seen = Replay(script, &backs, {540, 960});
    // The back command sits in the middle of the drag (frames 10 to 15) and must not disturb it.
    EXPECT_EQ(backs, std::vector<uint64_t>{12});

    // With a 540 x 960 view, 50% 25% is 270,240. Four steps to x = 405 make (405 - 270) / 4 =
    // 33.75 each, a value floats hold exactly, so plain equality works. The drag presses in frame
    // 10, moves in 11 to 14 and releases in 15.
    std::vector<Seen> expected = {
        {2, TouchPhase::Began, {10.5f, 20}, {0, 0}},
        {3, TouchPhase::Ended, {12.5f, 20}, {2, 0}},  // move and up in one frame: the touch ends there
        {10, TouchPhase::Began, {270, 240}, {0, 0}},
        {11, TouchPhase::Moved, {303.75f, 240}, {33.75f, 0}},
        {12, TouchPhase::Moved, {337.5f, 240}, {33.75f, 0}},
        {13, TouchPhase::Moved, {371.25f, 240}, {33.75f, 0}},
        {14, TouchPhase::Moved, {405, 240}, {33.75f, 0}},
        {15, TouchPhase::Ended, {405, 240}, {0, 0}},  // released the frame after the last step
        {20, TouchPhase::Began, {0, 0}, {0, 0}},
        {21, TouchPhase::Canceled, {0, 0}, {0, 0}},
    };
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(seen[i].frame, expected[i].frame);
        EXPECT_EQ(seen[i].phase, expected[i].phase);
        EXPECT_EQ(seen[i].position, expected[i].position);
        EXPECT_EQ(seen[i].delta, expected[i].delta);
    }
}

TEST(IoScript, PercentFollowsTheViewSizeAndDragStepsMixWithLaterCommands) {
    // The drag presses in frame 0, moves in 1 and 2 and releases in 3, while the later line asks
    // for frame 1. Input therefore has to be replayed by frame and not in the order of the lines.
    auto script = ScriptedInput::Parse("0 drag 0 0 100% 100% 2\n1 back\n", "mix");
    std::vector<uint64_t> backs;
    auto seen = Replay(script, &backs, {100, 200});
    EXPECT_EQ(backs, std::vector<uint64_t>{1});
    ASSERT_EQ(seen.size(), 4u);
    // After one of two steps the drag is halfway to 100% of a 100 x 200 view.
    EXPECT_EQ(seen[1].position, Vec2(50, 100));
    EXPECT_EQ(seen[2].position, Vec2(100, 200));
    EXPECT_EQ(seen[3].phase, TouchPhase::Ended);
    // The drag's release sets the last frame, although the last line of the script names frame 1.
    EXPECT_EQ(script.LastFrame(), 3u);
    EXPECT_TRUE(ScriptedInput::Parse("# only a comment\n\n", "empty").Empty());
}

TEST(IoScript, ErrorsNameTheSourceAndLine) {
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad cases[] = {
        {"0 down 1 1\n1 jump 2 2\n", "bad.txt:2: unknown command \"jump\""},
        {"\n\n0 down 1\n", "bad.txt:3: \"down\" takes 2 values, got 1"},
        {"0 back now\n", "bad.txt:1: \"back\" takes 0 values, got 1"},
        {"0 move 1 x2\n", "bad.txt:1: \"x2\" is not a number"},
        {"0 move 1 %\n", "bad.txt:1: \"%\" is not a number"},
        {"0 move 1 nan\n", "bad.txt:1: \"nan\" is not a number"},
        {"5 down 1 1\n4 up 1 1\n", "bad.txt:2: frame 4 comes after frame 5"},
        {"-1 down 1 1\n", "bad.txt:1: the frame must be a non-negative integer"},
        {"1.5 down 1 1\n", "bad.txt:1: the frame must be a non-negative integer"},
        {"0 drag 1 1 2 2 0\n", "bad.txt:1: the drag's frame count must be at least 1"},
        {"0 drag 1 1 2 2 1.5\n", "bad.txt:1: the drag's frame count must be a non-negative integer"},
        {"7\n", "bad.txt:1: expected \"<frame> <command> ...\""},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.text);
        try {
            ScriptedInput::Parse(b.text, "bad.txt");
            // Reached only if Parse accepted the text. An exception of another type isn't caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            // The expected text may stand anywhere in the message, so more detail can follow it.
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

TEST(IoScript, LoadReadsAFileAndNamesAMissingOne) {
    auto dir = std::filesystem::temp_directory_path() / ("bv_io_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto good = dir / "run.txt";
    // The temporary stream closes with this statement, so Load sees the whole file.
    std::ofstream(good) << "0 down 1 2\n1 up 1 2\n";
    auto script = ScriptedInput::Load(good);
    EXPECT_EQ(script.LastFrame(), 1u);

    auto bad = dir / "broken.txt";
    std::ofstream(bad) << "0 down 1 2\n0 fly\n";
    try {
        ScriptedInput::Load(bad);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        // Load has to pass the file's path on as the source name, so that the line number follows
        // the full path.
        EXPECT_NE(std::string(e.what()).find(bad.string() + ":2:"), std::string::npos) << e.what();
    }
    // Never created: a file that can't be read must give the same ScriptError as a bad line, here
    // with the path alone.
    auto missing = dir / "missing.txt";
    try {
        ScriptedInput::Load(missing);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    // The checks above are non-fatal, so the directory is removed even when one of them fails.
    std::filesystem::remove_all(dir);
}
