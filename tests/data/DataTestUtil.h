// DataTestUtil.h — shared helpers of the data-core tests: temporary folders, environment
// overrides, child processes (posix_spawn, no shell), and a fixture that builds a small packaged
// resource folder with the real encryption and points Core at it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameCore/Core.h"

namespace CoreTest {

namespace fs = std::filesystem;

// A fresh temporary folder, removed (with everything in it) at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// Sets or (nullopt) unsets an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();

private:
    const char* _name;
    std::optional<std::string> _old;
};

// What a child process printed and how it ended.
struct ProcessResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs a program with arguments (no shell) and collects its output.
ProcessResult RunProcess(const std::vector<std::string>& argv);

void WriteText(const fs::path& file, std::string_view text);
void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes);
std::string ReadText(const fs::path& file);

// One stage record "id,1,I,H,W,R,..." for a W x R stage from three row-major grids of values.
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
