// Extreme and malformed stage data, maps and thresholds: refused when the map is converted and
// when the set loads, naming the file, stage, grid or layer, row and column.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameCore/Core.h"
#include "GameCore/DataError.h"
#include "GameCore/StageSet.h"
#include "GameCore/StarScore.h"
#include "RobustTestUtil.h"

using namespace GameCore;
using namespace Robust;

namespace {

// A W x R record with one brick of kind 5 in the top-left cell holding `hit`, rest empty.
std::string OneBrick(int w, int r, const std::string& hit, int hitStart = 1) {
    // The header holds six values: a leading 1, the brick, item and hit tile set starts, then the
    // width and the row count. Every value ends in a comma, the last one too, so OneBrick(2, 1,
    // "7") gives "1,1,1,1,2,1,5,0,0,0,7,0,".
    std::string s =
        "1,1,1," + std::to_string(hitStart) + "," + std::to_string(w) + "," + std::to_string(r) + ",";
    const int cells = w * r;
    // The grids follow each other as bricks, items, hits, so the brick and its hit value sit a
    // distance of 2 * cells apart in the text.
    for (int grid = 0; grid < 3; ++grid) {
        for (int c = 0; c < cells; ++c) {
            if (c == 0 && grid == 0) {
                s += "5,";
            } else if (c == 0 && grid == 2) {
                // The hit value is passed as text so that a case can hold a number that does not
                // fit an int, or one that only overflows once the tile set start is applied.
                s += hit + ",";
            } else {
                s += "0,";
            }
        }
    }
    return s;
}

// n empty cells.
std::string Zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "0,";
    return s;
}

// One bad input for any of the three table-driven tests: text is a stage record, a tile map or a
// score XML. Each entry of mentions must occur somewhere in the error message, in any order, so
// the wording between them stays free.
struct Refusal {
    const char* name;
    std::string text;
    std::vector<std::string> mentions;
};

}  // namespace

TEST(RobustStageSet, RefusesWhatTheBoardCannotDrawNamingThePlace) {
    const std::vector<Refusal> cases = {
        {"lowest int hit",
         OneBrick(2, 7, "-2147483648"),
         {"Data/x", "stage 1", "hit grid", "row 0", "column 0", "1..9999"}},
        {"negative hit", OneBrick(2, 7, "-78"), {"hit count -78", "of a brick"}},
        {"zero hit under a brick", OneBrick(2, 7, "0"), {"hit count 0", "of a brick"}},
        {"hit past the label", OneBrick(2, 7, "10000"), {"hit count 10000"}},
        // Hit tile set at 0: the value grows by one, computed without overflowing.
        {"hit offset past int", OneBrick(2, 7, "2147483647", 0), {"hit count 2147483648"}},
        {"hit on an empty cell",
         "1,1,1,1,2,7,5," + Zeros(13) + Zeros(14) + "1,-3," + Zeros(12),
         {"row 0", "column 1", "of an empty cell"}},
        {"lowest firstgid", "1,-2147483648,1,1,1,1,5,0,1,", {"brick tile set start", "negative"}},
        {"lowest item start", "1,1,-2147483647,1,1,1,5,2,1,", {"item tile set start", "negative"}},
        {"13 columns", OneBrick(13, 1, "1"), {"13 x 1", "1 to 12 columns"}},
        {"200 columns", OneBrick(200, 1, "1"), {"200 x 1"}},
        {"height 0", "1,1,1,1,12,0,", {"12 x 0", "at least 7 rows"}},
        // The converter refuses maps of fewer than seven rows (the board starts with seven); a
        // packaged set of them is refused the same way.
        {"one row", OneBrick(12, 1, "1"), {"12 x 1", "at least 7 rows"}},
        {"six rows", OneBrick(12, 6, "1"), {"12 x 6", "at least 7 rows"}},
        {"width 0", "1,1,1,1,0,5,", {"0 x 5"}},
        {"one value too many", OneBrick(2, 7, "1") + "7,", {"1 value(s) after its 42 grid values"}},
        {"200 values after the last grid",
         OneBrick(1, 7, "1") + std::string(400, ',').replace(0, 1, "3"),
         {"after its 21 grid values"}},
        {"one value too few",
         OneBrick(2, 7, "1").substr(0, OneBrick(2, 7, "1").size() - 2),
         {"hit grid is cut short", "row 6, column 1"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = ErrorOf([&] { ParseStageSet(c.text, "Data/x"); });
        ASSERT_FALSE(message.empty()) << c.text;
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    }
    // The edges of what is allowed still load.
    for (const std::string& text :
         {OneBrick(12, 7, "9999"), OneBrick(1, 7, "1") + " ", OneBrick(1, 7, "1")}) {
        auto stages = ParseStageSet(text, "Data/x");
        EXPECT_EQ(stages.at(0).hit(0, 0) >= 1, true) << text;
    }
}

namespace {

// A tile map with the usual tile sets (bricks at 1, items at 63, hit numbers at 80) and three
// CSV layers; each layer may say its own size.
struct Layer {
    // The declared size is kept apart from the text, so a map can claim a size that its values do
    // not have. An initialiser may stop early: {Csv(13, 7), 13} sets the width and leaves the
    // height at 7.
    std::string csv;
    int w = 12, h = 7;
};

// The cell index runs row by row from 0. The default of -1 matches no cell, which leaves the whole
// layer at zero.
std::string Csv(int w, int h, int brickCell = -1, const std::string& value = "0") {
    std::string s = "\n";
    for (int i = 0; i < w * h; ++i) {
        s += i == brickCell ? value : "0";
        // The last cell is tested first because it also ends a row, and it must not get a comma.
        // For 12 x 7, cell 11 is followed by a comma and a line break, cell 83 by a line break
        // alone.
        s += (i + 1 == w * h) ? "\n" : ((i + 1) % w == 0 ? ",\n" : ",");
    }
    return s;
}

// The brick tile set start is text, so that values outside the int range can be written into the
// map.
std::string Map(const std::vector<Layer>& layers, const std::string& brickGid = "1") {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map orientation=\"orthogonal\">\n"
        " <tileset firstgid=\"" +
        brickGid +
        "\" source=\"../bricks.tsx\"/>\n <tileset firstgid=\"63\" source=\"../items.tsx\"/>\n"
        " <tileset firstgid=\"80\" source=\"../numbers.tsx\"/>\n";
    const char* names[3] = {"bricks", "items", "hits"};
    for (size_t i = 0; i < layers.size(); ++i) {
        // Layers are numbered from 1 and named by position, so the order given must be bricks,
        // items, hits.
        x += " <layer id=\"" + std::to_string(i + 1) + "\" name=\"" + names[i % 3] + "\" width=\"" +
             std::to_string(layers[i].w) + "\" height=\"" + std::to_string(layers[i].h) +
             "\">\n  <data encoding=\"csv\">" + layers[i].csv + "</data>\n </layer>\n";
    }
    return x + "</map>\n";
}

// A good 12 x 7 map: a brick of kind 3 at the top left with 4 hits.
std::vector<Layer> Good() {
    // Tile numbers count from the start of their tile set: brick tile 3 in the set starting at 1
    // is kind 3, and hit tile 83 in the set starting at 80 is 83 - 80 + 1 = 4 hits.
    return {{Csv(12, 7, 0, "3")}, {Csv(12, 7)}, {Csv(12, 7, 0, "83")}};
}

}  // namespace

TEST(RobustConverter, RefusesBadMapsNamingFileLayerRowAndColumn) {
    // Swaps one layer of the good map, so that the swapped layer is the only thing wrong. The
    // index counts from 0 while the messages count from 1: with(1, ...) is reported as layer 2.
    auto with = [](int layer, Layer l) {
        auto layers = Good();
        layers[size_t(layer)] = std::move(l);
        return layers;
    };
    std::string tooMany = Csv(12, 7);
    // The text ends in a line break, so the extra value goes in just before it, making 85 values
    // where 84 are declared.
    tooMany.insert(tooMany.size() - 1, ",0");
    std::string tooFew = Csv(12, 7);
    // The text ends in a comma, a zero and a line break; removing two characters from the third
    // last keeps the line break and leaves 83 values. The missing one has index 83 = 6 * 12 + 11,
    // hence row 6, column 11 in the expected message.
    tooFew.erase(tooFew.size() - 3, 2);  // drop the last ",0"
    // The cases with 13 and 200 columns give all three layers the same size, so that the width is
    // refused and not a difference between layers.
    const std::vector<Refusal> cases = {
        {"13 columns",
         Map({{Csv(13, 7), 13}, {Csv(13, 7), 13}, {Csv(13, 7), 13}}),
         {"bad.tmx", "layer 1", "13 x 7"}},
        {"200 columns", Map({{Csv(200, 7), 200}, {Csv(200, 7), 200}, {Csv(200, 7), 200}}), {"200 x 7"}},
        {"height 0", Map({{"", 12, 0}, {"", 12, 0}, {"", 12, 0}}), {"12 x 0"}},
        {"layer sizes differ",
         Map(with(1, {Csv(11, 7), 11, 7})),
         {"layer 2", "11 x 7", "first layer is 12 x 7"}},
        {"one value too many", Map(with(1, {tooMany})), {"layer 2 \"items\"", "more than the 84 values"}},
        {"one value too few", Map(with(2, {tooFew})), {"layer 3 \"hits\"", "83 values", "row 6, column 11"}},
        {"hit below range",
         Map(with(2, {Csv(12, 7, 0, "-2147483648")})),
         {"hit grid", "row 0", "column 0", "1..9999"}},
        {"zero hits under a brick", Map(with(2, {Csv(12, 7)})), {"hit count 0", "of a brick"}},
        {"lowest firstgid", Map(Good(), "-2147483648"), {"firstgid \"-2147483648\""}},
        {"firstgid past int", Map(Good(), "2147483648"), {"firstgid"}},
        {"non-numeric width",
         Map({{Csv(12, 7), 0}, {Csv(12, 7)}, {Csv(12, 7)}}).replace(0, 0, ""),
         {"0 x 7"}},
    };
    TempDir tmp;
    const fs::path out = tmp.Path() / "set";
    // The output exists before the first conversion, so the loop can tell an untouched file from
    // one that was emptied or replaced.
    WriteText(out, "old");
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // The converter is given the folder, not a file, so it is cleared to leave one map per
        // run. WriteText makes it again.
        fs::remove_all(tmp.Path() / "maps");
        WriteText(tmp.Path() / "maps" / "bad.tmx", c.text);
        // ErrorOf keeps the message and lets the loop go on to check the output file after the
        // refusal.
        std::string message = ErrorOf([&] { Core::EncryptStages(tmp.Path() / "maps", out); });
        ASSERT_FALSE(message.empty());
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        EXPECT_EQ(ReadText(out), "old");  // a refused map writes nothing
    }
    // The good map converts, as authored.
    fs::remove_all(tmp.Path() / "maps");
    WriteText(tmp.Path() / "maps" / "01.tmx", Map(Good()));
    // The value returned by EncryptStages goes straight to ParseStageSet, the same reader that the
    // stage record test feeds with plain text, so the converted map must also pass the checks made
    // on loading.
    auto stages = ParseStageSet(Core::EncryptStages(tmp.Path() / "maps", out), "x");
    EXPECT_EQ(stages.at(0).hit(0, 0), 4);
}

TEST(RobustConverter, WritesWholeFilesOnlyAndLeavesNoTemporaryBehind) {
    TempDir tmp;
    WriteText(tmp.Path() / "maps" / "01.tmx", Map(Good()));
    const fs::path victim = tmp.Path() / "victim";
    WriteText(victim, "keep me");
    // Destinations that exist and are not regular files are refused and left exactly as they are.
    struct Case {
        const char* name;
        bool (*make)(const fs::path& at, const fs::path& victim);  // false: skipped here
        fs::file_type stays;
        const char* mention;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& at, const fs::path&) { return fs::create_directory(at); },
         fs::file_type::directory, "is a folder"},
        {"a FIFO", [](const fs::path& at, const fs::path&) { return mkfifo(at.c_str(), 0600) == 0; },
         fs::file_type::fifo, "not a regular file"},
        {"a link to a file",
         [](const fs::path& at, const fs::path& to) {
             fs::create_symlink(to, at);
             return true;
         },
         fs::file_type::symlink, "not a regular file"},
        // A copy of /dev/null; making one needs root.
        {"a character device",
         [](const fs::path& at, const fs::path&) {
             return geteuid() == 0 && mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         fs::file_type::character, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = tmp.Path() / "out" / c.name;
        fs::create_directories(out.parent_path());
        if (!c.make(out, victim)) {
            std::printf("skipped \"%s\": needs root\n", c.name);
            continue;
        }
        std::string message = ErrorOf([&] { Core::EncryptStages(tmp.Path() / "maps", out); });
        EXPECT_NE(message.find(c.mention), std::string::npos) << message;
        EXPECT_EQ(fs::symlink_status(out).type(), c.stays);
        message = ErrorOf([&] { Core::EncryptFile(tmp.Path() / "maps" / "01.tmx", out); });
        EXPECT_NE(message.find(c.mention), std::string::npos) << message;
        EXPECT_EQ(fs::symlink_status(out).type(), c.stays);
    }
    EXPECT_EQ(ReadText(victim), "keep me");
    // A link planted under the name a temporary file once had is never written through, and a
    // temporary left by a killed run does not stop the next one.
    fs::create_symlink(victim, tmp.Path() / "set.partial");
    Core::EncryptStages(tmp.Path() / "maps", tmp.Path() / "set");
    EXPECT_EQ(ReadText(victim), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tmp.Path() / "set")));
    // Replacing a regular file works, and nothing is left beside the output.
    WriteText(tmp.Path() / "set", "old");
    Core::EncryptStages(tmp.Path() / "maps", tmp.Path() / "set");
    EXPECT_NE(ReadText(tmp.Path() / "set"), "old");
    for (const auto& entry : fs::directory_iterator(tmp.Path()))
        EXPECT_EQ(entry.path().filename().string().find("set.partial-"), std::string::npos)
            << "left behind: " << entry.path();
    // Sources that are not regular files are refused at once.
    for (const char* source : {"/dev/zero", "/tmp"}) {
        std::string message = ErrorOf([&] { Core::EncryptFile(source, tmp.Path() / "out2"); });
        EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    }
}

TEST(RobustThresholds, RefusesThresholdsThatAreNotFinitePositiveNumbers) {
    // An empty argument leaves its element out altogether, which is how the "missing" case is
    // built.
    auto xml = [](const std::string& s1, const std::string& s2) {
        std::string x = "<scores><mode name=\"c1b\"><stage name=\"1\">";
        if (!s1.empty()) x += "<score_1>" + s1 + "</score_1>";
        if (!s2.empty()) x += "<score_2>" + s2 + "</score_2>";
        return x + "</stage></mode></scores>";
    };
    // The expected messages differ by stage of failure: "inf" and "nan" are read as numbers and
    // then refused as not finite, while 1e39 exceeds the largest float, about 3.4e38, and is
    // refused as not a number.
    const std::vector<Refusal> cases = {
        {"zero", xml("0", "10"), {"stage 1", "score_1", "finite positive"}},
        {"negative", xml("10", "-5"), {"score_2 \"-5\""}},
        {"infinite", xml("inf", "10"), {"finite positive"}},
        {"not a number", xml("10", "nan"), {"finite positive"}},
        {"past float", xml("1e39", "10"), {"not a number"}},
        {"missing", xml("10", ""), {"score_2 is missing"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = ErrorOf([&] { ParseStarScores(c.text, "Data/score"); });
        ASSERT_FALSE(message.empty());
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    }
    // 0.5 has an exact float form, so comparing with == is sound here. 1e30 is large but still
    // within float range, so it must be accepted.
    EXPECT_EQ(ParseStarScores(xml("0.5", "1e30"), "Data/score").at(0).Score1, 0.5f);
}
