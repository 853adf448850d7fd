/*
 * Turns stages into tile-map text and back, with the game's own converter as the only reader of
 * the grids. WriteTmx runs CheckStage, builds the text with TmxText, passes it through
 * EncryptStages and ParseStageSet in a scratch folder, and writes the target only if the same
 * stage comes back. ReadTmx and ReadStageFolder use the same two converter calls. The scratch
 * folder's name depends on the process alone, so two ScratchDir objects must not be alive at once.
 */
#include "TmxMap.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "GameCore/Core.h"
#include "GameCore/DataError.h"
#include "GameCore/StageSet.h"

namespace fs = std::filesystem;
using GameCore::DataError;
using GameCore::Stage;

namespace StageDesign {

namespace {

// Shifts each value into its tile set's number range: with firstGid 63, item 3 is written as 65.
// Zero stays 0, the format's empty cell.
void WriteLayer(std::ostringstream& out, int id, const char* name, const Stage& s, const GameCore::IntGrid& g,
                int firstGid) {
    out << " <layer id=\"" << id << "\" name=\"" << name << "\" width=\"" << s.width << "\" height=\""
        << s.height << "\">\n  <data encoding=\"csv\">\n";
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) {
            int v = g(r, c);
            out << (v > 0 ? v + firstGid - 1 : 0);
            // Row ends need a comma too; only the last number of the grid goes without.
            if (c + 1 < s.width || r + 1 < s.height) out << ',';
        }
        out << '\n';
    }
    out << "</data>\n </layer>\n";
}

// Quotes must be escaped because the title sits in a quoted attribute, and ReadTmx takes the next
// bare quote as its end.
std::string EscapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Works in one pass and never rescans its output, so "&amp;lt;" becomes "&lt;" and not "<". An
// ampersand that starts none of the listed entities is copied as it is.
std::string UnescapeXml(const std::string& s) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool replaced = false;
        for (auto [name, c] : entities) {
            if (s.compare(i, std::strlen(name), name) == 0) {
                out += c;
                i += std::strlen(name);
                replaced = true;
                break;
            }
        }
        if (!replaced) out += s[i++];
    }
    return out;
}

// A scratch folder beside the system's temporary files, removed when it goes out of scope.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        path = fs::temp_directory_path() / ("stagedesign_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, so the converter sees
        // no stray maps.
        fs::remove_all(path);
        fs::create_directories(path / "maps");
    }
    ~ScratchDir() {
        // The error code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

// Collects every fault instead of stopping at the first, so one message can name them all. Rows
// and columns are counted from 0.
std::vector<std::string> CheckStage(const Stage& s) {
    std::vector<std::string> faults;
    if (s.width != 12) faults.push_back("the board is 12 columns wide, not " + std::to_string(s.width));
    if (s.height < 7) faults.push_back("a stage needs at least 7 rows (the board starts with seven)");
    int bricks = 0;
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) {
            const std::string at = " at row " + std::to_string(r) + ", column " + std::to_string(c);
            int b = s.brick(r, c), i = s.item(r, c), h = s.hit(r, c);
            if (b < 0 || b > MaxBrickValue) faults.push_back("brick value " + std::to_string(b) + at);
            if (i < 0 || i > MaxItemId) faults.push_back("item id " + std::to_string(i) + at);
            if (b > 0 && i > 0) faults.push_back("an item under a brick" + at);
            if (b > 0 && (h < 1 || h > MaxHits)) faults.push_back("hit count " + std::to_string(h) + at);
            if (b == 0 && h != 0) faults.push_back("a hit count without a brick" + at);
            if (b > 0) ++bricks;
        }
    }
    if (bricks == 0) faults.push_back("the stage holds no brick");
    return faults;
}

// Does not check the stage. The number ranges meet without overlap as long as values keep to their
// limits: bricks end at 62, items run from 63 to 79, hits start at 80.
std::string TmxText(const Stage& s, const std::string& title) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" "
           "width=\""
        << s.width << "\" height=\"" << s.height
        << "\" tilewidth=\"90\" tileheight=\"90\" infinite=\"0\" nextlayerid=\"4\" nextobjectid=\"1\">\n"
        << " <properties>\n  <property name=\"title\" value=\"" << EscapeXml(title)
        << "\"/>\n </properties>\n"
        << " <tileset firstgid=\"" << BrickFirstGid << "\" source=\"../tilesets/bricks.tsx\"/>\n"
        << " <tileset firstgid=\"" << ItemFirstGid << "\" source=\"../tilesets/items.tsx\"/>\n"
        << " <tileset firstgid=\"" << HitFirstGid << "\" source=\"../tilesets/numbers.tsx\"/>\n";
    WriteLayer(out, 1, "bricks", s, s.brick, BrickFirstGid);
    WriteLayer(out, 2, "items", s, s.item, ItemFirstGid);
    WriteLayer(out, 3, "hits", s, s.hit, HitFirstGid);
    out << "</map>\n";
    return out.str();
}

void WriteTmx(const Stage& s, const std::string& title, const fs::path& file) {
    const std::string name = file.filename().string();
    std::vector<std::string> faults = CheckStage(s);
    if (!faults.empty()) {
        std::string all;
        for (const auto& f : faults) all += (all.empty() ? "" : "; ") + f;
        throw DataError(name + " (\"" + title + "\") not written: " + all);
    }
    const std::string text = TmxText(s, title);
    // The converter reads the map back as the build will: what it refuses is never written.
    ScratchDir scratch;
    {
        // The inner block closes the stream, so the whole text is on disk before the converter
        // reads it.
        std::ofstream tmp(scratch.path / "maps" / name, std::ios::binary);
        tmp << text;
    }
    std::vector<Stage> back;
    try {
        std::string plain = GameCore::Core::EncryptStages(scratch.path / "maps", scratch.path / "set");
        back = GameCore::ParseStageSet(plain, name);
    } catch (const DataError& e) {
        throw DataError(name + " (\"" + title + "\") not written: the converter refuses it: " + e.what());
    }
    const Stage& r = back.front();
    // The size is compared first; when it differs, the loops are skipped and no cell outside the
    // other grid is read.
    bool same = r.width == s.width && r.height == s.height;
    for (int y = 0; same && y < s.height; ++y)
        for (int x = 0; same && x < s.width; ++x)
            same =
                r.brick(y, x) == s.brick(y, x) && r.item(y, x) == s.item(y, x) && r.hit(y, x) == s.hit(y, x);
    if (!same)
        throw DataError(name + " (\"" + title + "\") not written: the converter reads it back differently");
    fs::create_directories(file.parent_path());
    // The text goes to a neighbouring file and is then renamed, so the target name never holds a
    // half-written map.
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << text;
        // Flushing here brings a write error to light; the stream's destructor would drop it
        // silently.
        if (!out.flush()) throw DataError(file.string() + ": cannot write");
    }
    fs::rename(part, file);
}

Stage ReadTmx(const fs::path& file, std::string& title) {
    ScratchDir scratch;
    // The converter takes a folder, so the map is copied into one where it is alone and front()
    // below is this map.
    fs::copy_file(file, scratch.path / "maps" / file.filename());
    std::string plain = GameCore::Core::EncryptStages(scratch.path / "maps", scratch.path / "set");
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    title.clear();
    // Matches only this attribute order and spacing, as TmxText writes it; otherwise the title
    // stays empty.
    const std::string key = "name=\"title\" value=\"";
    if (size_t at = text.find(key); at != std::string::npos) {
        size_t end = text.find('"', at + key.size());
        title = UnescapeXml(text.substr(at + key.size(), end - at - key.size()));
    }
    return GameCore::ParseStageSet(plain, file.filename().string()).front();
}

std::vector<Stage> ReadStageFolder(const fs::path& folder) {
    ScratchDir scratch;
    // The maps are read in place; only the converter's output goes to the scratch folder.
    std::string plain = GameCore::Core::EncryptStages(folder, scratch.path / "set");
    return GameCore::ParseStageSet(plain, folder.filename().string());
}

}  // namespace StageDesign
