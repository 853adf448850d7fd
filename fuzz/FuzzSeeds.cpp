// fuzz_seeds SOURCE_ROOT CORPUS_ROOT — writes each fuzzer's seed corpus from the authored data:
// the tile maps (converter), their stage-set text (stage-set reader), the texts and thresholds
// (texts), and the end-to-end input scripts (script parser).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameCore/Core.h"

namespace fs = std::filesystem;

namespace {

// Prefixes the file name with its parent folder's name, because both stage sets go into one
// converter folder: OneBall/01.tmx becomes OneBall_01.tmx and cannot replace MultiStream_01.tmx. A
// rerun overwrites the earlier copies.
void Copy(const fs::path& from, const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(from, folder / (from.parent_path().filename().string() + "_" + from.filename().string()),
                  fs::copy_options::overwrite_existing);
}

// Binary mode keeps the newlines as they are in text, so the seed holds the exact bytes given.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: fuzz_seeds SOURCE_ROOT CORPUS_ROOT\n", stderr);
        return 2;
    }
    const fs::path src = argv[1], corpus = argv[2];
    try {
        for (const char* set : {"OneBall", "MultiStream"}) {
            const fs::path maps = src / "data" / "stages" / set;
            for (const auto& e : fs::directory_iterator(maps)) {
                if (e.path().extension() == ".tmx") Copy(e.path(), corpus / "converter");
            }
            const fs::path packed = corpus / (std::string(set) + ".packed");
            // EncryptStages writes its output to packed and returns the stage-set text, the form
            // ParseStageSet reads; only that text becomes a seed, so packed is removed next.
            Write(corpus / "stageset" / set, GameCore::Core::EncryptStages(maps, packed));
            fs::remove(packed);
        }
        Copy(src / "data" / "languages.xml", corpus / "texts");
        Copy(src / "data" / "score.xml", corpus / "texts");
        for (const auto& e : fs::directory_iterator(src / "tests" / "e2e" / "scripts")) {
            // Subfolders are skipped, since copy_file throws on a directory and that would end the
            // run.
            if (e.is_regular_file()) Copy(e.path(), corpus / "script");
        }
    } catch (const std::exception& e) {
        // Seeds written before the exception stay in the corpus; exit code 1 tells this from the
        // usage error's 2.
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
