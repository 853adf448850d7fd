// TestFiles.h — file and environment helpers the tests share: a temporary folder removed with
// everything in it at the end of the scope (read-only parts included), a scoped environment
// variable, a fresh save folder per test, and whole-file reads and writes that make the parent folders as
// needed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TestFiles {

namespace fs = std::filesystem;

// A fresh temporary folder named prefix + six random characters, removed (with everything in
// it) at the end of the scope.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "bvtest");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// Sets or (nullopt) unsets an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

// Points BRICKVOLLEY_DATA_DIR at <temp>/<prefix><pid>_<the running test's name>, made fresh and
// empty, and returns it: the test's own save, never another test's nor the developer's. The
// caller removes it.
fs::path UseFreshTestDataDir(std::string_view prefix);

void WriteText(const fs::path& file, std::string_view text);
void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes);
std::string ReadText(const fs::path& file);

}  // namespace TestFiles
