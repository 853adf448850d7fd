// The stage-design tool: its maps are the editor's own text, what the converter or the board
// would refuse is never written, and the designed sets follow their curve.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "GameCore/DataError.h"
#include "StageDesigner.h"
#include "TmxMap.h"

namespace fs = std::filesystem;
using namespace StageDesign;
using GameCore::Stage;

namespace {

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparisons need. A
// file that can't be opened yields an empty string rather than an error.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The process id in the name keeps test processes running at the same time out of each other's
// folder. The destructor deletes the whole tree, also when a test leaves early.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("bv_stagedesign_test_" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

// Cells are addressed as (row, column), so (7, 3) lies in the last of the 8 rows. 999 and 17 sit
// right at the limits: the refusal cases below use 1000 and 18. The item stands on a cell without
// a brick, as an item under one is refused.
Stage SmallStage() {
    Stage s(1, 12, 8, 0, 0, 0);
    s.brick(7, 3) = 1;
    s.hit(7, 3) = 4;
    s.brick(6, 4) = 30;
    s.hit(6, 4) = 999;
    s.item(5, 5) = 17;
    return s;
}

TEST(StageDesign, HandMapsComeBackAsTheEditorWroteThem) {
    // A map saved by the tile-map editor, read and written again, is the same text byte for byte.
    for (const char* map : {"hand/OneBall/001.tmx", "hand/MultiStream/009.tmx"}) {
        fs::path file = fs::path(BV_STAGES_DIR) / map;
        std::string title;
        Stage s = ReadTmx(file, title);
        EXPECT_FALSE(title.empty()) << map;
        EXPECT_EQ(TmxText(s, title), ReadText(file)) << map;
    }
}

TEST(StageDesign, AWrittenMapReadsBackThroughTheConverter) {
    TempFolder tmp;
    // TempFolder doesn't create "maps", so the write also has to make the missing parent folder.
    const fs::path file = tmp.path / "maps" / "001.tmx";
    // The ampersand and quotes are special characters in XML, so the title survives only if
    // writing escapes them and reading undoes it.
    WriteTmx(SmallStage(), "Small & \"quoted\"", file);
    std::string title;
    Stage back = ReadTmx(file, title);
    EXPECT_EQ(title, "Small & \"quoted\"");
    EXPECT_EQ(back.brick(7, 3), 1);
    EXPECT_EQ(back.hit(6, 4), 999);
    EXPECT_EQ(back.brick(6, 4), 30);
    EXPECT_EQ(back.item(5, 5), 17);
    EXPECT_EQ(TmxText(back, title), ReadText(file));  // a second round changes nothing
    EXPECT_EQ(fs::directory_iterator(tmp.path / "maps")->path().filename(), "001.tmx");  // no leftovers
}

TEST(StageDesign, RefusesWhatTheBoardOrConverterWouldRefuseAndWritesNothing) {
    // `fault` is text that must appear in the error message; `spoil` puts that one fault into a
    // valid stage.
    struct Case {
        const char* fault;
        std::function<void(Stage&)> spoil;
    };
    // Each change leaves the rest of the stage valid, so the expected fault is the one reported.
    // Brick 63, for example, also gets a hit count, or its cell would break a second rule.
    const std::vector<Case> cases = {
        {"brick value 63", [](Stage& s) { s.brick(0, 0) = 63, s.hit(0, 0) = 1; }},
        {"item id 18", [](Stage& s) { s.item(0, 1) = 18; }},
        {"an item under a brick", [](Stage& s) { s.item(7, 3) = 1; }},
        {"hit count 0", [](Stage& s) { s.hit(7, 3) = 0; }},
        {"hit count 1000", [](Stage& s) { s.hit(7, 3) = 1000; }},
        {"a hit count without a brick", [](Stage& s) { s.hit(0, 0) = 5; }},
        {"no brick",
         [](Stage& s) { s.brick(7, 3) = 0, s.hit(7, 3) = 0, s.brick(6, 4) = 0, s.hit(6, 4) = 0; }},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        // Every case fills a new stage, so one case's fault can't carry over into the next.
        Stage s(1, 12, 8, 0, 0, 0);
        Stage good = SmallStage();
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 12; ++col)
                s.brick(r, col) = good.brick(r, col), s.item(r, col) = good.item(r, col),
                           s.hit(r, col) = good.hit(r, col);
        c.spoil(s);
        const fs::path file = tmp.path / "bad.tmx";
        try {
            WriteTmx(s, "Bad", file);
            // Reached only when the write didn't throw. The failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.fault << ": written";
        } catch (const GameCore::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.tmx"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(file)) << c.fault;
    }
    // Too few rows for the start board.
    Stage shortStage(1, 12, 6, 0, 0, 0);
    // A valid brick and hit count leave the six rows as the fault.
    shortStage.brick(0, 0) = 1, shortStage.hit(0, 0) = 1;
    EXPECT_THROW(WriteTmx(shortStage, "Short", tmp.path / "short.tmx"), GameCore::DataError);
    EXPECT_FALSE(fs::exists(tmp.path / "short.tmx"));
}

TEST(StageDesign, DesignedSetsFollowTheirCurve) {
    for (StageSetKind set : {StageSetKind::OneBall, StageSetKind::MultiStream}) {
        const int n = SetSize(set);
        // Kinds met so far in this set; it starts empty again for the other set.
        std::set<int> seenItems;
        std::string lastTitle;
        double firstHits = 0, lastHits = 0;
        for (int i = 1; i <= n; ++i) {
            DesignedStage d = Design(set, i);
            SCOPED_TRACE(d.title + " (stage " + std::to_string(i) + ")");
            EXPECT_TRUE(CheckStage(d.stage).empty());
            EXPECT_NE(d.title, lastTitle) << "neighbours share a pattern";
            lastTitle = d.title;
            // The same stage on every run.
            EXPECT_EQ(TmxText(d.stage, d.title), TmxText(Design(set, i).stage, d.title));
            std::set<int> kinds;
            double hits = 0;
            int bricks = 0;
            for (int r = 0; r < d.stage.height; ++r)
                for (int c = 0; c < 12; ++c) {
                    if (int id = d.stage.item(r, c)) kinds.insert(id);
                    if (d.stage.brick(r, c)) hits += d.stage.hit(r, c), ++bricks;
                }
            // Turns the sum into a mean per brick. A stage without bricks would give 0/0, a NaN
            // that spoils the totals below.
            hits /= bricks;
            if (i <= 3) firstHits += hits;
            if (i > n - 3) lastHits += hits;
            // A stage brings in at most the kinds of one step of the curve.
            std::set<int> fresh;
            // Compares with earlier stages only, so the merge into seenItems must come afterwards.
            // With {1, 2} seen and {2, 3, 4} here, fresh is {3, 4}.
            for (int id : kinds)
                if (!seenItems.count(id)) fresh.insert(id);
            EXPECT_LE(fresh.size(), 3u);
            seenItems.insert(kinds.begin(), kinds.end());
        }
        EXPECT_EQ(seenItems.size(), 17u) << "every item kind appears in the set";
        // Both totals add three stage means, so their ratio is that of the averages: a mean of 2
        // hits at the start demands more than 8 at the end.
        EXPECT_GT(lastHits, 4 * firstHits);
    }
}

}  // namespace
