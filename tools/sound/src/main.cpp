// bv_soundgen: renders every clip of the game into <out>/Audio and <out>/Sfx, reads each file back
// and checks it (no click at either end, peak below the ceiling, loudness on target, not too long),
// printing one line per clip. Exits non-zero with the reasons when any clip fails.
//
//   bv_soundgen [--out <dir>] [--index-header <file>]
//
// --index-header writes the game's GameCore/SoundIndex.h from the clip table (only when its text
// changed, so an unchanged table rebuilds nothing). Either way the table itself is checked first.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "Analysis.h"
#include "Clips.h"
#include "Wav.h"

namespace fs = std::filesystem;
using namespace SoundGen;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: bv_soundgen [--out <dir>] [--index-header <file>]\n");
    return 2;
}

// Removes .wav files that the table no longer produces: the game loads every clip of a folder in
// name order, so a leftover file would shift the sound indices.
bool RemoveStale(const fs::path& out, const std::set<std::string>& wanted, std::vector<std::string>& errors) {
    std::set<std::string> folders;
    for (const auto& f : wanted) folders.insert(fs::path(f).parent_path().string());
    for (const auto& folder : folders) {
        std::error_code ec;
        fs::create_directories(out / folder, ec);
        if (ec) {
            errors.push_back("cannot create " + (out / folder).string() + ": " + ec.message());
            return false;
        }
        for (const auto& entry : fs::directory_iterator(out / folder)) {
            const std::string rel = (fs::path(folder) / entry.path().filename()).generic_string();
            if (entry.path().extension() == ".wav" && !wanted.count(rel)) fs::remove(entry.path(), ec);
        }
    }
    return true;
}

// Writes text to path unless the file already holds exactly that.
bool WriteIfChanged(const fs::path& path, const std::string& text, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.is_open() && old == text) return true;
    in.close();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o << text;
    if (!o.flush()) {
        errors.push_back("cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out, indexHeader;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--index-header") == 0 && i + 1 < argc) {
            indexHeader = argv[++i];
        } else {
            return Usage();
        }
    }
    if (out.empty() && indexHeader.empty()) return Usage();

    std::vector<std::string> errors = TableProblems();
    std::set<std::string> produced;
    for (const auto& clip : AllClips()) produced.insert(clip.file);
    if (errors.empty() && !indexHeader.empty()) WriteIfChanged(indexHeader, SoundIndexHeader(), errors);

    if (errors.empty() && !out.empty() && RemoveStale(out, produced, errors)) {
        std::printf("%-26s %8s %10s %10s %10s %7s\n", "clip", "seconds", "peak dBFS", "rms dBFS", "loud dB",
                    "target");
        for (const auto& clip : AllClips()) {
            const fs::path path = out / clip.file;
            std::string error;
            if (!WriteWavFile(path, Quantise(RenderFinished(clip)), kSampleRate, error)) {
                errors.push_back(clip.file + ": " + error);
                continue;
            }
            // Judge what actually shipped: the file as a player would decode it.
            const auto decoded = ReadWavFile(path, error);
            if (!decoded || decoded->sampleRate != kSampleRate) {
                errors.push_back(clip.file + ": " + (decoded ? "wrong sample rate on read-back" : error));
                continue;
            }
            const Levels levels = Measure(Dequantise(decoded->samples));
            const auto problems = Problems(clip, levels);
            std::printf("%-26s %8.3f %10.2f %10.2f %10.2f %7.1f %s\n", clip.file.c_str(), levels.seconds,
                        levels.peakDb, levels.rmsDb, levels.loudnessDb, LoudnessTarget(clip.kind),
                        problems.empty() ? "ok" : "FAIL");
            for (const auto& p : problems) errors.push_back(clip.file + " " + p);
        }
    }

    for (const auto& e : errors) std::fprintf(stderr, "bv_soundgen: error: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
