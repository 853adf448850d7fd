// stagedesign — the stage-design tool.
//
//     stagedesign generate SET FOLDER [--hand HANDFOLDER]
//         designs every stage of SET (OneBall: 100, MultiStream: 40) into FOLDER as 001.tmx ...;
//         a map HANDFOLDER/NNN.tmx (made or fixed by hand) takes the place of stage NNN. The
//         folder's old .tmx files are replaced only when every new map passed the checks.
//     stagedesign scores ONEBALL_FOLDER MULTISTREAM_FOLDER SCORE_XML
//         writes provisional star thresholds for every stage of both folders.
//     stagedesign sheet FOLDER PNG [RATES]
//         draws the contact sheet of the folder's maps, each named by its layout idea; RATES (lines
//         "STAGE WINRATE", 0..1, as scripts/calibrate.sh writes them) adds each stage's win rate.
//     stagedesign figures ONEBALL_FOLDER MULTISTREAM_FOLDER
//         prints the layout figures of both sets: ideas, repeats within ten stages, items in
//         pockets, full-width rows, the rank correlation of the hardest brick with the stage and
//         the range of the stage scales; exit status 1 when a set misses a limit.
// Exit status: 0 done, 1 a map or file was refused (the message names it), 2 a bad command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameCore/DataError.h"
#include "StageDesigner.h"
#include "StageSheet.h"
#include "TmxMap.h"

namespace fs = std::filesystem;
using namespace StageDesign;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: stagedesign generate OneBall|MultiStream FOLDER [--hand HANDFOLDER]\n"
                 "       stagedesign scores ONEBALL_FOLDER MULTISTREAM_FOLDER SCORE_XML\n"
                 "       stagedesign sheet FOLDER PNG [RATES]\n"
                 "       stagedesign figures ONEBALL_FOLDER MULTISTREAM_FOLDER\n");
    return 2;
}

std::string FileName(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d.tmx", n);
    return buf;
}

const char* Numeral(int i) {
    static const char* n[] = {"",     " II",   " III", " IV", " V",  " VI",
                              " VII", " VIII", " IX",  " X",  " XI", " XII"};
    return n[std::clamp(i, 0, 11)];
}

int Generate(StageSetKind set, const fs::path& folder, const fs::path& hand) {
    struct Planned {
        GameCore::Stage stage{1, 12, 7, 0, 0, 0};
        std::string title;
        bool byHand = false;
    };
    std::vector<Planned> plan;
    std::map<std::string, int> uses;
    for (int n = 1; n <= SetSize(set); ++n) {
        Planned p;
        const fs::path handMap = hand.empty() ? fs::path() : hand / FileName(n);
        std::string idea;
        if (!handMap.empty() && fs::exists(handMap)) {
            p.stage = ScaledHandMap(set, n, ReadTmx(handMap, p.title));
            p.byHand = true;
            idea = IdeaOfTitle(p.title);
        } else {
            // The ideas of the nine stages before (hand maps' too): none comes back within ten.
            std::vector<std::string> recent;
            for (size_t i = plan.size() > 9 ? plan.size() - 9 : 0; i < plan.size(); ++i)
                recent.push_back(IdeaOfTitle(plan[i].title));
            DesignedStage d = Design(set, n, recent);
            p.stage = d.stage;
            idea = d.idea;
            p.title = d.idea + Numeral(uses[d.idea]);
        }
        ++uses[idea];
        plan.push_back(p);
    }
    // Every map is checked and read back by the converter in a scratch folder first.
    const fs::path staging = folder.string() + ".new";
    fs::remove_all(staging);
    for (size_t i = 0; i < plan.size(); ++i)
        WriteTmx(plan[i].stage, plan[i].title, staging / FileName(int(i) + 1));
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".tmx") fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(staging)) fs::rename(e.path(), folder / e.path().filename());
    fs::remove_all(staging);
    int byHand = 0;
    for (const auto& p : plan) byHand += p.byHand ? 1 : 0;
    std::printf("%s: %zu maps (%d by hand)\n", folder.string().c_str(), plan.size(), byHand);
    return 0;
}

void WriteScores(std::ofstream& out, const char* mode, StageSetKind set, const fs::path& folder) {
    out << "  <mode name=\"" << mode << "\">\n";
    std::vector<GameCore::Stage> stages = ReadStageFolder(folder);
    for (size_t i = 0; i < stages.size(); ++i) {
        int s1 = 0, s2 = 0;
        ProvisionalThresholds(set, stages[i], s1, s2);
        out << "    <stage name=\"" << i + 1 << "\">\n      <score_1>" << s1 << "</score_1>\n      <score_2>"
            << s2 << "</score_2>\n    </stage>\n";
    }
    out << "  </mode>\n";
}

int Scores(const fs::path& oneBall, const fs::path& multi, const fs::path& xml) {
    const fs::path part = xml.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!--\n"
               "  Star thresholds per stage: the first star level ends at score_1, the second at\n"
               "  score_1 + score_2. Mode \"c1b\" is the OneBall set, \"mt\" the MultiStream set; every\n"
               "  stage of both sets needs a record. Provisional values from the stage-design tool\n"
               "  (by the bricks of each stage) until the stages are calibrated by the bot's play.\n"
               "-->\n<scores>\n";
        WriteScores(out, "c1b", StageSetKind::OneBall, oneBall);
        WriteScores(out, "mt", StageSetKind::MultiStream, multi);
        out << "</scores>\n";
        if (!out.flush()) throw GameCore::DataError(xml.string() + ": cannot write");
    }
    fs::rename(part, xml);
    return 0;
}

struct SetFigures {
    std::vector<GameCore::Stage> stages;
    std::vector<std::string> titles;
};

SetFigures ReadSet(const fs::path& folder) {
    SetFigures f;
    f.stages = ReadStageFolder(folder);
    for (size_t i = 0; i < f.stages.size(); ++i) {
        std::string title;
        ReadTmx(folder / FileName(int(i) + 1), title);
        f.titles.push_back(title);
    }
    return f;
}

// The layout figures of one set; false when it misses a limit.
bool PrintFigures(const char* name, StageSetKind set, const SetFigures& f, std::set<std::string>& allIdeas) {
    std::set<std::string> ideas;
    int repeats = 0, items = 0, pocketed = 0, fullRowsOver = 0, stuffedStages = 0, worstPocket = 0;
    int mostFullRows = 0;
    std::vector<double> number, highest;
    float lowScale = 1, highScale = 1;
    for (size_t i = 0; i < f.stages.size(); ++i) {
        const GameCore::Stage& s = f.stages[i];
        const std::string idea = IdeaOfTitle(f.titles[i]);
        ideas.insert(idea);
        allIdeas.insert(idea);
        for (size_t j = i > 9 ? i - 9 : 0; j < i; ++j) repeats += IdeaOfTitle(f.titles[j]) == idea ? 1 : 0;
        const int n = ItemCount(s), p = PocketedItems(s);
        items += n;
        pocketed += p;
        stuffedStages += 2 * p > n ? 1 : 0;
        worstPocket = std::max(worstPocket, n ? 100 * p / n : 0);
        mostFullRows = std::max(mostFullRows, FullWidthRows(s));
        fullRowsOver += FullWidthRows(s) > 2 ? 1 : 0;
        number.push_back(double(i + 1));
        highest.push_back(double(HighestHits(s)));
        const float k = StageScale(set, int(i) + 1);
        lowScale = std::min(lowScale, k);
        highScale = std::max(highScale, k);
    }
    const double rho = RankCorrelation(number, highest);
    const bool one = set == StageSetKind::OneBall;
    std::printf(
        "%s: %zu stages, %zu layout ideas, %d repeats within ten stages, %d of %d items in pockets (%.1f "
        "%%), "
        "%d stages with more than half their items in pockets (worst %d %%), most full-width rows %d, "
        "rank correlation of the hardest brick with the stage %.3f, stage scales %.2f..%.2f\n",
        name, f.stages.size(), ideas.size(), repeats, pocketed, items, items ? 100.0 * pocketed / items : 0.0,
        stuffedStages, worstPocket, mostFullRows, rho, double(lowScale), double(highScale));
    return repeats == 0 && 5 * pocketed <= items && stuffedStages == 0 && (!one || fullRowsOver == 0) &&
           rho >= 0.85 && lowScale >= MinScale && highScale <= MaxScale;
}

int Figures(const fs::path& oneBall, const fs::path& multi) {
    std::set<std::string> all;
    bool ok = PrintFigures("OneBall", StageSetKind::OneBall, ReadSet(oneBall), all);
    ok = PrintFigures("MultiStream", StageSetKind::MultiStream, ReadSet(multi), all) && ok;
    std::printf("both sets: %zu layout ideas\n", all.size());
    return ok && all.size() >= 30 ? 0 : 1;
}

// "STAGE RATE" lines (rate 0..1); a missing file is an error.
std::vector<float> ReadRates(const fs::path& file, size_t count) {
    std::ifstream in(file);
    if (!in) throw GameCore::DataError(file.string() + ": cannot read");
    std::vector<float> rates(count, -1.f);
    int stage = 0;
    float rate = 0;
    while (in >> stage >> rate)
        if (stage >= 1 && size_t(stage) <= count) rates[size_t(stage - 1)] = rate;
    return rates;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    try {
        if (a.size() >= 3 && a[0] == "generate") {
            StageSetKind set;
            if (a[1] == "OneBall")
                set = StageSetKind::OneBall;
            else if (a[1] == "MultiStream")
                set = StageSetKind::MultiStream;
            else
                return Usage();
            fs::path hand;
            if (a.size() == 5 && a[3] == "--hand")
                hand = a[4];
            else if (a.size() != 3)
                return Usage();
            return Generate(set, a[2], hand);
        }
        if (a.size() == 4 && a[0] == "scores") return Scores(a[1], a[2], a[3]);
        if ((a.size() == 3 || a.size() == 4) && a[0] == "sheet") {
            fs::path folder = a[1];
            SetFigures f = ReadSet(folder);
            std::vector<float> rates;
            if (a.size() == 4) rates = ReadRates(a[3], f.stages.size());
            WriteStageSheet(f.stages, f.titles, rates,
                            folder.filename().string() + ": " + std::to_string(f.stages.size()) + " stages" +
                                (rates.empty() ? "" : ", each with its win rate by the human policy"),
                            a[2]);
            return 0;
        }
        if (a.size() == 3 && a[0] == "figures") return Figures(a[1], a[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stagedesign: %s\n", e.what());
        return 1;
    }
    return Usage();
}
