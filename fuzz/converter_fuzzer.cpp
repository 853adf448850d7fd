// Fuzzes the map converter: one tile map in a folder of its own is converted, or refused with a
// DataError; a refused map leaves the destination as it was and no temporary file behind.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameCore/Core.h"
#include "GameCore/DataError.h"
#include "GameCore/StageSet.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path root;
    Folder() {
        Engine::SetLogSink([](Engine::LogLevel, std::string_view) {});  // warnings about tile sets
        root = fs::temp_directory_path() / ("bv_converter_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(root / "maps");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    const fs::path map = folder.root / "maps" / "01.tmx";
    const fs::path out = folder.root / "set";
    std::FILE* f = std::fopen(map.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    std::error_code ec;
    fs::remove(out, ec);
    try {
        std::string text = GameCore::Core::EncryptStages(folder.root / "maps", out);
        // What was written reads back as the game will read it.
        GameCore::ParseStageSet(text, "fuzz");
        if (!fs::exists(out)) std::abort();
    } catch (const GameCore::DataError&) {
        if (fs::exists(out)) std::abort();  // a refused map writes nothing
    }
    for (const auto& entry : fs::directory_iterator(folder.root))  // no temporary left beside it
        if (entry.path().filename().string().rfind("set.partial", 0) == 0) std::abort();
    return 0;
}
