// The stage-design tool: its maps are the editor's own text, what the converter or the board
// would refuse is never written, and the designed sets follow their curve.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

TEST(StageDesign, DesignedStagesFollowTheirCurveAndKeepTheirRules) {
    for (StageSetKind set : {StageSetKind::OneBall, StageSetKind::MultiStream}) {
        const int n = SetSize(set);
        std::set<int> seenItems;
        std::vector<std::string> recent;
        for (int i = 1; i <= n; ++i) {
            DesignedStage d = Design(set, i, recent);
            SCOPED_TRACE(d.title + " (stage " + std::to_string(i) + ")");
            EXPECT_TRUE(CheckStage(d.stage).empty());
            EXPECT_EQ(std::find(recent.begin(), recent.end(), d.idea), recent.end())
                << "an idea back within ten";
            // The same stage on every run.
            EXPECT_EQ(TmxText(d.stage, d.title), TmxText(Design(set, i, recent).stage, d.title));
            recent.push_back(d.idea);
            if (recent.size() > 9) recent.erase(recent.begin());
            // Items only where an empty path from below reaches; one ball is never walled in.
            EXPECT_EQ(PocketedItems(d.stage), 0);
            if (set == StageSetKind::OneBall) {
                EXPECT_LE(FullWidthRows(d.stage), 2);
            }
            // A stream finds an open idea's lanes: such a MultiStream stage holds more rows than
            // any other idea's at its place (8 to 13 rows along the set).
            static const std::set<std::string> open = {"Rain",  "Dots",      "Crosses",
                                                       "Braid", "Lightning", "Keep"};
            if (set == StageSetKind::MultiStream && open.count(d.idea)) {
                const int most = 9 + int(std::lround(4.f * float(i - 1) / float(n - 1)));
                EXPECT_GT(d.stage.height, most);
            }
            // The hardest brick is the curve's (times the layout's load).
            const float base = BaseHits(set, i);
            EXPECT_GE(HighestHits(d.stage), int(std::floor(base * 0.8f)));
            EXPECT_LE(HighestHits(d.stage), int(std::ceil(base * 1.25f)));
            std::set<int> kinds;
            for (int r = 0; r < d.stage.height; ++r)
                for (int c = 0; c < 12; ++c)
                    if (int id = d.stage.item(r, c)) kinds.insert(id);
            // A stage brings in at most the kinds of one step of the curve.
            std::set<int> fresh;
            for (int id : kinds)
                if (!seenItems.count(id)) fresh.insert(id);
            EXPECT_LE(fresh.size(), 3u);
            seenItems.insert(kinds.begin(), kinds.end());
        }
        EXPECT_EQ(seenItems.size(), 17u) << "every item kind appears in the set";
    }
    EXPECT_GE(LayoutIdeas().size(), 30u);
}

TEST(StageDesign, LayoutMeasuresSeeWhatABallSees) {
    // A pocket: an item boxed in by bricks; another behind a lane that opens from below.
    Stage s(1, 12, 8, 0, 0, 0);
    for (int c = 0; c < 12; ++c) s.brick(4, c) = 1, s.hit(4, c) = 1;  // a full row
    s.item(2, 3) = 1;                                                 // above it: shut in
    s.item(6, 3) = 1;                                                 // below it: open
    EXPECT_EQ(ItemCount(s), 2);
    EXPECT_EQ(PocketedItems(s), 1);
    EXPECT_EQ(FullWidthRows(s), 1);
    s.brick(4, 7) = 0, s.hit(4, 7) = 0;  // a gap opens the row
    EXPECT_EQ(PocketedItems(s), 0);
    EXPECT_EQ(FullWidthRows(s), 0);
    EXPECT_EQ(HighestHits(s), 1);
    // Ranks: ties share their mean; a reversed series is -1.
    EXPECT_NEAR(RankCorrelation({1, 2, 3, 4}, {10, 20, 30, 40}), 1.0, 1e-9);
    EXPECT_NEAR(RankCorrelation({1, 2, 3, 4}, {4, 3, 2, 1}), -1.0, 1e-9);
    EXPECT_NEAR(RankCorrelation({1, 2, 3, 4, 5}, {1, 2, 2, 2, 3}), 0.8944, 1e-3);
    EXPECT_EQ(IdeaOfTitle("Twin Columns III"), "Twin Columns");
    EXPECT_EQ(IdeaOfTitle("Bands"), "Bands");
    EXPECT_EQ(IdeaOfTitle("Bomb Alley"), "Bomb Alley");
}

TEST(StageDesign, ThePackagedSetsKeepTheLayoutLimits) {
    // The maps as the build packages them (hand maps included): no idea twice within ten stages,
    // at most a fifth of a set's items and half of a stage's in pockets, the hardest brick rising
    // with the stage, no OneBall stage with more than two full-width rows.
    std::set<std::string> ideas;
    for (const char* name : {"OneBall", "MultiStream"}) {
        SCOPED_TRACE(name);
        const fs::path folder = fs::path(BV_STAGES_DIR) / name;
        std::vector<Stage> stages = ReadStageFolder(folder);
        ASSERT_EQ(int(stages.size()), SetSize(std::string(name) == "OneBall" ? StageSetKind::OneBall
                                                                             : StageSetKind::MultiStream));
        std::vector<std::string> titles;
        std::vector<double> number, highest;
        int items = 0, pocketed = 0;
        for (size_t i = 0; i < stages.size(); ++i) {
            char file[32];
            std::snprintf(file, sizeof file, "%03d.tmx", int(i + 1));
            std::string title;
            ReadTmx(folder / file, title);
            const std::string idea = IdeaOfTitle(title);
            ideas.insert(idea);
            for (size_t j = titles.size() > 9 ? titles.size() - 9 : 0; j < titles.size(); ++j)
                EXPECT_NE(titles[j], idea) << "stages " << j + 1 << " and " << i + 1;
            titles.push_back(idea);
            const int n = ItemCount(stages[i]), p = PocketedItems(stages[i]);
            items += n;
            pocketed += p;
            EXPECT_LE(2 * p, n) << "stage " << i + 1;
            if (std::string(name) == "OneBall") {
                EXPECT_LE(FullWidthRows(stages[i]), 2) << "stage " << i + 1;
            }
            number.push_back(double(i + 1));
            highest.push_back(double(HighestHits(stages[i])));
        }
        EXPECT_LE(5 * pocketed, items);
        EXPECT_GE(RankCorrelation(number, highest), 0.85);
    }
    EXPECT_GE(ideas.size(), 30u);
}

}  // namespace

TEST(StageDesign, PickupsChangeOnlyTheExtraBalls) {
    // The fit's last lever on a stage whose scale is at its limit: a pickup more or fewer. It must
    // not redraw the stage (a redrawn stage lands anywhere on the curve), nor leave a stage without
    // an extra ball or with one shut in a pocket, nor crowd out the stage's power items.
    auto extraBalls = [](const Stage& s) {
        int n = 0;
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c) {
                const int id = s.item(r, c);
                n += (id >= 1 && id <= 4) || id == 17 ? 1 : 0;
            }
        return n;
    };
    auto sameBricks = [](const Stage& a, const Stage& b) {
        for (int r = 0; r < a.height; ++r)
            for (int c = 0; c < a.width; ++c)
                if (a.brick(r, c) != b.brick(r, c) || a.hit(r, c) != b.hit(r, c)) return false;
        return a.height == b.height;
    };
    const struct {
        StageSetKind set;
        int number;
        std::vector<int> pickups;
    } cases[] = {{StageSetKind::OneBall, 30, {-20, -1, 1, 3}},
                 {StageSetKind::OneBall, 60, {-20, -1, 1, 3}},
                 {StageSetKind::MultiStream, 11, {-20, -2, 1}},
                 {StageSetKind::MultiStream, 25, {-20, -1, 1}}};
    for (const auto& [set, number, pickups] : cases) {
        const Stage plain = Design(set, number, {}, 0).stage;
        const int rule = extraBalls(plain);
        ASSERT_GE(rule, 1);
        for (int p : pickups) {
            const Stage s = Design(set, number, {}, p).stage;
            SCOPED_TRACE(std::to_string(number) + " with " + std::to_string(p));
            EXPECT_EQ(extraBalls(s), std::max(1, rule + p));
            EXPECT_EQ(ItemCount(s) - extraBalls(s), ItemCount(plain) - rule);  // the power items stay
            EXPECT_EQ(PocketedItems(s), 0);
            EXPECT_TRUE(sameBricks(s, plain));
        }
    }
    // What the sets package: every stage with fitted pickups holds them, beside its power items.
    for (StageSetKind set : {StageSetKind::OneBall, StageSetKind::MultiStream})
        for (int number = 1; number <= SetSize(set); ++number) {
            const int p = ExtraPickups(set, number);
            if (p == 0) continue;
            const Stage plain = Design(set, number, {}, 0).stage, s = Design(set, number).stage;
            SCOPED_TRACE("packaged " + std::to_string(number));
            // All of them, but where the stage has no room left for them.
            const int want = std::max(1, extraBalls(plain) + p);
            EXPECT_TRUE(extraBalls(s) == want ||
                        (p > 0 && extraBalls(s) < want && extraBalls(s) >= extraBalls(plain)))
                << extraBalls(s) << " of " << want;
            EXPECT_EQ(ItemCount(s) - extraBalls(s), ItemCount(plain) - extraBalls(plain));
            EXPECT_TRUE(sameBricks(s, plain));
        }
}
