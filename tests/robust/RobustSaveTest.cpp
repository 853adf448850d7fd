// The save: damaged files are set aside (never deleted) and a fresh save started; the data
// folder is a plain path; a write that fails is told and the next one tries again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "GameCore/DataError.h"
#include "RobustTestUtil.h"

using namespace GameCore;
using namespace Robust;

namespace {

// The damaged copies beside the save.
std::vector<fs::path> SetAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename().string().starts_with("data.db.damaged-")) found.push_back(e.path());
    }
    return found;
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
