// stagedesign — the stage-design tool.
//
//     stagedesign generate SET FOLDER [--hand HANDFOLDER]
//         designs every stage of SET (OneBall: 100, MultiStream: 40) into FOLDER as 001.tmx ...;
//         a map HANDFOLDER/NNN.tmx (made or fixed by hand) takes the place of stage NNN. The
//         folder's old .tmx files are replaced only when every new map passed the checks.
//     stagedesign scores ONEBALL_FOLDER MULTISTREAM_FOLDER SCORE_XML
//         writes provisional star thresholds for every stage of both folders.
//     stagedesign sheet FOLDER PNG
//         draws the contact sheet of the folder's maps.
// Exit status: 0 done, 1 a map or file was refused (the message names it), 2 a bad command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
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
                 "       stagedesign sheet FOLDER PNG\n");
    return 2;
}

std::string FileName(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d.tmx", n);
    return buf;
}

int Generate(StageSetKind set, const fs::path& folder, const fs::path& hand) {
    struct Planned {
        GameCore::Stage stage{1, 12, 7, 0, 0, 0};
        std::string title;
        bool byHand = false;
    };
    std::vector<Planned> plan;
    for (int n = 1; n <= SetSize(set); ++n) {
        Planned p;
        const fs::path handMap = hand.empty() ? fs::path() : hand / FileName(n);
        if (!handMap.empty() && fs::exists(handMap)) {
            p.stage = ReadTmx(handMap, p.title);
            p.byHand = true;
        } else {
            DesignedStage d = Design(set, n);
            p.stage = d.stage;
            p.title = d.title;
        }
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
        if (a.size() == 3 && a[0] == "sheet") {
            fs::path folder = a[1];
            std::vector<GameCore::Stage> stages = ReadStageFolder(folder);
            WriteStageSheet(
                stages, folder.filename().string() + ": " + std::to_string(stages.size()) + " stages", a[2]);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stagedesign: %s\n", e.what());
        return 1;
    }
    return Usage();
}
