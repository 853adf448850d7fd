// DataTestUtil.h — helpers of the data-core tests: the shared temporary folders, environment
// overrides and file helpers (TestFiles.h), child processes (posix_spawn, no shell), and a fixture
// that builds a small packaged resource folder with the real encryption and points Core at it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "TestFiles.h"

namespace CoreTest {

namespace fs = std::filesystem;

using TestFiles::ReadText;
using TestFiles::ScopedEnv;
using TestFiles::TempDir;
using TestFiles::WriteBytes;
using TestFiles::WriteText;

// What a child process printed and how it ended.
struct ProcessResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs a program with arguments (no shell) and collects its output.
ProcessResult RunProcess(const std::vector<std::string>& argv);

// One stage record "id,B,I,H,W,R,..." for a W x R stage from three row-major grids of values;
// each grid is the values given, then empty cells (0) up to W x R.
std::string Record(int id, int b, int i, int h, int w, int r, const std::vector<int>& bricks,
                   const std::vector<int>& items, const std::vector<int>& hits);

// The language XML with one table per name, each holding every required key ("<name>:<key>").
std::string LanguagesXml(const std::vector<std::string>& names);

// Threshold XML for `stages` stages of each set.
std::string ScoresXml(int oneBallStages, int multiStreamStages);

// Fixture: a resource folder with c1b (5 stages), mt (3 stages), languages and score, encrypted
// with the build key; a data folder; LANGUAGE=en. Core is reset before and after each test.
class CoreFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Replaces one packaged file with the encryption of `plain`.
    void Package(const std::string& name, std::string_view plain);
    fs::path Resources() const { return _tmp.Path() / "resources"; }
    fs::path DataDir() const { return _tmp.Path() / "data"; }

    TempDir _tmp;
    std::optional<ScopedEnv> _dataEnv, _langEnv, _lcAll, _lcMessages, _lang;
};

}  // namespace CoreTest
