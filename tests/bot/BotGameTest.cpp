// Whole bot games through the program, as `brickvolley --bot ... --headless --report` runs them:
// MultiStream stage 1 is won under fixed seeds, the same seed gives the same game, other seeds
// other games, the endless game plays to its end, and a bad policy is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

using ProgramRun::RunResult;

class BotGame : public ProgramRun::ProgramTest {
protected:
    BotGame() : ProgramTest(BV_BRICKVOLLEY_EXE, "bv_bot_") {}

    // The report line (the last line of the output).
    static std::string Report(const std::string& out) {
        size_t end = out.find_last_not_of('\n');
        if (end == std::string::npos) return "";
        size_t start = out.rfind('\n', end);
        return out.substr(start == std::string::npos ? 0 : start + 1,
                          end + 1 - (start == std::string::npos ? 0 : start + 1));
    }
    static std::string BotSection(const std::string& report) {
        size_t at = report.find("\"bot\":{");
        if (at == std::string::npos) return "<missing>";
        return report.substr(at, report.find('}', at) - at + 1);
    }
};

TEST_F(BotGame, WinsMultiStreamStageOneUnderFixedSeeds) {
    for (const char* seed : {"1", "2", "3"}) {
        RunResult r =
            Run({"--bot", "--mode", "MultiStream", "--stage", "1", "--seed", seed, "--headless", "--report"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string report = Report(r.out);
        EXPECT_NE(BotSection(report).find("\"result\":\"won\""), std::string::npos)
            << "seed " << seed << ": " << report;
        EXPECT_NE(report.find("\"won\":true"), std::string::npos) << report;
        EXPECT_NE(report.find("\"activePanel\":\"Stars\""), std::string::npos) << report;
    }
}

TEST_F(BotGame, TheSameSeedGivesTheSameGameAndOthersDiffer) {
    std::vector<std::string> args{"--bot", "--mode",     "OneBall",  "--stage",
                                  "1",     "--headless", "--report", "--seed"};
    auto play = [&](const char* seed) {
        std::vector<std::string> a = args;
        a.push_back(seed);
        RunResult r = Run(a);
        EXPECT_EQ(r.status, 0) << r.err;
        return Report(r.out);
    };
    std::string first = play("4"), again = play("4");
    EXPECT_EQ(first, again);
    EXPECT_NE(BotSection(first).find("\"result\":\"won\"") == std::string::npos &&
                  BotSection(first).find("\"result\":\"lost\"") == std::string::npos,
              true)
        << "the stage must end: " << first;
    bool differs = false;
    for (const char* other : {"5", "6", "7"}) differs |= play(other) != first;
    EXPECT_TRUE(differs) << "every seed gave the same game";
}

TEST_F(BotGame, PlaysTheEndlessGameToItsEndWithEitherPolicy) {
    for (const char* policy : {"default", "random"}) {
        RunResult r = Run({"--bot", policy, "--mode", "OneStream", "--seed", "2", "--headless", "--report"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string bot = BotSection(Report(r.out));
        EXPECT_NE(bot.find("\"result\":\"over\""), std::string::npos) << policy << ": " << bot;
        EXPECT_NE(bot.find(std::string("\"policy\":\"") + policy + "\""), std::string::npos) << bot;
        EXPECT_EQ(bot.find("\"turns\":0"), std::string::npos) << bot;
    }
}

TEST_F(BotGame, AnUnknownPolicyIsAUsageError) {
    RunResult r = Run({"--bot", "clever", "--headless"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown bot policy 'clever'"), std::string::npos) << r.err;
}

}  // namespace
