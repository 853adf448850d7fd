// bv_stage_frames_bench: the worst frame and the 99th percentile of scripted games drawn every
// frame: BM_StageFrames plays a whole MultiStream stage 1 (every turn, the board scrolling, the
// result panel's first appearance, the house banner), its "Next" and the first turn of stage 2;
// BM_PlayerPath a new player's whole path from the main menu (stage select, stage 1 won, Next,
// pause, back to the stage select and the main menu, options, the exit confirmation), with adverts off and,
// BM_PlayerPathHouseAds, with the house adverts. Each iteration runs the real program with
// BRICKVOLLEY_FRAME_TIMES and reads back the duration of every frame, and the program's peak resident memory
// (peak_rss_mb, VmHWM). Goals: no frame over 16.7 ms, in the headless software path and, where a display is
// there (xvfb-run works), in the window path; a window replay is paced at the display's rate, so that case
// takes about a minute. The new player's path with house adverts in a window on the software path
// (BRICKVOLLEY_RENDERER=software) at most 60 MB peak resident.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The game's options for each scripted run.
const std::vector<std::string> StageRun{"--mode", "MultiStream", "--stage", "1",       "--seed",
                                        "1",      "--frames",    "3700",    "--input", BV_STAGE_SCRIPT};
const std::vector<std::string> PlayerPathRun{"--seed",   "1",    "--ads",   "off",
                                             "--frames", "3000", "--input", BV_PLAYER_PATH_SCRIPT};
const std::vector<std::string> PlayerPathHouseRun{"--seed",   "1",    "--ads",   "house",
                                                  "--frames", "3000", "--input", BV_PLAYER_PATH_SCRIPT};

// Runs the game once; the frame durations in milliseconds (empty on failure, with error set) and
// the most memory the program held resident (its peak RSS, as VmHWM reports it), in MB.
std::vector<double> RunGame(bool window, const std::vector<std::string>& options,
                            const std::filesystem::path& dir, std::string& error, double& peakMb) {
    const std::filesystem::path times = dir / "frames.txt";
    ::setenv("BRICKVOLLEY_FRAME_TIMES", times.c_str(), 1);
    std::vector<std::string> args{BV_GAME_EXE};
    if (!window) args.push_back("--headless");
    args.insert(args.end(), options.begin(), options.end());
    // The benchmark smoke (scripts/bench-smoke.sh) only wants to see a run start and finish.
    if (const char* smoke = std::getenv("BRICKVOLLEY_BENCH_SMOKE"); smoke && *smoke == '1')
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--frames") args[i + 1] = "240";
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::unsetenv("BRICKVOLLEY_FRAME_TIMES");
    if (rc != 0) {
        error = std::string("cannot start ") + BV_GAME_EXE;
        return {};
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    peakMb = double(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the scripted run failed (exit " + std::to_string(WEXITSTATUS(status)) + ")";
        return {};
    }
    std::vector<double> ms;
    std::ifstream in(times);
    long long us = 0;
    int variants = 0, texts = 0;  // images built in the frame (for a look at the worst one)
    while (in >> us >> variants >> texts) ms.push_back(double(us) / 1000.0);
    if (ms.empty()) error = "no frame times were written";
    return ms;
}

void BM_Frames(benchmark::State& state, bool window, const std::vector<std::string>* options) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bv_stage_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("BRICKVOLLEY_DATA_DIR", dir.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    double worst = 0, p99 = 0, median = 0, peakMb = 0;
    size_t worstAt = 0;
    int runs = 0;
    for (auto _ : state) {
        std::string error;
        std::filesystem::remove_all(dir);  // every run from a fresh save
        std::filesystem::create_directories(dir);
        double peak = 0;
        std::vector<double> ms = RunGame(window, *options, dir, error, peak);
        peakMb = std::max(peakMb, peak);
        if (ms.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto top = std::max_element(ms.begin(), ms.end());
        worst = std::max(worst, *top);
        worstAt = size_t(top - ms.begin());
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        p99 += sorted[sorted.size() * 99 / 100];
        median += sorted[sorted.size() / 2];
        state.SetIterationTime(worst / 1000.0);
        ++runs;
    }
    if (runs > 0) {
        state.counters["worst_ms"] = worst;
        state.counters["worst_frame"] = double(worstAt);
        state.counters["p99_ms"] = p99 / runs;
        state.counters["median_ms"] = median / runs;
        state.counters["peak_rss_mb"] = peakMb;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void Register() {
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (auto [name, options] :
         {std::pair{"BM_StageFrames", &StageRun}, std::pair{"BM_PlayerPath", &PlayerPathRun},
          std::pair{"BM_PlayerPathHouseAds", &PlayerPathHouseRun}})
        for (bool window : {false, true}) {
            if (window && !display) continue;
            benchmark::RegisterBenchmark((std::string(name) + (window ? "/window" : "/headless")).c_str(),
                                         BM_Frames, window, options)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
