// RobustTestUtil.h — helpers of the robustness tests: the shared temporary folder, environment
// overrides and file helpers (TestFiles.h), and a fixture that gives Core a copy of the packaged resources
// and a data folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "TestFiles.h"

namespace Robust {

namespace fs = std::filesystem;

using TestFiles::ReadText;
using TestFiles::ScopedEnv;
using TestFiles::TempDir;
using TestFiles::WriteText;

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
