// A headless game killed with SIGKILL at a random frame, then started again and resumed: the save
// holds the last turn start the game reached (or, killed between its save and its own note, the
// one after), and the resumed board equals it. The killed game is this test program started again
// with BV_RESUME_CHILD=<mode> (ResumeTestMain.cpp); it notes every turn start it saves in
// BV_RESUME_LOG, one line each, written and synced before the next turn begins.
#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameCore/Core.h"
#include "ResumeTestSupport.h"
#include "board/GameControl.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"

extern char** environ;

namespace ResumeTest {

namespace {

void Note(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (::write(fd, text.data(), text.size()) != ssize_t(text.size())) std::_Exit(4);
    ::fsync(fd);
}

}  // namespace

// The stage of the stage-mode runs (an index: MultiStream 40): a long one with high thresholds,
// so most kills come before its end and before its score earns a star.
constexpr int KilledStage = 39;

int RunKilledGame() {
    const auto mode = GameCore::GameModeType(std::atoi(std::getenv("BV_RESUME_CHILD")));
    const int fd = ::open(std::getenv("BV_RESUME_LOG"), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return 5;
    Play play(uint64_t(::getpid()));
    GameControl* gc = &play.Open(mode, mode == GameCore::GameModeType::OneStream ? 0 : KilledStage);
    play.Frames(OpeningStarFrames);  // a stage's first star is counted before the first shot
    Note(fd, gc->CaptureTurnStart().ToText());
    std::mt19937 rng(unsigned(::getpid()));
    for (;;) {
        // A turn: bricks take hits, the low ones break, a few frames pass, the balls come home.
        // Nothing reaches the end line: low bricks break and low items fire, as balls would.
        for (const auto& b : gc->ListScrollBrick()) {
            if (!b || b->GetGameObject().IsDestroyQueued()) continue;
            if (b->GetTransform().Position().y < GamePlayLayout::SlotY(4))
                b->Hit(b->HitCounter());
            else if (rng() % 4 == 0)
                b->Hit(1 + int(rng() % 3));
        }
        for (const auto& i : gc->ListScrollItem())
            if (i && !i->IsRemoved() && i->GetTransform().Position().y < GamePlayLayout::SlotY(4))
                i->ManualTrigger();
        // Frame by frame, so that a finished stage is noted at once (its save is gone then).
        auto ended = [&] {
            if (gc->ActivePanel() != GameControl::PanelType::Stars) return false;
            Note(fd, "end");
            for (;;) play.Frames(60);
        };
        for (int f = 1 + int(rng() % 3); f > 0 && !ended(); --f) play.Frames(1);
        Play::EndTurn(*gc);
        if (!ended()) Note(fd, gc->CaptureTurnStart().ToText());
        for (int f = 0; f < 6 && !ended(); ++f) play.Frames(1);
    }
}

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

std::string SelfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

struct KillCase {
    const char* name;
    GameCore::GameModeType mode;
};
// A failing case names itself ("Endless, mode 1") instead of its bytes.
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name << ", mode " << int(c.mode);
}

class ResumeAfterKill : public ::testing::TestWithParam<KillCase> {};

// Kills per mode: a few in the suite; BV_RESUME_KILL_RUNS=500 gives the long run's 1,000 kills.
int KillRuns() {
    const char* v = std::getenv("BV_RESUME_KILL_RUNS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 4;
}

TEST_P(ResumeAfterKill, TheResumedBoardEqualsTheLastTurnStart) {
    const KillCase c = GetParam();
    std::mt19937 rng(std::random_device{}());
    for (int run = 0, runs = KillRuns(); run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        DataDir dir(std::string("kill_") + c.name + std::to_string(run));
        const auto log = dir.Path() / "turns.log";
        const std::string childMode = std::to_string(int(c.mode));
        ::setenv("BV_RESUME_CHILD", childMode.c_str(), 1);
        ::setenv("BV_RESUME_LOG", log.c_str(), 1);
        const std::string self = SelfPath();
        char* argv[] = {const_cast<char*>(self.c_str()), nullptr};
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
        ::unsetenv("BV_RESUME_CHILD");
        ::unsetenv("BV_RESUME_LOG");
        ASSERT_EQ(spawned, 0);
        // Somewhere after the first turns: the game is killed at whatever frame it is in.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const size_t turns = 3 + rng() % 12;
        auto waiting = [&] {
            const auto lines = Lines(log);
            return lines.size() < turns && (lines.empty() || lines.back() != "end");
        };
        while (waiting() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended on its own";

        const std::vector<std::string> noted = Lines(log);
        ASSERT_GE(noted.size(), 2u) << "the game did not reach its turns in time";
        Play play(1);
        const auto saved = GameCore::Core::Instance().ReadSavedGame(c.mode);
        if (noted.back() == "end") {
            EXPECT_FALSE(saved) << "a finished stage left a game to resume";
            continue;
        }
        if (!saved) {
            // The stage ends inside a frame and the child notes "end" only after that frame: a
            // kill in between leaves no save and no "end". The stage's result and the end of its
            // game in progress are one transaction, so the result must be there.
            bool resultRecorded = false;
            for (const auto& r : GameCore::Core::Instance().GetPlayerAllData())
                resultRecorded |= r.GameMode == int(c.mode);
            ASSERT_TRUE(resultRecorded) << "the kill lost the game in progress";
            continue;
        }
        const auto last = GameCore::SavedGameState::FromText(noted.back());
        if (saved->scrollCounter == last.scrollCounter)
            EXPECT_EQ(saved->ToText(), noted.back());
        else
            EXPECT_EQ(saved->scrollCounter, last.scrollCounter + 1)
                << "the save is neither the last turn start nor the next";

        GameControl::ResumeNextGame(true);
        GameControl& gc = play.Open(c.mode, saved->stageIndex);
        ASSERT_TRUE(gc.Resumed());
        // Right after the start: later frames carry on the turn (items on the end line fire).
        GameCore::SavedGameState resumed = gc.CaptureTurnStart();
        EXPECT_EQ(resumed.stars, 0) << "the first star comes with the stage's opening fill";
        resumed.stars = saved->stars;
        EXPECT_EQ(Board(resumed).ToText(), Board(*saved).ToText());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ResumeAfterKill,
                         ::testing::Values(KillCase{"Endless", GameCore::GameModeType::OneStream},
                                           KillCase{"MultiStream", GameCore::GameModeType::MultiStream}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

}  // namespace ResumeTest
