// The authoring converter: maps laid out as the tile-map editor writes them (CSV layers, tile
// sets referred to by a relative path in a sibling folder) to the packaged stage set, checked by
// decrypting with the openssl command line; and the stageconv program itself.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "DataTestUtil.h"
#include "GameCore/DataError.h"
#include "GameCore/StageSet.h"

using namespace GameCore;
using namespace CoreTest;

namespace {

struct Tileset {
    int firstgid;
    std::string source;
};

// A 12 x 7 layer in the editor's CSV layout; `cells` sets (row, col) -> text of the cell.
std::string Csv(const std::vector<std::tuple<int, int, std::string>>& cells, int w = 12, int h = 7) {
    std::vector<std::vector<std::string>> g(size_t(h), std::vector<std::string>(size_t(w), "0"));
    for (auto& [r, c, v] : cells) g[size_t(r)][size_t(c)] = v;
    std::string s = "\n";
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            s += g[size_t(r)][size_t(c)];
            if (c < w - 1 || r < h - 1) s += ",";
        }
        s += "\n";
    }
    return s;
}

// The same layer as the converter writes it: line breaks gone, followed by ",".
std::string Joined(const std::string& csv) {
    std::string s;
    for (char c : csv) {
        if (c != '\n' && c != '\r') s += c;
    }
    return s + ",";
}

std::string Map(const std::vector<Tileset>& tilesets, const std::vector<std::string>& layers, int w = 12,
                int h = 7, const char* lineEnd = "\n") {
    std::string x =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + lineEnd +
        "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
        "width=\"" +
        std::to_string(w) + "\" height=\"" + std::to_string(h) +
        "\" tilewidth=\"90\" tileheight=\"90\" infinite=\"0\" nextlayerid=\"4\" nextobjectid=\"1\">" +
        lineEnd;
    for (const Tileset& t : tilesets) {
        x += " <tileset firstgid=\"" + std::to_string(t.firstgid) + "\" source=\"" + t.source + "\"/>" +
             lineEnd;
    }
    const char* names[] = {"bricks", "items", "hits", "extra"};
    for (size_t i = 0; i < layers.size(); ++i) {
        x += " <layer id=\"" + std::to_string(i + 1) + "\" name=\"" + names[std::min<size_t>(i, 3)] +
             "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" + lineEnd +
             "  <data encoding=\"csv\">" + layers[i] + "</data>" + lineEnd + " </layer>" + lineEnd;
    }
    return x + "</map>" + lineEnd;
}

const std::vector<Tileset> Standard = {
    {1, "../tilesets/bricks.tsx"}, {63, "../tilesets/items.tsx"}, {80, "../tilesets/numbers.tsx"}};

class CoreConverter : public ::testing::Test {
protected:
    fs::path Folder() const { return _tmp.Path() / "stages/Set"; }
    fs::path Out() const { return _tmp.Path() / "out/c1b"; }
    void SetUp() override {
        fs::create_directories(_tmp.Path() / "out");
        WriteText(_tmp.Path() / "stages/tilesets/bricks.tsx", "<tileset name=\"bricks\"/>");
    }
    std::string Convert() { return Core::EncryptStages(Folder(), Out()); }
    // The converter's error message for the current folder ("" when it converts).
    std::string ConvertError() {
        try {
            Convert();
        } catch (const DataError& e) {
            return e.what();
        }
        return "";
    }
    TempDir _tmp;
};

}  // namespace

TEST_F(CoreConverter, RoundTripMatchesTheOpensslCommandLine) {
    // Map a: brick 3 (hits 5) top left, shaped brick 22 bottom right (hits 12), item 2 in a free
    // cell; written with CRLF line ends and a space inside one CSV cell, as editors may.
    const std::string aBricks = Csv({{0, 0, "3"}, {6, 11, "22"}});
    const std::string aItems = Csv({{3, 5, "64"}});
    const std::string aHits = Csv({{0, 0, " 84"}, {6, 11, "91"}});
    std::string aCrLf = Map(Standard, {aBricks, aItems, aHits});
    for (size_t at = 0; (at = aCrLf.find('\n', at)) != std::string::npos; at += 2)
        aCrLf.replace(at, 1, "\r\n");
    WriteText(Folder() / "01.tmx", aCrLf);
    // Map b: no item tile set (I stays 0), hit tile set named "hits", brick tile set at 5.
    const std::string bBricks = Csv({{1, 1, "9"}});
    const std::string bItems = Csv({{2, 2, "4"}});
    const std::string bHits = Csv({{1, 1, "42"}});
    WriteText(Folder() / "02.tmx",
              Map({{5, "tiles/bricks.tsx"}, {30, "tiles/hits.tsx"}}, {bBricks, bItems, bHits}));

    const std::string expected = "1,1,63,80,12,7," + Joined(aBricks) + Joined(aItems) + Joined(aHits) + "@" +
                                 "2,5,0,30,12,7," + Joined(bBricks) + Joined(bItems) + Joined(bHits);
    EXPECT_EQ(Convert(), expected);

    // The packaged file is plain AES-256-CBC: the standard tool decrypts it to exactly that text.
    ProcessResult r = RunProcess({"openssl", "enc", "-d", "-aes-256-cbc", "-K", BuildSettings::AesKeyHex,
                                  "-iv", BuildSettings::AesIvHex, "-nosalt", "-in", Out().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(expected.find('\n'), std::string::npos);
    EXPECT_EQ(expected.back(), ',');  // no "@" after the last map

    // And the game reads it back as authored.
    auto stages = ParseStageSet(r.out, "c1b");
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].id, 1);
    EXPECT_EQ(stages[0].brick(0, 0), 3);
    EXPECT_EQ(stages[0].hit(0, 0), 5);
    EXPECT_EQ(stages[0].brick(6, 11), 22);
    EXPECT_EQ(stages[0].hit(6, 11), 12);
    EXPECT_EQ(stages[0].item(3, 5), 2);
    EXPECT_EQ(stages[1].id, 2);
    EXPECT_EQ(stages[1].brick(1, 1), 9);  // bricks are never shifted
    EXPECT_EQ(stages[1].item(2, 2), 5);   // no item tile set: values come out one higher
    EXPECT_EQ(stages[1].hit(1, 1), 13);   // 42 - 29
}

TEST_F(CoreConverter, TileSetSourcesMatchOnlyAfterTheirFirstCharacter) {
    // "bricks.tsx" with nothing before the word is not recognised; "x/items.tsx" is.
    WriteText(Folder() / "a.tmx", Map({{1, "bricks.tsx"}, {63, "x/items.tsx"}, {80, "numbers.tsx"}},
                                      {Csv({}), Csv({}), Csv({})}));
    EXPECT_EQ(Convert().substr(0, 16), "1,0,63,0,12,7,0,");
}

TEST_F(CoreConverter, FilesAreNumberedInNameOrder) {
    for (const char* name : {"10.tmx", "02.tmx", "01.tmx"}) {
        WriteText(Folder() / name,
                  Map(Standard, {Csv({{0, 0, name[1] == '0' ? "7" : std::string(1, name[1])}}), Csv({}),
                                 Csv({{0, 0, "81"}})}));
    }
    auto stages = ParseStageSet(Convert(), "x");
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].brick(0, 0), 1);  // 01.tmx
    EXPECT_EQ(stages[1].brick(0, 0), 2);  // 02.tmx
    EXPECT_EQ(stages[2].brick(0, 0), 7);  // 10.tmx
}

TEST_F(CoreConverter, BadSourcesFailNamingTheFileAndWriteNothing) {
    struct Case {
        const char* name;
        std::string map;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"no layers", Map(Standard, {}), {"bad.tmx", "no layers"}},
        {"two layers", Map(Standard, {Csv({}), Csv({})}), {"bad.tmx", "2 layers"}},
        {"malformed", "<map><layer></map>", {"bad.tmx", "malformed XML"}},
        {"not a map", "just text", {"bad.tmx"}},
        {"base64 layer",
         "<map><layer width=\"12\" height=\"7\"><data encoding=\"base64\">AAAA</data></layer></map>",
         {"bad.tmx", "CSV"}},
        {"brick past the art",
         Map(Standard, {Csv({{4, 7, "63"}}), Csv({}), Csv({})}),
         {"bad.tmx", "row 4", "column 7", "63"}},
        {"item past the art",
         Map(Standard, {Csv({}), Csv({{2, 3, "80"}}), Csv({})}),
         {"bad.tmx", "item", "row 2", "column 3"}},
        {"layer smaller than the map",
         Map(Standard, {Csv({}), Csv({}), Csv({}, 12, 6)}),
         {"bad.tmx", "cut short"}},
        {"too few rows",
         Map(Standard, {Csv({}, 12, 6), Csv({}, 12, 6), Csv({}, 12, 6)}, 12, 6),
         {"bad.tmx", "7"}},
        {"non-integer cell",
         Map(Standard, {Csv({{0, 1, "x"}}), Csv({}), Csv({})}),
         {"bad.tmx", "column 1", "\"x\""}},
    };
    WriteBytes(Out(), {1, 2, 3});  // an older packaged file that must survive a failed conversion
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder());
        WriteText(Folder() / "01.tmx", Map(Standard, {Csv({}), Csv({}), Csv({})}));
        WriteText(Folder() / "bad.tmx", c.map);
        std::string message = ConvertError();
        ASSERT_FALSE(message.empty());
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        EXPECT_EQ(ReadText(Out()), std::string("\x01\x02\x03"));
    }
    // Nothing to convert, or nowhere to write.
    fs::remove_all(Folder());
    fs::create_directories(Folder() / "subfolder");
    EXPECT_NE(ConvertError().find("no map files"), std::string::npos);
    WriteText(Folder() / "01.tmx", Map(Standard, {Csv({}), Csv({}), Csv({})}));
    EXPECT_THROW(Core::EncryptStages(Folder(), _tmp.Path() / "missing/dir/c1b"), DataError);
    EXPECT_THROW(Core::EncryptStages(_tmp.Path() / "nothing", Out()), DataError);
    for (const auto& entry : fs::directory_iterator(_tmp.Path() / "out")) {
        EXPECT_EQ(entry.path().filename(), "c1b") << "left behind: " << entry.path();
    }
}

TEST_F(CoreConverter, TextFilesAreEncryptedWholeAndXmlIsChecked) {
    const std::string text = "<a>¡Hola, ¿qué tal? ç ã</a>\n";
    WriteText(_tmp.Path() / "t.xml", "\xEF\xBB\xBF" + text);  // the byte-order mark is dropped
    Core::EncryptFile(_tmp.Path() / "t.xml", _tmp.Path() / "out/t");
    ProcessResult r =
        RunProcess({"openssl", "enc", "-d", "-aes-256-cbc", "-K", BuildSettings::AesKeyHex, "-iv",
                    BuildSettings::AesIvHex, "-nosalt", "-in", (_tmp.Path() / "out/t").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, text);
    WriteText(_tmp.Path() / "bad.xml", "<a><b></a>");
    EXPECT_THROW(Core::EncryptFile(_tmp.Path() / "bad.xml", _tmp.Path() / "out/bad"), DataError);
    EXPECT_FALSE(fs::exists(_tmp.Path() / "out/bad"));
    EXPECT_THROW(Core::EncryptFile(_tmp.Path() / "none.txt", _tmp.Path() / "out/none"), DataError);
}

TEST_F(CoreConverter, StageconvCommands) {
    const std::string tool = BV_STAGECONV_PATH;
    WriteText(Folder() / "01.tmx", Map(Standard, {Csv({{0, 0, "4"}}), Csv({}), Csv({{0, 0, "81"}})}));
    ProcessResult stages = RunProcess({tool, "stages", Folder().string(), Out().string()});
    ASSERT_EQ(stages.exitCode, 0) << stages.err;
    EXPECT_EQ(stages.out.substr(0, 16), "1,1,63,80,12,7,4");  // prints the text it packaged
    ProcessResult quiet = RunProcess({tool, "--quiet", "stages", Folder().string(), Out().string()});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");
    ProcessResult shown = RunProcess({tool, "decrypt", Out().string()});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out + "\n", stages.out);

    WriteText(_tmp.Path() / "s.xml", "<scores/>\n");
    EXPECT_EQ(RunProcess({tool, "file", (_tmp.Path() / "s.xml").string(), (_tmp.Path() / "out/s").string()})
                  .exitCode,
              0);
    EXPECT_EQ(RunProcess({tool, "decrypt", (_tmp.Path() / "out/s").string()}).out, "<scores/>\n");

    // Text that does not reach the standard output whole (a full disk) fails the run, named.
    const std::string toFull = "exec \"$0\" \"$@\" >/dev/full";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"stages", Folder().string(), Out().string()},
          std::vector<std::string>{"decrypt", Out().string()}}) {
        std::vector<std::string> argv{"sh", "-c", toFull, tool};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessResult full = RunProcess(argv);
        EXPECT_EQ(full.exitCode, 1) << args[0];
        EXPECT_NE(full.err.find("cannot write the standard output: No space left on device"),
                  std::string::npos)
            << full.err;
    }
    EXPECT_EQ(RunProcess({"sh", "-c", toFull, tool, "--quiet", "stages", Folder().string(), Out().string()})
                  .exitCode,
              0)
        << "nothing to print, nothing lost";

    ProcessResult bad = RunProcess({tool, "decrypt", (_tmp.Path() / "s.xml").string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("s.xml"), std::string::npos) << bad.err;
    EXPECT_EQ(RunProcess({tool, "stages", Folder().string()}).exitCode, 2);  // usage
    EXPECT_EQ(RunProcess({tool}).exitCode, 2);
}
