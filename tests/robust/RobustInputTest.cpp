// Bounded reads of outside files and bounded input-script numbers and messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "RobustTestUtil.h"
#include "io/ScriptedInput.h"
#include "platform/Paths.h"
#include "platform/ResourceFiles.h"

using namespace Robust;
using Engine::Io::ScriptedInput;

TEST(RobustFiles, OnlyRegularFilesWithinTheLimitAreRead) {
    TempDir tmp;
    ASSERT_EQ(mkfifo((tmp.Path() / "fifo").c_str(), 0600), 0);
    WriteText(tmp.Path() / "big", std::string(100, 'x'));
    struct Case {
        fs::path file;
        const char* mention;
    };
    // A FIFO without a writer must not block, a device must not be read forever.
    for (const Case& c :
         {Case{"/dev/zero", "not a regular file"}, Case{tmp.Path() / "fifo", "not a regular file"},
          Case{tmp.Path(), "not a regular file"}, Case{tmp.Path() / "big", "too large"},
          Case{tmp.Path() / "missing", "not found"}}) {
        std::string message = ErrorOf([&] { Engine::ReadRegularFile(c.file, 64, "input script"); });
        EXPECT_NE(message.find(c.mention), std::string::npos) << message;
        EXPECT_NE(message.find("input script " + c.file.string()), std::string::npos) << message;
    }
    EXPECT_EQ(Engine::ReadRegularFile(tmp.Path() / "big", 100, "x").size(), 100u);
    // The packaged files likewise: a folder where a file should be is "not a regular file".
    fs::create_directories(tmp.Path() / "res" / "Data" / "c1b");
    Engine::SetResourceRoot(tmp.Path() / "res");
    std::string message = ErrorOf([] { Engine::ReadResourceBytes("Data/c1b"); });
    Engine::SetResourceRoot({});
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
}

TEST(RobustScript, NumbersAreBoundedAndMessagesQuotedAndShort) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"frame that would wrap", "18446744073709551615 drag 1 1 2 2 20\n", {":1:", "larger than 250000000"}},
        {"frame past the bound", "250000001 back\n", {"larger than"}},
        {"frame past uint64", "99999999999999999999 back\n", {"non-negative integer"}},
        {"NUL in a command", std::string("5 ba\0ck\n", 8), {"\"ba\\x00ck\"", "(expected"}},
        {"10 MB of bad text", "1 " + std::string(10 << 20, 'z') + "\n", {"unknown command \"zzzz", "...\""}},
        {"drag too long", "1 drag 1 1 2 2 1000001\n", {"too large"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = ErrorOf([&] { ScriptedInput::Parse(c.text, "s.txt"); });
        ASSERT_FALSE(message.empty());
        EXPECT_LT(message.size(), 200u) << "bad input echoed whole";
        EXPECT_EQ(message.find('\0'), std::string::npos);
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    }
    // The longest drag from the last frame allowed stays in order: no step wraps to frame 0.
    auto script = ScriptedInput::Parse("250000000 drag 1 1 2 2 1000000\n", "s.txt");
    EXPECT_EQ(script.LastFrame(), ScriptedInput::MaxFrame + 1'000'001);
    // Load refuses what is not a regular file, naming it.
    for (const char* path : {"/dev/zero", "/tmp"}) {
        std::string message = ErrorOf([&] { ScriptedInput::Load(path); });
        EXPECT_NE(message.find(std::string(path) + ": not a regular file"), std::string::npos) << message;
    }
}
