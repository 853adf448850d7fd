// bv_data_bench: constructing Core cold at full size — 100 OneBall and 40 MultiStream stages of
// 12 x 30, the real language file, thresholds for all 140 stages, and a database created from
// nothing — plus the pieces of that cost. Goal: the whole construction under 10 ms on one core.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameCore/Core.h"
#include "GameCore/StageSet.h"
#include "platform/Paths.h"
#include "platform/Random.h"

namespace fs = std::filesystem;
using namespace GameCore;

namespace {

// Each stage is a header followed by three layers of 12 * 30 = 360 numbers: bricks, items, hits.
// Stages are joined by '@' with none before the first, and the same seed gives the same text.
std::string StageSetText(int stages, uint64_t seed) {
    Engine::Random r(seed);
    std::string text;
    for (int s = 1; s <= stages; ++s) {
        if (s > 1) text += '@';
        text += std::to_string(s) + ",1,63,80,12,30,";
        std::string bricks, items, hits;
        for (int cell = 0; cell < 12 * 30; ++cell) {
            // The cell's kind decides which further draws are made, so changing a condition or a
            // range here shifts the random values of the cells after it.
            const bool brick = r.Range(0, 3) != 0;
            bricks += std::to_string(brick ? r.Range(1, 63) : 0) + ',';
            // Items go only into cells without a brick. A draw of 1 gives 62 + 1 = 63 here and 79
            // + 1 = 80 in the hits layer, the same 63 and 80 that stand in the stage header.
            items += std::to_string(!brick && r.Range(0, 4) == 0 ? 62 + r.Range(1, 18) : 0) + ',';
            hits += std::to_string(brick ? 79 + r.Range(1, 300) : 0) + ',';
        }
        text += bricks + items + hits;
    }
    return text;
}

std::string ScoreText() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scores>\n";
    // The names and counts must match the stage sets that Fixture writes. Thresholds rise by 10 a
    // stage: stage 1 gets 410 and 310, stage 100 gets 1400 and 1300.
    for (auto [mode, count] : {std::pair<const char*, int>{"c1b", 100}, {"mt", 40}}) {
        xml += std::string("  <mode name=\"") + mode + "\">\n";
        for (int s = 1; s <= count; ++s) {
            xml += "    <stage name=\"" + std::to_string(s) + "\">\n      <score_1>" +
                   std::to_string(400 + 10 * s) + "</score_1>\n      <score_2>" +
                   std::to_string(300 + 10 * s) + "</score_2>\n    </stage>\n";
        }
        xml += "  </mode>\n";
    }
    return xml + "</scores>\n";
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    // An ofstream does not create missing folders, so the parents are made first.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A resource folder and a data folder in /tmp, built once for the whole run.
struct Fixture {
    fs::path root;
    // These initializers run before the constructor body, which encrypts both texts. The plain
    // text is kept for the parse and decrypt benchmarks.
    std::string oneBall = StageSetText(100, 1), multiStream = StageSetText(40, 2);
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "bvbenchXXXXXX").string();
        // mkdtemp replaces the X's in place, which is why it gets the string's own writable
        // buffer.
        root = mkdtemp(pattern.data());
        WriteBytes(root / "resources/Data/c1b", Core::EncryptStringToBytes_Aes(oneBall));
        WriteBytes(root / "resources/Data/mt", Core::EncryptStringToBytes_Aes(multiStream));
        std::ifstream languages(BV_LANGUAGES_XML, std::ios::binary);
        std::string xml((std::istreambuf_iterator<char>(languages)), std::istreambuf_iterator<char>());
        WriteBytes(root / "resources/Data/languages", Core::EncryptStringToBytes_Aes(xml));
        WriteBytes(root / "resources/Data/score", Core::EncryptStringToBytes_Aes(ScoreText()));
        // The resource root and both variables are set before any benchmark builds Core, so
        // construction works on this fixture and not on the user's own data or language.
        Engine::SetResourceRoot(root / "resources");
        setenv("BRICKVOLLEY_DATA_DIR", (root / "data").c_str(), 1);
        setenv("LANGUAGE", "es_ES", 1);
    }
    // Core is dropped before the folder that holds its data is deleted. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    ~Fixture() {
        Core::ResetInstance();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Built on the first call and destroyed at program exit; each benchmark calls this before it
// touches Core.
Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_CoreConstructionCold(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        // The old instance goes first and its data folder after it, both off the clock, so that
        // only a construction from nothing is timed.
        Core::ResetInstance();
        fs::remove_all(f.root / "data");
        state.ResumeTiming();
        benchmark::DoNotOptimize(&Core::Instance());
    }
    state.counters["stages"] = double(Core::Instance().StagesOf(GameModeType::OneBall).size() +
                                      Core::Instance().StagesOf(GameModeType::MultiStream).size());
}
BENCHMARK(BM_CoreConstructionCold)->Unit(benchmark::kMillisecond);

void BM_CoreConstructionExistingDatabase(benchmark::State& state) {
    Shared();
    Core::ResetInstance();
    // This untimed construction makes sure the database exists. The loop then resets Core but
    // leaves the data folder, which is the difference from the cold case.
    Core::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        Core::ResetInstance();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&Core::Instance());
    }
}
BENCHMARK(BM_CoreConstructionExistingDatabase)->Unit(benchmark::kMillisecond);

void BM_ParseStageSets(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseStageSet(f.oneBall, "c1b"));
        benchmark::DoNotOptimize(ParseStageSet(f.multiStream, "mt"));
    }
    // One iteration parses both sets, so the byte rate counts the two texts together.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.oneBall.size() + f.multiStream.size()));
}
BENCHMARK(BM_ParseStageSets)->Unit(benchmark::kMillisecond);

void BM_DecryptStageSets(benchmark::State& state) {
    Fixture& f = Shared();
    Core::ResetInstance();
    // Encryption is static but decryption is called on an instance, so Core is built before the
    // loop and its cost stays out of the timing.
    Core& core = Core::Instance();
    auto a = Core::EncryptStringToBytes_Aes(f.oneBall), b = Core::EncryptStringToBytes_Aes(f.multiStream);
    for (auto _ : state) {
        benchmark::DoNotOptimize(core.DecryptStringFromBytes_Aes(a));
        benchmark::DoNotOptimize(core.DecryptStringFromBytes_Aes(b));
    }
    // The rate is measured in encrypted bytes, not in the length of the resulting text.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size() + b.size()));
}
BENCHMARK(BM_DecryptStageSets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
