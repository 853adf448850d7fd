// ProgramRun.h — runs a built program of the game as a tester would and reads what it left behind.
// ProgramTest gives each test a fresh data folder (BRICKVOLLEY_DATA_DIR, removed afterwards); Run
// starts the program with stdout and stderr sent to files in that folder (so neither pipe can fill
// up), waits for it, and returns its exit status (128 + signal when killed) and both outputs.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace ProgramRun {

struct RunResult {
    int status = -1;
    std::string out, err;
};

// Runs exe with args, its output captured in out.txt and err.txt of dir.
inline RunResult RunProgram(const std::string& exe, const std::vector<std::string>& args,
                            const std::filesystem::path& dir) {
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string outPath = (dir / "out.txt").string(), errPath = (dir / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult r;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return r;
    }
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    std::ifstream o(outPath), e(errPath);
    r.out.assign(std::istreambuf_iterator<char>(o), {});
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    return r;
}

// Fixture: a data folder of the test's own, named prefix + pid + test name, for every run of exe.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest(std::string exe, std::string prefix) : _exe(std::move(exe)), _prefix(std::move(prefix)) {}

    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               (_prefix + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        setenv("BRICKVOLLEY_DATA_DIR", _dir.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    RunResult Run(const std::vector<std::string>& args) { return RunProgram(_exe, args, _dir); }

    std::filesystem::path _dir;

private:
    std::string _exe, _prefix;
};

}  // namespace ProgramRun
