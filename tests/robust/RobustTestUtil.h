// RobustTestUtil.h — helpers of the robustness tests: a temporary folder, environment overrides,
// and a fixture that gives Core a copy of the packaged resources and a data folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Robust {

namespace fs = std::filesystem;

// A fresh temporary folder, removed with everything in it at the end of the scope.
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

void WriteText(const fs::path& file, std::string_view text);
std::string ReadText(const fs::path& file);

// The message of what f throws (as std::exception), or "" when it does not throw.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Fixture: the build's packaged Data/ files in a resource folder of the test, an empty data
// folder, English; Core is reset before and after.
class SaveFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    fs::path DataDir() const { return _tmp.Path() / "data"; }
    fs::path Save() const { return DataDir() / "data.db"; }
    // Replaces one packaged file with the encryption of plain.
    void Package(const std::string& name, std::string_view plain);

    TempDir _tmp;
    std::optional<ScopedEnv> _dataEnv, _lang;
};

}  // namespace Robust
