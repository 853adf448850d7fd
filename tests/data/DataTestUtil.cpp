// DataTestUtil.cpp — helpers of the data-core tests.
#include "DataTestUtil.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "GameCore/Language.h"
#include "platform/Paths.h"

// Builds the inputs of the data tests and runs outside programs for them. The text builders
// produce stage records, language tables and thresholds in plain form; SetUp joins them, Package
// encrypts each one into the resource folder, and Core reads them when a test first asks for its
// instance. RunProcess stands apart: it starts a child with this environment and gathers its
// output and exit code.
extern char** environ;

namespace CoreTest {

// Connects the child's two output streams to pipes, reads both until they close and then collects
// the exit status. A program that cannot be started is reported in the result, with exitCode left
// at -1, while a failed pipe throws.
ProcessResult RunProcess(const std::vector<std::string>& argv) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char*> args;
    // posix_spawnp wants a null-terminated array of mutable pointers. They point into argv, which
    // must stay alive until the call returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copies of the write ends. While one is open, read never
    // reports the end of the stream and the loop below would wait forever.
    close(outPipe[1]);
    close(errPipe[1]);
    ProcessResult result;
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = "cannot start " + argv[0];
        return result;
    }
    // Both pipes are watched together because a child that fills one pipe blocks until it is read.
    // Draining standard output first could deadlock on a long error text.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll ignores negative descriptors, so a finished stream drops out while the
                // other is still read.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1, like one that never
    // started.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// For a 2 x 7 stage each grid has 14 cells, so {3, 0} becomes "3,0," followed by twelve "0,". A
// grid longer than w * r is written in full, not cut, and the last comma stays.
std::string Record(int id, int b, int i, int h, int w, int r, const std::vector<int>& bricks,
                   const std::vector<int>& items, const std::vector<int>& hits) {
    std::string s;
    for (int v : {id, b, i, h, w, r}) s += std::to_string(v) + ",";
    for (const auto* grid : {&bricks, &items, &hits}) {
        for (int v : *grid) s += std::to_string(v) + ",";
        for (int c = int(grid->size()); c < w * r; ++c) s += "0,";
    }
    return s;
}

std::string LanguagesXml(const std::vector<std::string>& names) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<languages>\n";
    for (const std::string& name : names) {
        xml += "  <language name=\"" + name + "\">\n";
        for (std::string_view key : GameCore::RequiredTextKeys) {
            xml += "    <" + std::string(key) + ">" + name + ":" + std::string(key) + "</" +
                   std::string(key) + ">\n";
        }
        xml += "  </language>\n";
    }
    return xml + "</languages>\n";
}

// Stage s gets 100 * s and 50 * s, so stage 3 has 300 and 150.
std::string ScoresXml(int oneBallStages, int multiStreamStages) {
    std::string xml = "<scores>\n";
    for (auto [mode, count] :
         {std::pair<const char*, int>{"c1b", oneBallStages}, {"mt", multiStreamStages}}) {
        xml += std::string("  <mode name=\"") + mode + "\">\n";
        for (int s = 1; s <= count; ++s) {
            xml += "    <stage name=\"" + std::to_string(s) + "\">\n      <score_1>" +
                   std::to_string(100 * s) + "</score_1>\n      <score_2>" + std::to_string(50 * s) +
                   "</score_2>\n    </stage>\n";
        }
        xml += "  </mode>\n";
    }
    return xml + "</scores>\n";
}

void CoreFixture::SetUp() {
    GameCore::Core::ResetInstance();
    // Five OneBall stages (2 x 7, the fewest rows a stage has; the pieces in the top row) and
    // three MultiStream stages, numbered as the converter does.
    std::string c1b, mt;
    // For s = 3 the item cell is 66 and the hit cell 82; with the bases 63 and 80 they decode to 4
    // and 3. The "@" goes between records only, since a set must not end with one.
    for (int s = 1; s <= 5; ++s) {
        if (s > 1) c1b += "@";
        c1b += Record(s, 1, 63, 80, 2, 7, {s, 0}, {0, 63 + s}, {79 + s, 0});
    }
    for (int s = 1; s <= 3; ++s) {
        if (s > 1) mt += "@";
        mt += Record(s, 1, 63, 80, 2, 7, {10 + s, 1}, {0, 0}, {100, 81});
    }
    Package("c1b", c1b);
    Package("mt", mt);
    Package("languages", LanguagesXml({"english", "espanol", "portugues"}));
    Package("score", ScoresXml(5, 3));
    Engine::SetResourceRoot(Resources());
    // emplace destroys an override left by an earlier SetUp before making the new one, which
    // matters because a test may call SetUp repeatedly. The other locale variables get no value,
    // so LANGUAGE alone decides.
    _dataEnv.emplace("BRICKVOLLEY_DATA_DIR", DataDir().string());
    _langEnv.emplace("LANGUAGE", "en_GB");
    _lcAll.emplace("LC_ALL", std::nullopt);
    _lcMessages.emplace("LC_MESSAGES", std::nullopt);
    _lang.emplace("LANG", std::nullopt);
}

// Core goes first, which closes its database while the temporary folder still exists.
void CoreFixture::TearDown() {
    GameCore::Core::ResetInstance();
    Engine::SetResourceRoot({});
}

// An existing Core does not notice the new file, so call this before Instance() or reset
// afterwards.
void CoreFixture::Package(const std::string& name, std::string_view plain) {
    WriteBytes(Resources() / "Data" / name, GameCore::Core::EncryptStringToBytes_Aes(plain));
}

}  // namespace CoreTest
