// Whole bot games through the program, as `brickvolley --bot ... --headless --report` runs them:
// the first stage of each set is won under fixed seeds, the same seed gives the same game, other
// seeds other games, the endless game plays to its end and its best lands in the save, and a bad
// policy is refused.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

TEST_F(BotGame, WinsTheFirstStageOfEachSetUnderFixedSeeds) {
    for (const char* mode : {"OneBall", "MultiStream"})
        for (const char* seed : {"1", "2", "3"}) {
            RunResult r =
                Run({"--bot", "--mode", mode, "--stage", "1", "--seed", seed, "--headless", "--report"});
            ASSERT_EQ(r.status, 0) << r.err;
            std::string report = Report(r.out);
            EXPECT_NE(BotSection(report).find("\"result\":\"won\""), std::string::npos)
                << mode << " seed " << seed << ": " << report;
            EXPECT_NE(report.find("\"won\":true"), std::string::npos) << report;
            EXPECT_NE(report.find("\"activePanel\":\"Stars\""), std::string::npos) << report;
            // The win is saved: the stage's record holds the score the bot made.
            EXPECT_NE(report.find("\"saved\":true"), std::string::npos) << report;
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

// The endless row of the save (Stage 0), read straight from the database file the game wrote.
int SavedEndlessBest(const std::filesystem::path& db) {
    sqlite3* handle = nullptr;
    int best = -1;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT Best FROM PlayerData WHERE Stage = 0", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            best = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return best;
}

int Field(const std::string& json, const std::string& name) {
    size_t at = json.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + name.size() + 3);
}

TEST_F(BotGame, PlaysTheEndlessGameToItsEndAndSavesTheBest) {
    int best = 0;
    for (const char* policy : {"default", "random"}) {
        SCOPED_TRACE(policy);
        RunResult r = Run({"--bot", policy, "--mode", "OneStream", "--seed", "2", "--headless", "--report"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string report = Report(r.out);
        std::string bot = BotSection(report);
        EXPECT_NE(bot.find("\"result\":\"over\""), std::string::npos) << bot;
        EXPECT_NE(bot.find(std::string("\"policy\":\"") + policy + "\""), std::string::npos) << bot;
        EXPECT_EQ(bot.find("\"turns\":0"), std::string::npos) << bot;
        // The rows survived are the game's result; the save keeps the best of both games (the
        // same data folder), and the report's record says it was stored.
        const int rows = Field(bot, "score");
        ASSERT_GT(rows, 0) << bot;
        best = std::max(best, rows);
        EXPECT_NE(report.find("\"saved\":true"), std::string::npos) << report;
        EXPECT_EQ(SavedEndlessBest(_dir / "data.db"), best) << report;
    }
}

TEST_F(BotGame, TheBotsScoreIsTheStagesScoreOfTheSameLine) {
    // Lost games whose items still fire at the end line after the result showed (OneBall 20,
    // random, seed 3 once reported 200 beside a stage score of 260), and won ones.
    struct Case {
        const char* mode;
        const char* stage;
        const char* policy;
        const char* seed;
    };
    for (const Case& c : {Case{"OneBall", "20", "random", "3"}, Case{"OneBall", "40", "random", "1"},
                          Case{"OneBall", "60", "random", "2"}, Case{"MultiStream", "12", "random", "1"},
                          Case{"OneBall", "1", "default", "1"}, Case{"MultiStream", "1", "default", "2"}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.stage + " " + c.policy + " seed " + c.seed);
        RunResult r = Run({"--bot", c.policy, "--mode", c.mode, "--stage", c.stage, "--seed", c.seed, "--ads",
                           "off", "--headless", "--report"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string report = Report(r.out);
        const std::string bot = BotSection(report);
        ASSERT_EQ(bot.find("\"result\":\"unfinished\""), std::string::npos) << bot;
        EXPECT_EQ(Field(bot, "score"), Field(report, "stageScore")) << report;
    }
}

TEST_F(BotGame, TheHumanTakesAboutHalfTheOffersAndReaimsStreams) {
    // As calibration plays: house adverts, a network the offer needs.
    setenv("BRICKVOLLEY_REACHABILITY", "lan", 1);
    int offers = 0, rewards = 0, reaims = 0, won = 0, games = 0;
    for (const char* mode : {"OneBall", "MultiStream"})
        for (const char* seed : {"1", "2", "3", "4"}) {
            SCOPED_TRACE(std::string(mode) + " seed " + seed);
            RunResult r = Run({"--bot", "human", "--mode", mode, "--stage", "1", "--seed", seed, "--ads",
                               "house", "--headless", "--report"});
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string report = Report(r.out);
            const std::string bot = BotSection(report);
            EXPECT_NE(bot.find("\"policy\":\"human\""), std::string::npos) << bot;
            ASSERT_EQ(bot.find("\"result\":\"unfinished\""), std::string::npos) << bot;
            ++games;
            won += bot.find("\"result\":\"won\"") != std::string::npos ? 1 : 0;
            offers += Field(bot, "offers");
            rewards += Field(bot, "rewards");
            reaims += std::string(mode) == "MultiStream" ? Field(bot, "reaims") : 0;
            // A taken offer is an advert watched to its reward and closed: the game paid for it.
            if (Field(bot, "rewards") > 0) {
                EXPECT_GT(Field(report, "rewardEarned"), 0) << report;
            }
            EXPECT_EQ(Field(report, "errors"), 0) << report;
        }
    unsetenv("BRICKVOLLEY_REACHABILITY");
    EXPECT_GE(won, games * 3 / 4) << "the first stages are for everyone";
    // About half the offers (a seeded coin each): well inside 20-80 % of a dozen or more.
    ASSERT_GE(offers, 10);
    EXPECT_GE(rewards * 5, offers) << rewards << " of " << offers;
    EXPECT_LE(rewards * 5, offers * 4) << rewards << " of " << offers;
    EXPECT_GT(reaims, 0) << "a stream is aimed again when its line has gone";
    // The same seed, the same game.
    RunResult a = Run(
        {"--bot", "human", "--mode", "MultiStream", "--stage", "2", "--seed", "9", "--headless", "--report"});
    RunResult b = Run(
        {"--bot", "human", "--mode", "MultiStream", "--stage", "2", "--seed", "9", "--headless", "--report"});
    EXPECT_EQ(Report(a.out), Report(b.out));
}

TEST_F(BotGame, AnUnknownPolicyIsAUsageError) {
    RunResult r = Run({"--bot", "clever", "--headless"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown bot policy 'clever'"), std::string::npos) << r.err;
}

}  // namespace
