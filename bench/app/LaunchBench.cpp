// bv_launch_bench: how long a player looks at nothing. Each iteration starts the brickvolley
// program in a window, as `scripts/play.sh` does, and times, from the moment it is spawned, the
// first frame it shows (the loading frame) and the first frame of its first scene; the program
// reports both on stderr when BRICKVOLLEY_TRACE_START=1. Goal: the first frame within 250 ms.
//
// It needs a display: under X (xvfb-run works) it uses it; with none it falls back to SDL's
// offscreen video driver, which still runs the whole start but draws in software.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* FirstFrameLine = "start: first frame shown";
constexpr const char* FirstSceneFrameLine = "start: first scene frame shown";

struct Launch {
    double firstFrame = 0;       // seconds from spawn to the first frame shown
    double firstSceneFrame = 0;  // seconds from spawn to the first frame of the first scene
};

// Spawns the program for two frames and times the two trace lines as they arrive on its stderr.
std::optional<Launch> LaunchOnce(std::string& error) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return std::nullopt;
    }
    std::vector<std::string> args{BV_GAME_EXE, "--frames", "2"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        error = std::string("cannot start ") + BV_GAME_EXE;
        return std::nullopt;
    }
    Launch l;
    bool first = false, scene = false;
    std::string text;
    char buf[4096];
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;  // a hung start: give up on this launch
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        text.append(buf, size_t(n));
        if (!first && text.find(FirstFrameLine) != std::string::npos) {
            first = true;
            l.firstFrame = at;
        }
        if (!scene && text.find(FirstSceneFrameLine) != std::string::npos) {
            scene = true;
            l.firstSceneFrame = at;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!first || !scene || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error =
            "the program did not show its frames (exit " + std::to_string(WEXITSTATUS(status)) + "): " + text;
        return std::nullopt;
    }
    return l;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    // A save folder of its own, removed afterwards; trace lines on; a display or the fallback.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("bv_launch_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    ::setenv("BRICKVOLLEY_DATA_DIR", dataDir.c_str(), 1);
    ::setenv("BRICKVOLLEY_TRACE_START", "1", 1);
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    state.SetLabel(display ? "window" : "offscreen video driver");

    double sceneTotal = 0;
    int launches = 0;
    for (auto _ : state) {
        std::string error;
        std::optional<Launch> l = LaunchOnce(error);
        if (!l) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(l->firstFrame);
        sceneTotal += l->firstSceneFrame;
        ++launches;
    }
    if (launches > 0) state.counters["first_scene_frame_ms"] = 1000.0 * sceneTotal / launches;
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
