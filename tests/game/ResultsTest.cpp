// ResultsTest.cpp — the end of a stage in the real "GamePlay" scene, headless and seeded: points
// and star bars, the message panel and its prize stars, the records written to a fresh player
// database per test, the last stage of a set, the endless best, and saves the database refuses
// (locked by another process, read-only).
#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "GameCore/Database.h"
#include "PlaySceneFixture.h"
#include "TestFiles.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "pieces/BrickControl.h"
#include "platform/Log.h"
#include "present/StarAnimation.h"
#include "report/PlayReport.h"
#include "ui/UI.h"

using namespace Engine;
using GameCore::PlayerData;

namespace {

GameCore::StarScore Thresholds(float s1, float s2) {
    GameCore::StarScore t;
    t.Score1 = s1;
    t.Score2 = s2;
    return t;
}

// A stage whose only brick sits in the bottom row, so destroying it wins.
GameCore::Stage OneBrickStage() {
    GameCore::Stage s = EmptyStage(7);
    PutBrick(s, 6, 4, 2, 5);
    return s;
}

class ResultScene : public PlaySceneFixture {
protected:
    void SetUp() override {
        PlaySceneFixture::SetUp();
        // A database of this test's own: records written by one test never meet another's.
        _dataDir = TestFiles::UseFreshTestDataDir("bv_results_");
        SetLogSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) _errors.emplace_back(line);
        });
        // A save that meets a foreign lock fails after 50 ms here, not after the game's 2 s.
        GameCore::Database::SetBusyTimeout(std::chrono::milliseconds(50));
    }
    void TearDown() override {
        PlaySceneFixture::TearDown();
        GameCore::Database::SetBusyTimeout(GameCore::Database::DefaultBusyTimeout);
        SetLogSink(nullptr);
        std::error_code ec;
        std::filesystem::permissions(_dataDir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(_dataDir, ec);
    }

    std::filesystem::path DbFile() const { return _dataDir / "data.db"; }

    // Writes a record before the play scene opens (Core is dropped again afterwards).
    void SeedRecord(Mode mode, int stage, int score, int best, int stars) {
        GameCore::Core& core = GameCore::Core::Instance();
        core.SetGameStages(mode);
        PlayerData r;
        r.GameMode = int32_t(mode);
        r.Stage = stage;
        r.Score = score;
        r.Best = best;
        r.Stars = stars;
        core.InsertPlayerData(r);
        GameCore::Core::ResetInstance();
    }
    // The current mode's record of a stage, read back from the database.
    static std::optional<PlayerData> Record(int stage) {
        auto rows = GameCore::Core::Instance().GetPlayerAllData(std::to_string(stage));
        if (rows.empty()) return std::nullopt;
        EXPECT_EQ(rows.size(), 1u) << "one row per stage";
        return rows.front();
    }

    // Opens a stage mode's stage on the one-brick board with these thresholds and waits until
    // the opening star has filled.
    GameControl& OpenStage(Mode mode, int stageIndex, GameCore::StarScore thresholds) {
        GameControl::OverrideStarScore(thresholds);
        GameControl& gc = OpenPlay(mode, stageIndex, OneBrickStage());
        Frames(75);  // 20 steps of 0.05 s
        EXPECT_EQ(gc.StarScoreCount(), 1);
        return gc;
    }
    // Scores k bricks in one turn (10 + 20 + … + 10k), the last of them the board's only brick,
    // whose destruction wins.
    void ScoreAndWin(GameControl& gc, int k) {
        for (int i = 0; i < k - 1; ++i) gc.UpdateHitScore();
        for (GameObject* o : FindGameObjectsWithTag("brick"))
            if (auto* b = o->GetComponent<BrickControl>()) b->SelfDestruction();
        Frames(8);  // the idle check runs every 0.1 s
        ASSERT_EQ(gc.ActivePanel(), GameControl::PanelType::Stars);
        ASSERT_TRUE(gc.GameStageSuccess());
    }

    static float Clip(int bar) {
        GameObject* o = Find(("ImageStarLevel" + std::to_string(bar + 1)).c_str());
        return o ? o->GetComponent<UI::Image>()->GetMaterial().GetFloat("_ClipUvRight") : -1.f;
    }
    static bool GlowOn(int star) {
        GameObject* o = Find(("ImageStarGlow" + std::to_string(star + 1)).c_str());
        return o && o->GetComponent<UI::Image>()->Enabled();
    }
    static std::string Label(const char* name) {
        GameObject* o = Find(name);
        return o ? o->GetComponent<UI::Text>()->GetText() : std::string("<no ") + name + ">";
    }
    static std::string Text(const char* key) { return GameCore::Core::Instance().Language()[key]; }

    struct Prize {
        int position;   // index into _starPrizePosition
        bool spinning;  // its animation plays (a star new in this result)
    };
    // The prize stars on the panel (their zooming copies, children of them, are left out).
    static std::vector<Prize> Prizes() {
        std::vector<Prize> out;
        for (GameObject* o : FindGameObjectsWithTag("starprize")) {
            if (o->GetTransform().Parent()) continue;
            const Vec3 p = o->GetTransform().Position();
            int at = -1;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(p.x - GameControl::_starPrizePosition[i][0]) < 1e-4f &&
                    std::fabs(p.y - GameControl::_starPrizePosition[i][1]) < 1e-4f)
                    at = i;
            const Animator* anim = o->GetComponent<Animator>();
            out.push_back({at, anim && anim->Enabled() && anim->CurrentState() == "StarSpin"});
        }
        return out;
    }
    // Zooming copies of prize stars (children of a prize star, drawn above every text).
    static int ZoomingCopies() {
        int n = 0;
        for (GameObject* o : FindGameObjectsWithTag("starprize")) {
            if (!o->GetTransform().Parent() || o->IsDestroyQueued()) continue;
            EXPECT_EQ(o->GetComponent<SpriteRenderer>()->SortingOrder(), StarAnimation::ZoomSortingOrder);
            ++n;
        }
        return n;
    }
    // How many of the message's three star images show the earned star.
    static int LitMessageStars() {
        int n = 0;
        for (int i = 1; i <= 3; ++i) {
            GameObject* o = Find(("ImageStarMessage" + std::to_string(i)).c_str());
            if (o && o->GetComponent<UI::Image>()->GetSprite() == Resources::Load<Sprite>("Star")) ++n;
        }
        return n;
    }
    bool Logged(std::string_view part) const {
        for (const std::string& e : _errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path _dataDir;
    std::vector<std::string> _errors;
};

// ==== points and bars ========================================================================

TEST_F(ResultScene, PointsContinueAfterARecallAndTheBarsClipAt60And150And300) {
    GameControl& gc = OpenStage(Mode::OneBall, 0, Thresholds(100, 200));
    EXPECT_TRUE(GlowOn(0));
    EXPECT_LT(Clip(0), 0.001f) << "the opening fill leaves the first bar full";

    for (int i = 0; i < 3; ++i) gc.UpdateHitScore();  // 10 + 20 + 30
    EXPECT_EQ(gc.ScoreStage(), 60);
    EXPECT_NEAR(Clip(1), 0.4f, 1e-5f) << "60 of 100 shown";
    EXPECT_FALSE(GlowOn(1));

    // A recall ends the turn without restarting the step: the next bricks are worth 40 and 50.
    gc.DropStageRow();
    gc.SetBallStored(0);
    gc.DropStageRow();
    gc.UpdateHitScore();
    EXPECT_EQ(gc.HitScore(), 40);
    EXPECT_EQ(gc.ScoreStage(), 100);
    EXPECT_TRUE(GlowOn(1)) << "the second star at the first threshold";
    EXPECT_EQ(gc.StarScoreCount(), 2);
    gc.UpdateHitScore();
    EXPECT_EQ(gc.ScoreStage(), 150);
    EXPECT_NEAR(Clip(2), 0.75f, 1e-5f) << "50 of 200 shown";
    EXPECT_EQ(Label("TextScoreStage"), "150");

    // A normal end of turn restarts the step: 160, 180, 210, 250, then 300 earns the third star.
    gc.SetBallStored(0);
    gc.SetBallReturned(gc.MaxBalls());
    for (int i = 0; i < 4; ++i) gc.UpdateHitScore();
    EXPECT_EQ(gc.ScoreStage(), 250);
    EXPECT_FALSE(GlowOn(2));
    gc.UpdateHitScore();
    EXPECT_EQ(gc.ScoreStage(), 300);
    EXPECT_TRUE(GlowOn(2));
    EXPECT_EQ(gc.StarScoreCount(), 3);
}

TEST_F(ResultScene, AStageWonBeforeTheFirstStarFilledSavesTheStarsCountedSoFar) {
    GameControl::OverrideStarScore(Thresholds(100, 200));
    GameControl& gc = OpenPlay(Mode::OneBall, 0, OneBrickStage());
    Frames(10);
    ScoreAndWin(gc, 1);
    Frames(120);  // the stopped fill gives no star afterwards
    EXPECT_EQ(gc.StarScoreCount(), 0);
    const auto r = Record(1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Stars, 0);
    EXPECT_EQ(r->Score, 10);
    EXPECT_TRUE(Prizes().empty());
}

// ==== first win and replays ==================================================================

TEST_F(ResultScene, FirstWinInsertsTheRecordAndItsStarsSpinInOneAfterAnother) {
    GameControl& gc = OpenStage(Mode::MultiStream, 2, Thresholds(50, 1000));
    ScoreAndWin(gc, 3);  // 60 points: two stars
    const auto r = Record(3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GameMode, int32_t(Mode::MultiStream));
    EXPECT_EQ(r->Score, 60);
    EXPECT_EQ(r->Stars, 2);
    EXPECT_EQ(r->Best, 0);
    ASSERT_TRUE(gc.SavedRecord());
    EXPECT_TRUE(gc.SavedRecord()->saved);
    EXPECT_EQ(gc.SavedRecord()->record.Stars, 2);

    EXPECT_EQ(Label("TextMessage"), Text("message_clear"));
    EXPECT_EQ(Label("TextMessageResult"), "60");
    EXPECT_EQ(LitMessageStars(), 0) << "new stars are shown by the prize stars alone";
    std::vector<Prize> p = Prizes();
    ASSERT_EQ(p.size(), 1u) << "the first prize star spins alone";
    EXPECT_EQ(p[0].position, 0);
    EXPECT_TRUE(p[0].spinning);
    Frames(40);  // past the first spin: its zoom asks for the second
    p = Prizes();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].position, 1);
    EXPECT_EQ(ZoomingCopies(), 1) << "the first star's zoom plays on top of it";
    Frames(120);
    EXPECT_EQ(Prizes().size(), 2u) << "the chain ends with the stars earned";
    EXPECT_EQ(ZoomingCopies(), 0) << "each zoom removes itself";
    EXPECT_NE(PlayReportJson().find(R"("savedRecord":{"score":60,"stars":2,"best":0,"saved":true})"),
              std::string::npos)
        << PlayReportJson();
}

struct Replay {
    const char* name;
    int oldStars, oldScore;  // the record before the replay
    float score1, score2;    // thresholds of the replay
    int bricks;              // bricks destroyed in one turn (10 + 20 + … points)
    int stars, score;        // the record afterwards
    int staticPrizes, spinningPrizes, litImages;
};
// A failing case names itself and its numbers instead of its bytes.
void PrintTo(const Replay& c, std::ostream* os) {
    *os << c.name << ": record " << c.oldStars << " stars " << c.oldScore << " points, thresholds "
        << c.score1 << "/" << c.score2 << ", " << c.bricks << " bricks -> " << c.stars << " stars " << c.score
        << " points";
}

class ResultReplay : public ResultScene, public ::testing::WithParamInterface<Replay> {};

TEST_P(ResultReplay, KeepsTheBestScoreAndTheMostStars) {
    const Replay& c = GetParam();
    SeedRecord(Mode::OneBall, 2, c.oldScore, 0, c.oldStars);
    GameControl& gc = OpenStage(Mode::OneBall, 1, Thresholds(c.score1, c.score2));
    ScoreAndWin(gc, c.bricks);
    const auto r = Record(2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Stars, c.stars);
    EXPECT_EQ(r->Score, c.score);
    EXPECT_EQ(LitMessageStars(), c.litImages);
    Frames(200);  // every spin over
    int still = 0, spun = 0;
    for (const Prize& p : Prizes()) {
        EXPECT_GE(p.position, 0);
        (p.spinning ? spun : still) += 1;
    }
    EXPECT_EQ(still, c.staticPrizes);
    EXPECT_EQ(spun, c.spinningPrizes);
    EXPECT_EQ(int(Prizes().size()), c.staticPrizes + c.spinningPrizes);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ResultReplay,
    ::testing::Values(
        // 2 stars before, 3 now (100 points): two still stars, one spinning in at the third place;
        // the better old score stays.
        Replay{"TwoThenThree", 2, 1000, 50, 50, 4, 3, 1000, 2, 1, 2},
        // 3 stars before, 1 now with a better score: three still stars, the score is raised.
        Replay{"ThreeThenOneBetterScore", 3, 100, 1000, 1000, 5, 3, 150, 3, 0, 1},
        // Neither beaten: the record is left as it was.
        Replay{"NothingBeaten", 1, 500, 1000, 1000, 3, 1, 500, 1, 0, 1}),
    [](const ::testing::TestParamInfo<Replay>& i) { return std::string(i.param.name); });

// ==== the last stage of a set ================================================================

TEST_F(ResultScene, TheLastStageClearedTheFirstTimeOpensTheAllStagesPanelThenContinuesWithStageOne) {
    GameCore::Core::Instance().SetGameStages(Mode::MultiStream);
    const int count = int(GameCore::Core::Instance().Stage().size());
    GameCore::Core::ResetInstance();

    GameControl& gc = OpenStage(Mode::MultiStream, count - 1, Thresholds(1000, 1000));
    ScoreAndWin(gc, 1);
    gc.OnClickStarPanelClose();
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::AllStagesClear);
    EXPECT_TRUE(gc.IsGamePaused());
    EXPECT_EQ(GameCore::Core::Instance().GetLastStagePlayed(), count);
    GameObject* panel = Find("PanelAllStagesClear");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    Frames(1);
    EXPECT_TRUE(FindGameObjectsWithTag("starprize").empty()) << "the message's stars go with it";
    gc.OnClickButtonCloseAllStagesClear();
    EXPECT_EQ(gc.NumStage(), 0);

    // Cleared again in a later game: straight on to stage 1.
    _runtime.reset();
    GameCore::Core::ResetInstance();
    GameControl& again = OpenStage(Mode::MultiStream, count - 1, Thresholds(1000, 1000));
    EXPECT_EQ(again.LastStagePlayed(), count);
    ScoreAndWin(again, 2);
    again.OnClickStarPanelClose();
    EXPECT_EQ(again.ActivePanel(), GameControl::PanelType::None);
    EXPECT_FALSE(again.IsGamePaused());
    EXPECT_EQ(again.NumStage(), 0);
    EXPECT_EQ(GameCore::Core::Instance().PlayStage(), 0);
    EXPECT_EQ(Record(count)->Score, 30) << "the better replay of the last stage is kept";
}

// ==== losing ================================================================================

TEST_F(ResultScene, ALostStageShowsTheFailureAndSavesNothing) {
    GameControl& gc = OpenStage(Mode::OneBall, 0, Thresholds(10, 10));
    for (int i = 0; i < 4; ++i) gc.UpdateHitScore();
    gc.LineEndEnterBrick(nullptr);
    EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::Stars);
    EXPECT_FALSE(gc.GameStageSuccess());
    EXPECT_EQ(Label("TextMessage"), Text("message_fail"));
    EXPECT_EQ(Label("TextMessageResult"), "");
    EXPECT_FALSE(Record(1));
    EXPECT_TRUE(Prizes().empty());
    EXPECT_EQ(PlayReportJson().find("\"savedRecord\":{"), std::string::npos);

    // Retry: the scene is loaded again on the same stage, running and unscored.
    Engine::Ref<GameControl> before(&gc);
    gc.OnClickStarPanelClose();
    Frames(2);
    ASSERT_TRUE(GameControl::instance);
    GameControl& retry = *GameControl::instance;
    EXPECT_FALSE(before) << "the old controller went with its scene (its memory may be reused)";
    EXPECT_EQ(retry.NumStage(), 0);
    EXPECT_EQ(retry.ActivePanel(), GameControl::PanelType::None);
    EXPECT_FALSE(retry.IsGamePaused());
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_EQ(retry.ScoreStage(), 0);
}

// ==== the endless best =======================================================================

struct Endless {
    const char* name;
    std::optional<std::pair<int, int>> before;  // (Score, Best) of the endless row
    int rows;                                   // rows survived in this game
    int score, best;                            // the row afterwards
};
void PrintTo(const Endless& c, std::ostream* os) {
    *os << c.name << ": before ";
    if (c.before)
        *os << c.before->first << "/" << c.before->second;
    else
        *os << "none";
    *os << ", " << c.rows << " rows -> " << c.score << "/" << c.best;
}

class EndlessResult : public ResultScene, public ::testing::WithParamInterface<Endless> {};

TEST_P(EndlessResult, TheRowKeepsTheFirstGameAndTheBestRows) {
    const Endless& c = GetParam();
    if (c.before) SeedRecord(Mode::OneStream, 0, c.before->first, c.before->second, 0);
    GameControl& gc = OpenPlay(Mode::OneStream);
    for (int i = 0; i < c.rows; ++i) gc.DrawNextRow();
    ASSERT_EQ(gc.RandomRowCounter(), c.rows);
    gc.LineEndEnterBrick(nullptr);
    EXPECT_EQ(Label("TextMessage"), Text("message_result"));
    EXPECT_EQ(Label("TextMessageResult"), std::to_string(c.rows));
    EXPECT_EQ(Label("TextMessageBest"), Text("text_best") + " " + std::to_string(c.best));
    const auto r = Record(0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Score, c.score);
    EXPECT_EQ(r->Best, c.best);
    EXPECT_EQ(r->Stars, 0);
    EXPECT_EQ(GameCore::Core::Instance().GetPlayerAllData().size(), 1u) << "one endless row";

    // Again: a new endless game that starts from row 0 and shows the best.
    gc.OnClickStarPanelClose();
    Frames(2);
    ASSERT_TRUE(GameControl::instance);
    EXPECT_EQ(GameControl::instance->RandomRowCounter(), 0);
    EXPECT_EQ(GameControl::instance->ActivePanel(), GameControl::PanelType::None);
    EXPECT_EQ(Label("TextBestScore"), "Best " + std::to_string(c.best)) << "the best, labelled";
}

INSTANTIATE_TEST_SUITE_P(Records, EndlessResult,
                         ::testing::Values(Endless{"FirstGame", std::nullopt, 23, 23, 23},
                                           Endless{"BelowTheBest", std::pair{30, 80}, 57, 30, 80},
                                           Endless{"NewBest", std::pair{30, 80}, 91, 30, 91}),
                         [](const ::testing::TestParamInfo<Endless>& i) {
                             return std::string(i.param.name);
                         });

// ==== saves the database refuses ============================================================

// Another program holding an exclusive lock on the database file until Release().
class ForeignLock {
public:
    explicit ForeignLock(const std::filesystem::path& file) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            char ok = 0;
            if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK)
                ok = 1;
            (void)!::write(ready[1], &ok, 1);
            char c;
            (void)!::read(release[0], &c, 1);
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        _release = release[1];
        char ok = 0;
        _held = ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
    }
    ~ForeignLock() { Release(); }
    bool Held() const { return _held; }
    void Release() {
        if (_pid <= 0) return;
        (void)!::write(_release, "x", 1);
        ::close(_release);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    int _release = -1;
    bool _held = false;
};

TEST_F(ResultScene, ASaveRefusedByALockShowsTheResultKeepsTheRecordAndIsTriedAgain) {
    SeedRecord(Mode::OneBall, 1, 40, 0, 1);
    GameControl& gc = OpenStage(Mode::OneBall, 0, Thresholds(50, 1000));
    {
        ForeignLock lock(DbFile());
        ASSERT_TRUE(lock.Held());
        ScoreAndWin(gc, 3);  // 60 points, two stars: better than the record
        EXPECT_EQ(Label("TextMessage"), Text("message_clear"));
        EXPECT_EQ(Label("TextMessageResult"), "60");
        EXPECT_TRUE(Logged("was not saved")) << "a clear line names the refused result";
        EXPECT_EQ(GameControl::UnsavedResultCount(), 1);
        ASSERT_TRUE(gc.SavedRecord());
        EXPECT_FALSE(gc.SavedRecord()->saved);
        EXPECT_NE(PlayReportJson().find(R"("saved":false)"), std::string::npos);
        Frames(60);  // the message keeps running: its prize stars still spin in
        EXPECT_EQ(Prizes().size(), 2u);
        lock.Release();
    }
    const auto untouched = Record(1);
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->Score, 40);
    EXPECT_EQ(untouched->Stars, 1);

    // The next save (stage 2 won) writes the kept result too.
    gc.OnClickStarPanelClose();
    ASSERT_EQ(gc.NumStage(), 1);
    EXPECT_FALSE(gc.SavedRecord()) << "the next stage has no result yet";
    Frames(75);
    ScoreAndWin(gc, 1);
    EXPECT_EQ(GameControl::UnsavedResultCount(), 0);
    EXPECT_TRUE(gc.SavedRecord()->saved);
    EXPECT_EQ(Record(1)->Score, 60);
    EXPECT_EQ(Record(1)->Stars, 2);
    EXPECT_EQ(Record(2)->Score, 10);
}

// A won stage writes two records, its result and the end of its game in progress, in one
// transaction: whichever of the two the database refuses, neither lands, so a kill between them
// can never leave the stage with no game to resume and no result.
struct Refusal {
    const char* name;
    const char* trigger;  // makes the database refuse one of the two writes
};

class ResultTogether : public ResultScene, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ResultTogether, AWinsResultAndTheEndOfItsGameInProgressLandTogetherOrNotAtAll) {
    GameControl& gc = OpenStage(Mode::OneBall, 0, Thresholds(50, 1000));
    ASSERT_TRUE(GameCore::Core::Instance().ReadSavedGame(Mode::OneBall)) << "the turn start is saved";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, GetParam().trigger, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    ScoreAndWin(gc, 3);
    EXPECT_TRUE(Logged("was not saved"));
    EXPECT_FALSE(gc.SavedRecord()->saved);
    EXPECT_FALSE(Record(1)) << "the result landed without the end of its game in progress";
    EXPECT_TRUE(GameCore::Core::Instance().ReadSavedGame(Mode::OneBall))
        << "the game in progress ended without its result";
}

INSTANTIATE_TEST_SUITE_P(Writes, ResultTogether,
                         ::testing::Values(Refusal{"ResultRefused",
                                                   "create trigger refuse before insert on PlayerData "
                                                   "begin select raise(abort, 'refused'); end"},
                                           Refusal{"EndRefused",
                                                   "create trigger refuse before delete on SavedGame "
                                                   "begin select raise(abort, 'refused'); end"}),
                         [](const ::testing::TestParamInfo<Refusal>& i) {
                             return std::string(i.param.name);
                         });

// Runs body in a child process without root's right to write any file, so that file and folder
// permissions bite; the child's failures fail the test.
template <class Body>
void AsUnprivileged(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child stopped abnormally";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's failures above (3: could not drop root)";
}

struct ReadOnly {
    const char* name;
    bool folder;  // the folder read-only (no journal can be made), else the file
};

class ResultReadOnly : public ResultScene, public ::testing::WithParamInterface<ReadOnly> {};

TEST_P(ResultReadOnly, ASaveToAReadOnlyDatabaseIsLoggedAndTheRecordStays) {
    SeedRecord(Mode::OneBall, 1, 40, 0, 1);
    namespace fs = std::filesystem;
    // The file read-only, or the folder (no journal can be made there) with the file writable.
    fs::permissions(DbFile(), GetParam().folder
                                  ? fs::perms::owner_all | fs::perms::others_read | fs::perms::others_write
                                  : fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(_dataDir, GetParam().folder ? fs::perms::owner_read | fs::perms::owner_exec |
                                                      fs::perms::others_read | fs::perms::others_exec
                                                : fs::perms::owner_all | fs::perms::others_all);
    AsUnprivileged([&] {
        GameControl& gc = OpenStage(Mode::OneBall, 0, Thresholds(50, 1000));
        ScoreAndWin(gc, 3);
        EXPECT_EQ(Label("TextMessageResult"), "60");
        EXPECT_TRUE(Logged("was not saved"));
        EXPECT_FALSE(gc.SavedRecord()->saved);
        EXPECT_EQ(Record(1)->Score, 40);
        EXPECT_EQ(Record(1)->Stars, 1);
        gc.OnClickStarPanelClose();  // play goes on
        EXPECT_EQ(gc.NumStage(), 1);
        EXPECT_EQ(gc.ActivePanel(), GameControl::PanelType::None);
        _runtime.reset();
        GameCore::Core::ResetInstance();
    });
}

INSTANTIATE_TEST_SUITE_P(Faults, ResultReadOnly,
                         ::testing::Values(ReadOnly{"File", false}, ReadOnly{"Folder", true}),
                         [](const ::testing::TestParamInfo<ReadOnly>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
