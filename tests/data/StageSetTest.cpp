// Stage-set text reading, shared grids, and the cipher and text codec of the packaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DataTestUtil.h"
#include "GameCore/Crypto.h"
#include "GameCore/DataError.h"
#include "GameCore/StageSet.h"

using namespace GameCore;

namespace {

// Copies the row into a vector, so that a whole row can be compared and printed by one EXPECT_EQ.
std::vector<int> RowOf(const IntGrid& g, int row) {
    auto r = g.Row(row);
    return {r.begin(), r.end()};
}

// The message of the DataError that parsing throws, or "" when it parses.
std::string ParseError(std::string_view text) {
    // Only DataError is caught. Any other exception leaves the helper and fails the calling test,
    // so bad input has to be reported as a DataError.
    try {
        ParseStageSet(text, "Data/test");
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

// A record of seven rows, the fewest a stage has: `head` is written as given ("id,B,I,H,W,7,"),
// then each grid's leading values as given (each followed by ","), then empty cells up to W x 7.
std::string Seven(const std::string& head, int w, const std::string& bricks, const std::string& items,
                  const std::string& hits) {
    std::string s = head;
    for (const std::string* grid : {&bricks, &items, &hits}) {
        s += *grid;
        for (auto n = std::count(grid->begin(), grid->end(), ','); n < w * 7; ++n) s += "0,";
    }
    return s;
}

// The documented example: stage 7, 2 columns; brick 3 with 5 hits in column 0 and item 2 in
// column 1 of the top row; tile sets at 1, 31 and 41.
const std::string Example = Seven("7,1,31,41,2,7,", 2, "3,0,", "0,32,", "45,0,");

}  // namespace

TEST(CoreStageSet, ExampleRecordDecodesAsDocumented) {
    auto stages = ParseStageSet(Example, "Data/c1b");
    ASSERT_EQ(stages.size(), 1u);
    const Stage& s = stages[0];
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.brickId, 0);
    EXPECT_EQ(s.itemId, 30);
    EXPECT_EQ(s.hitId, 40);
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(s.height, 7);
    EXPECT_EQ(RowOf(s.brick, 0), (std::vector<int>{3, 0}));
    EXPECT_EQ(RowOf(s.item, 0), (std::vector<int>{0, 2}));
    EXPECT_EQ(RowOf(s.hit, 0), (std::vector<int>{5, 0}));
    EXPECT_EQ(RowOf(s.brick, 6), (std::vector<int>{0, 0}));
}

TEST(CoreStageSet, EdgeCasesOfTheFormat) {
    // Without the trailing comma and with white space around numbers (values past the end and
    // empty sizes are refused: tests/robust).
    for (const std::string& text : {Example.substr(0, Example.size() - 1),
                                    Seven(" 7 , 1,31,41,2,7,", 2, "\t3,0,", "0, 32,", "45 ,0,")}) {
        auto s = ParseStageSet(text, "t").at(0);
        EXPECT_EQ(RowOf(s.brick, 0), (std::vector<int>{3, 0})) << text;
        EXPECT_EQ(RowOf(s.item, 0), (std::vector<int>{0, 2})) << text;
        EXPECT_EQ(RowOf(s.hit, 0), (std::vector<int>{5, 0})) << text;
    }
    // Items equal to I become 1, zero stays zero; hits are shifted; bricks are never shifted.
    auto s = ParseStageSet(Seven("1,5,20,30,3,7,", 3, "7,0,62,", "20,0,0,", "33,0,31,"), "t").at(0);
    EXPECT_EQ(s.brickId, 4);
    EXPECT_EQ(RowOf(s.brick, 0), (std::vector<int>{7, 0, 62}));
    EXPECT_EQ(RowOf(s.item, 0), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(RowOf(s.hit, 0), (std::vector<int>{4, 0, 2}));
    // Rows are read top to bottom, columns left to right.
    auto t = ParseStageSet(Seven("1,1,1,1,2,7,", 2, "1,2,3,4,", "", "1,1,1,1,"), "t").at(0);
    EXPECT_EQ(t.brick(0, 1), 2);
    EXPECT_EQ(t.brick(1, 0), 3);
    // Several records, in order.
    auto many = ParseStageSet(Seven("1,1,1,1,1,7,", 1, "5,", "", "1,") + "@" +
                                  Seven("2,1,1,1,1,7,", 1, "6,", "", "1,") + "@" +
                                  Seven("3,1,1,1,1,7,", 1, "7,", "", "1,"),
                              "t");
    ASSERT_EQ(many.size(), 3u);
    EXPECT_EQ(many[2].id, 3);
    EXPECT_EQ(many[2].brick(0, 0), 7);
}

TEST(CoreStageSet, BadRecordsNameSetStageRowAndColumn) {
    struct Case {
        std::string text;
        std::vector<std::string> mentions;
    };
    const std::string one = Seven("1,1,1,1,1,7,", 1, "5,", "", "1,");
    auto repeat = [](const std::string& v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += v;
        return out;
    };
    const std::vector<Case> cases = {
        {Seven("7,1,31,41,2,7,", 2, "3,x,", "0,32,", "45,0,"),
         {"Data/test", "record 1", "stage 7", "brick grid", "row 0", "column 1", "\"x\""}},
        // A 2 x 7 stage of bricks whose hit grid stops after its first row.
        {one + "@2,1,1,1,2,7," + repeat("1,", 14) + repeat("0,", 14) + "1,1,",
         {"record 2", "stage 2", "hit grid", "row 1", "column 0"}},
        {Seven("7,1,31,41,2,7,", 2, "63,0,", "0,32,", "45,0,"),
         {"stage 7", "brick grid", "column 0", "63", "0..62"}},
        {Seven("7,1,31,41,2,7,", 2, "-1,0,", "0,32,", "45,0,"), {"brick value -1"}},
        {Seven("7,1,31,41,2,7,", 2, "3,0,", "0,48,", "45,0,"),
         {"item grid", "column 1", "item id 18", "0..17"}},
        {Seven("7,1,31,41,2,7,", 2, "3,0,", "-2,0,", "45,0,"), {"item grid", "column 0", "item id -2"}},
        {"7,1,31,41,-2,7,", {"stage 7", "-2 x 7"}},
        // The board starts with a stage's last seven rows: the converter refuses fewer, and so does
        // the reader.
        {"7,1,31,41,2,1,3,0,0,32,45,0,", {"stage 7", "2 x 1", "at least 7 rows"}},
        {Seven("7,1,31,41,2,6,", 2, "3,0,", "0,32,", "45,0,"), {"stage 7", "2 x 6", "at least 7 rows"}},
        {"7,1,31,41,2", {"record 1", "ends before its height"}},
        {"7,1,31,41,2,z", {"height", "\"z\""}},
        {Seven("7,1,31,41,2,7,", 2, "3,0,", "0,32,", "99999999999,0,"), {"hit grid", "not an integer"}},
        {one + "@", {"record 2", "stage id \"\""}},  // a set never ends with "@"
        {"", {"record 1"}},
        {"1,1,1,1,12,100000,0,0", {"cut short", "12 x 100000"}},
    };
    for (const Case& c : cases) {
        std::string message = ParseError(c.text);
        ASSERT_FALSE(message.empty()) << c.text << " parsed";
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    }
}

TEST(CoreStageSet, CopiesShareTheirGrids) {
    // Three columns and two rows: the width comes before the height, while cell access takes the
    // row first.
    Stage a(1, 3, 2, 0, 0, 0);
    Stage b = a;
    // Copying a Stage does not copy its cells, so a write through one copy shows in the other.
    // Code that needs an independent board must build new grids.
    b.brick(1, 2) = 9;
    EXPECT_EQ(a.brick(1, 2), 9);
    EXPECT_TRUE(a.hit.SharesCellsWith(b.hit));
    // Rows 0 and 1 exist, so row 2 is the first one past the end.
    EXPECT_THROW(a.brick.At(2, 0), std::out_of_range);
    Stage empty;
    EXPECT_EQ(empty.brick.Rows(), 0);
    // Two stages without cells do not count as sharing them.
    EXPECT_FALSE(empty.brick.SharesCellsWith(Stage().brick));
}

TEST(CoreCrypto, RoundTripAndTheFailuresOfBadFiles) {
    const AesKey key = BuildAesKey();
    const AesIv iv = BuildAesIv();
    for (std::string plain :
         {std::string(), std::string("a"), std::string(16, 'x'), std::string("¿Qué tal?")}) {
        auto cipher = AesCbcEncrypt({reinterpret_cast<const uint8_t*>(plain.data()), plain.size()}, key, iv);
        // A full block is added when the text already fills its blocks: 0 or 1 bytes give 16, and
        // 16 bytes give 32.
        EXPECT_EQ(cipher.size(), (plain.size() / 16 + 1) * 16);  // PKCS#7 always pads
        auto back = AesCbcDecrypt(cipher, key, iv, "x");
        EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    }
    const std::string plain = "1,1,1,1,1,1,5,0,0";
    auto cipher = AesCbcEncrypt({reinterpret_cast<const uint8_t*>(plain.data()), plain.size()}, key, iv);
    AesKey wrong = key;
    // One flipped bit is enough to garble the whole decrypted text, padding included.
    wrong[0] ^= 1;
    auto truncated = cipher;
    // The 17 characters encrypt to 32 bytes; cutting three leaves 29, which is not a multiple of
    // 16.
    truncated.resize(cipher.size() - 3);
    struct Case {
        std::vector<uint8_t> bytes;
        AesKey key;
        const char* mention;
    };
    // Empty input is refused like a cut file, because even an empty text encrypts to one whole
    // block.
    for (const Case& c : {Case{cipher, wrong, "wrong key"}, Case{truncated, key, "16-byte blocks"},
                          Case{{}, key, "16-byte blocks"}}) {
        try {
            auto out = AesCbcDecrypt(c.bytes, c.key, iv, "Data/mt");
            // A wrong key yields a valid padding by chance once in ~256 tries; this key does not.
            ADD_FAILURE() << "decrypted " << out.size() << " bytes";
        } catch (const DataError& e) {
            // The name passed to AesCbcDecrypt has to appear in the message, so a failure tells
            // which file is bad.
            EXPECT_NE(std::string(e.what()).find("Data/mt"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
}

TEST(CoreCrypto, ByteOrderMarkSelectsTheEncodingAndIsDropped) {
    // Takes ints so that character literals and values above 127 can share one list without
    // narrowing errors.
    auto bytes = [](std::initializer_list<int> v) {
        std::vector<uint8_t> b;
        for (int x : v) b.push_back(static_cast<uint8_t>(x));
        return b;
    };
    EXPECT_EQ(DecodeText(bytes({0xEF, 0xBB, 0xBF, 'h', 'i'}), "t"), "hi");
    EXPECT_EQ(DecodeText(bytes({'h', 'i'}), "t"), "hi");
    EXPECT_EQ(DecodeText(bytes({0xFF, 0xFE, 'a', 0, 0xE9, 0}), "t"), "a\xC3\xA9");  // UTF-16 LE "aé"
    // Big-endian, with a surrogate pair: D83D and DE00 join into the single code point U+1F600,
    // which takes four bytes in UTF-8. Converting each half by itself would give invalid text.
    EXPECT_EQ(DecodeText(bytes({0xFE, 0xFF, 0, 'a', 0xD8, 0x3D, 0xDE, 0x00}), "t"), "a\xF0\x9F\x98\x80");
    // After the mark a single byte is left, half a UTF-16 unit; it must raise an error, not be
    // dropped silently.
    EXPECT_THROW(DecodeText(bytes({0xFF, 0xFE, 'a'}), "t"), DataError);
}
