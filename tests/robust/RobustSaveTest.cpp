// The save: damaged files are set aside (never deleted) and a fresh save started; the data
// folder is a plain path; a write that fails is told and the next one tries again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "GameCore/DataError.h"
#include "RobustTestUtil.h"

using namespace GameCore;
using namespace Robust;

namespace {

// The damaged copies beside the save (their "-wal"/"-shm"/"-journal" companions left out).
std::vector<fs::path> SetAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with("data.db.damaged-") && !companion) found.push_back(e.path());
    }
    return found;
}

// What a second copy of the game meets: a child process opens the file afresh and asks for the
// same lock. 1 when it is refused (held elsewhere), 0 when the child got it.
int LockedElsewhere(const fs::path& file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) ::_exit(2);
        ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno == EWOULDBLOCK ? 1 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Overwrites `count` bytes at `offset` of a file with 0x5A.
void Scribble(const fs::path& file, std::streamoff offset, size_t count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(std::string(count, 'Z').data(), static_cast<std::streamsize>(count));
}

}  // namespace

using RobustSave = SaveFixture;

TEST_F(RobustSave, ADamagedSaveIsSetAsideAndAFreshOneStarted) {
    // A save with progress on many pages, then damaged in two ways.
    {
        Core& core = Core::Instance();
        core.SetGameStages(GameModeType::OneBall);
        for (int i = 1; i <= 400; ++i) {
            PlayerData row;
            row.GameMode = 0;
            row.Stage = i;
            row.Score = i * 1000;
            core.InsertPlayerData(row);
        }
        Core::ResetInstance();
    }
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"not a database", [](const fs::path& f) { WriteText(f, "this is not a database at all"); }},
        // The header of the last page (a leaf of the results): the file still opens and reads.
        {"page damage only a check sees",
         [](const fs::path& f) { Scribble(f, std::streamoff(fs::file_size(f)) - 4096, 12); }},
    };
    const std::string original = ReadText(Save());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Save(), original);
        c.damage(Save());
        const std::string damaged = ReadText(Save());
        for (const fs::path& old : SetAside(DataDir())) fs::remove(old);

        Core& core = Core::Instance();
        // The damaged file is kept, whole, under a dated name beside the save.
        auto aside = SetAside(DataDir());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadText(aside[0]), damaged);
        EXPECT_EQ(core.DamagedSavePath(), aside[0]);
        // A fresh save works, and the player is told once.
        EXPECT_TRUE(core.GetSound());
        EXPECT_EQ(core.GetPlayerAllData().size(), 0u);
        EXPECT_EQ(core.TakeStartNotice(), core.Language()["save_damaged"]);
        EXPECT_EQ(core.TakeStartNotice(), "");
        Core::ResetInstance();
    }
    // A sound save is left alone.
    Core::Instance();
    EXPECT_EQ(Core::Instance().TakeStartNotice(), "");
    EXPECT_EQ(SetAside(DataDir()).size(), 1u);
}

TEST_F(RobustSave, ADamagedSaveGoesAsideWithItsLogUntouched) {
    {
        Core& core = Core::Instance();
        core.SetGameStages(GameModeType::OneBall);
        for (int i = 1; i <= 400; ++i) {
            PlayerData row;
            row.Stage = i;
            core.InsertPlayerData(row);
        }
        Core::ResetInstance();
    }
    // A game killed with commits still in its log: the log holds the newer Config page.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Save().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; "
                           "update Config set Sound = 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(other);
    const fs::path log = Save().string() + "-wal";
    ASSERT_GT(fs::file_size(log), 0u);
    // The last page of the results damaged in data.db itself, where the log does not cover it.
    Scribble(Save(), std::streamoff(fs::file_size(Save())) - 4096, 12);
    const std::string damaged = ReadText(Save()), damagedLog = ReadText(log);

    Core& core = Core::Instance();
    ASSERT_FALSE(core.DamagedSavePath().empty());
    const std::string aside = core.DamagedSavePath().string();
    // Set aside as it stood: no last checkpoint folded the log into the damaged file.
    EXPECT_TRUE(ReadText(aside) == damaged) << "the damaged file was changed on its way aside";
    ASSERT_TRUE(fs::exists(aside + "-wal"));
    EXPECT_TRUE(ReadText(aside + "-wal") == damagedLog) << "its log was changed";
    // The fresh save starts with none of it.
    EXPECT_TRUE(core.GetSound());
    EXPECT_EQ(core.GetPlayerAllData().size(), 0u);
}

// The one-copy lock is on data.db itself, so no file beside it can be deleted to get round it;
// and when a damaged save is moved aside, the lock moves to the fresh one.
TEST_F(RobustSave, TheSaveItselfIsLockedAlsoAfterADamagedOneWasMovedAside) {
    Core::Instance();
    fs::remove(Save().string() + ".lock");
    EXPECT_EQ(LockedElsewhere(Save()), 1) << "a second copy could open the save";
    Core::ResetInstance();
    EXPECT_EQ(LockedElsewhere(Save()), 0) << "the lock outlived its copy";

    WriteText(Save(), "this is not a database at all");
    Core& core = Core::Instance();
    ASSERT_FALSE(core.DamagedSavePath().empty());
    EXPECT_EQ(LockedElsewhere(Save()), 1) << "the fresh save is open to a second copy";
    EXPECT_EQ(LockedElsewhere(core.DamagedSavePath()), 0) << "the damaged file is still held";
}

TEST_F(RobustSave, TheDataFolderIsAPlainPathNeverAUri) {
    const fs::path cwd = fs::current_path();
    fs::current_path(_tmp.Path());
    for (const char* folder : {"file:saves?mode=memory", "file:saves"}) {
        SCOPED_TRACE(folder);
        ScopedEnv data("BRICKVOLLEY_DATA_DIR", folder);
        Core::ResetInstance();
        Core::Instance().SetSound(false);
        Core::ResetInstance();
        // The save is a real file in a folder of exactly that name, and it kept the value.
        EXPECT_TRUE(fs::is_regular_file(_tmp.Path() / folder / "data.db"));
        EXPECT_FALSE(Core::Instance().GetSound());
    }
    Core::ResetInstance();
    fs::current_path(cwd);
}

TEST_F(RobustSave, AFailedWriteIsToldAndTheNextWriteTriesAgain) {
    Core& core = Core::Instance();
    core.SetGameStages(GameModeType::OneBall);
    std::vector<std::string> told;
    Core::SetWriteFailedHandler([&](const std::string& line) { told.push_back(line); });

    // Another connection holds the write lock past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Save().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(core.SetSound(false), 0);
    EXPECT_TRUE(core.LastWriteFailed());
    PlayerData row;
    row.Stage = 1;
    row.Score = 50;
    EXPECT_EQ(core.InsertPlayerData(row), 0);
    EXPECT_FALSE(core.SetLastStagePlayed(3));
    ASSERT_EQ(told.size(), 3u);
    EXPECT_NE(told[0].find("the sound setting was not saved"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("locked"), std::string::npos) << told[0];
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // What the disk holds is what the screen must show; the next write goes through.
    EXPECT_TRUE(core.GetSound());
    EXPECT_EQ(core.GetPlayerAllData().size(), 0u);
    EXPECT_EQ(core.SetSound(false), 1);
    EXPECT_FALSE(core.LastWriteFailed());
    EXPECT_FALSE(core.GetSound());
    EXPECT_EQ(core.InsertPlayerData(row), 1);
    EXPECT_TRUE(core.SetLastStagePlayed(3));
    EXPECT_EQ(core.GetLastStagePlayed(), 3);
    EXPECT_EQ(told.size(), 3u);
}

TEST_F(RobustSave, TheDeviceLanguageNeedsATable) {
    Package("languages", "<languages><language name=\"espanol\"><a>b</a></language></languages>");
    std::string message = ErrorOf([] { Core::Instance(); });
    EXPECT_NE(message.find("Data/languages"), std::string::npos) << message;
    EXPECT_NE(message.find("\"english\""), std::string::npos) << message;
    EXPECT_FALSE(Core::HasInstance());
    // The lock of the failed start is gone with it: the next start works.
    fs::copy_file(fs::path(BV_PACKAGED_RESOURCES) / "Data" / "languages",
                  _tmp.Path() / "resources" / "Data" / "languages", fs::copy_options::overwrite_existing);
    EXPECT_NO_THROW(Core::Instance());
}
