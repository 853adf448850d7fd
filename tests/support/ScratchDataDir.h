// ScratchDataDir.h — points the game's player database at a throw-away folder of this process,
// <temp>/<prefix><pid>, made on the first call and removed when the program ends, so that tests and
// benchmarks that start the real play scene never touch the developer's own save. Header only: the
// benchmarks use it as well as the tests.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace ScratchData {

// Sets BRICKVOLLEY_DATA_DIR to the folder; one prefix per program (the first call names it).
inline void UseScratchDataDir(const std::string& prefix) {
    struct DataDir {
        std::filesystem::path path;
        explicit DataDir(const std::string& prefix)
            : path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
            std::filesystem::create_directories(path);
        }
        ~DataDir() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const DataDir dataDir(prefix);
    ::setenv("BRICKVOLLEY_DATA_DIR", dataDir.path.c_str(), 1);
}

}  // namespace ScratchData
