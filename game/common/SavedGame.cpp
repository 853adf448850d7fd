// SavedGame.cpp — the saved game's text form, its checks and its digest.
#include "GameCore/SavedGame.h"

#include <openssl/evp.h>

#include <charconv>
#include <limits>

#include "GameCore/Crypto.h"
#include "GameCore/DataError.h"
#include "GameCore/ItemTable.h"
#include "GameCore/Stage.h"

namespace GameCore {

namespace {

// Reads words of one line in order; every failure names the word and its place.
class WordReader {
public:
    explicit WordReader(std::string_view text) : _text(text) {}

    // Skips leading spaces and returns a view into the caller's text, valid only while that text
    // lives. At the end of the text it returns an empty word but still counts it, so that an error
    // gives the place of the word that was expected.
    std::string_view Word() {
        while (_pos < _text.size() && _text[_pos] == ' ') ++_pos;
        const size_t start = _pos;
        while (_pos < _text.size() && _text[_pos] != ' ') ++_pos;
        ++_words;
        return _text.substr(start, _pos - start);
    }
    // Trailing spaces are skipped and so accepted; any other character, a line break included,
    // counts as more text.
    bool AtEnd() {
        while (_pos < _text.size() && _text[_pos] == ' ') ++_pos;
        return _pos >= _text.size();
    }
    void Expect(std::string_view key) {
        std::string_view w = Word();
        if (w != key) Fail("\"" + std::string(key) + "\" expected, found \"" + std::string(w) + "\"");
    }
    // The whole word must be consumed, so "12x" fails, and so does "+5", because std::from_chars
    // takes no plus sign. A value too large for int64_t is reported as not a number, before the
    // range is looked at.
    int64_t Number(std::string_view what, int64_t min, int64_t max) {
        std::string_view w = Word();
        int64_t v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (w.empty() || ec != std::errc() || end != w.data() + w.size())
            Fail(std::string(what) + " \"" + std::string(w) + "\" is not a number");
        if (v < min || v > max)
            Fail(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(min) + ".." +
                 std::to_string(max));
        return v;
    }
    // Number has already held the value to min..max, so the narrowing keeps it as long as both
    // bounds fit int32_t.
    int32_t Int(std::string_view what, int64_t min, int64_t max) { return int32_t(Number(what, min, max)); }
    // Reads a "key value" pair as Put writes it; the key also names the value in range errors.
    int32_t Keyed(std::string_view key, int64_t min, int64_t max) {
        Expect(key);
        return Int(key, min, max);
    }
    // The count was raised by the last Word call, so the place is that word's own, counted from 1.
    [[noreturn]] void Fail(const std::string& why) const {
        throw DataError("saved game, word " + std::to_string(_words) + ": " + why);
    }

private:
    std::string_view _text;
    size_t _pos = 0;
    int _words = 0;
};

// The separator goes in front of the key and never at the end, so pieces can be chained in any
// number without a trailing space.
void Put(std::string& out, std::string_view key, int64_t v) {
    if (!out.empty()) out += ' ';
    out += key;
    out += ' ';
    out += std::to_string(v);
}

}  // namespace

// The order of keys and numbers here is the format: FromText reads them in the same order and
// refuses anything else. A change here needs the same change there. The digest is taken over this
// exact text, so even a different spacing gives another digest.
std::string SavedGameState::ToText() const {
    std::string out = "v" + std::to_string(FormatVersion);
    Put(out, "mode", int(mode));
    Put(out, "stage", stageIndex);
    Put(out, "next", nextRow);
    Put(out, "scroll", scrollCounter);
    Put(out, "rows", rowCounter);
    Put(out, "itemsrow", maxItemsRow);
    Put(out, "balls", maxBalls);
    Put(out, "reward", reward);
    Put(out, "score", score);
    Put(out, "stars", stars);
    // One key stands before all the random words, with no count: the reader takes as many as its
    // own state array holds.
    out += " random";
    for (uint32_t w : random) out += ' ' + std::to_string(w);
    Put(out, "bricks", int64_t(bricks.size()));
    // Seven bare numbers per brick, without keys. Swapping two of them would still parse wherever
    // their ranges overlap, so this list and the reading loop in FromText must stay in step.
    for (const SavedBrick& b : bricks)
        for (int32_t v : {b.slot, b.col, b.value, b.sprite, b.hits, b.row, b.stageCol})
            out += ' ' + std::to_string(v);
    Put(out, "items", int64_t(items.size()));
    for (const SavedItem& i : items)
        for (int32_t v : {i.slot, i.col, i.id, i.lasers, i.row, i.stageCol}) out += ' ' + std::to_string(v);
    return out;
}

// Builds the state strictly left to right and throws at the first word that does not fit. Range
// checks come with each read; the check that no two pieces share a cell runs last, over the
// finished lists.
SavedGameState SavedGameState::FromText(std::string_view text) {
    WordReader r(text);
    SavedGameState s;
    r.Expect("v" + std::to_string(FormatVersion));
    // The range check runs before the cast, so only values from 0 to GameModeCount - 1 become a
    // mode.
    s.mode = GameModeType(r.Keyed("mode", 0, GameModeCount - 1));
    s.stageIndex = r.Keyed("stage", 0, MaxStageIndex);
    s.nextRow = r.Keyed("next", -1, MaxRows);
    s.scrollCounter = r.Keyed("scroll", 0, MaxRows);
    s.rowCounter = r.Keyed("rows", 0, MaxRows);
    s.maxItemsRow = r.Keyed("itemsrow", 0, Columns);
    s.maxBalls = r.Keyed("balls", 1, MaxBalls);
    s.reward = r.Keyed("reward", -100, MaxBalls);
    s.score = r.Keyed("score", 0, MaxScore);
    s.stars = r.Keyed("stars", 0, 3);
    r.Expect("random");
    for (uint32_t& w : s.random)
        w = uint32_t(r.Number("random word", 0, std::numeric_limits<uint32_t>::max()));
    // The OR of the four words is zero only when all four are; single zero words are accepted.
    if ((s.random[0] | s.random[1] | s.random[2] | s.random[3]) == 0) r.Fail("the random state is all zero");
    // Slots run from 0 to MaxSlot inclusive, hence the + 1. The product caps both piece counts, so
    // an oversized count is refused before its loop starts.
    constexpr int cells = (MaxSlot + 1) * Columns;
    const int bricks = r.Keyed("bricks", 0, cells);
    for (int k = 0; k < bricks; ++k) {
        SavedBrick b;
        b.slot = r.Int("brick slot", 0, MaxSlot);
        b.col = r.Int("brick column", 0, Columns - 1);
        b.value = r.Int("brick value", 1, MaxBrickValue);
        b.sprite = r.Int("brick sprite", 0, MaxBrickValue - 1);
        b.hits = r.Int("brick hits", 1, MaxHits);
        b.row = r.Int("brick stage row", 0, MaxRows);
        b.stageCol = r.Int("brick stage column", 0, Columns - 1);
        s.bricks.push_back(b);
    }
    const int items = r.Keyed("items", 0, cells);
    for (int k = 0; k < items; ++k) {
        SavedItem i;
        i.slot = r.Int("item slot", 0, MaxSlot);
        i.col = r.Int("item column", 0, Columns - 1);
        i.id = r.Int("item id", 1, MaxItemId);
        i.lasers = r.Int("item laser shots", 0, 5);
        i.row = r.Int("item stage row", 0, MaxRows);
        i.stageCol = r.Int("item stage column", 0, Columns - 1);
        s.items.push_back(i);
    }
    // A count lower than the number of pieces written leaves words over, and they are caught here.
    if (!r.AtEnd()) r.Fail("text after the last item");
    // One piece per cell: a turn draws each cell once, so a cell named twice (180 bricks stacked
    // in one cell, or a brick over an item) is a row no game wrote.
    std::array<char, size_t(cells)> taken{};
    // Slot and column were range-checked on reading, so the index stays within 0..cells - 1. A
    // cell holds 0 while free, then 'b' or 'i', which lets the message say what was there first.
    auto claim = [&](int32_t slot, int32_t col, const char* what) {
        char& cell = taken[size_t(slot * Columns + col)];
        if (cell)
            throw DataError("saved game: " + std::string(what) + " at slot " + std::to_string(slot) +
                            ", column " + std::to_string(col) + " shares its cell with " +
                            (cell == 'b' ? "a brick" : "an item"));
        cell = what[0] == 'b' ? 'b' : 'i';
    };
    // Bricks claim first, so a brick and an item in one cell are reported as the item's fault.
    for (const SavedBrick& b : s.bricks) claim(b.slot, b.col, "brick");
    for (const SavedItem& i : s.items) claim(i.slot, i.col, "item");
    return s;
}

std::span<const Column<SavedGame>> SavedGame::Columns() {
    static const std::array<Column<SavedGame>, 5> columns{{
        {"GameMode", &SavedGame::GameMode},
        {"Stage", &SavedGame::Stage},
        {"Version", &SavedGame::Version},
        {"State", &SavedGame::State},
        {"Digest", &SavedGame::Digest},
    }};
    return columns;
}

// OneStream is stored as stage 0; the other modes store the 1-based number, so stageIndex 4
// becomes stage 5. State is filled before Digest, which is computed from the stored string itself.
SavedGame SavedGame::Encode(const SavedGameState& state) {
    SavedGame row;
    row.GameMode = int32_t(state.mode);
    row.Stage = state.mode == GameModeType::OneStream ? 0 : state.stageIndex + 1;
    row.Version = SavedGameState::FormatVersion;
    row.State = state.ToText();
    row.Digest = SavedGameDigest(row.State);
    return row;
}

// The version is compared first, so a row of another format is reported as that and not as
// damaged. The digest comes next, before any parsing.
SavedGameState SavedGame::Decode() const {
    if (Version != SavedGameState::FormatVersion)
        throw DataError("saved game of format " + std::to_string(Version) + ", this game reads format " +
                        std::to_string(SavedGameState::FormatVersion));
    if (Digest != SavedGameDigest(State)) throw DataError("saved game: its digest does not match its text");
    SavedGameState s = SavedGameState::FromText(State);
    // The digest covers State only, not the GameMode and Stage columns. They are worked out again
    // from the state, by the same rule as in Encode, and must agree with the row.
    const int32_t stage = s.mode == GameModeType::OneStream ? 0 : s.stageIndex + 1;
    if (int32_t(s.mode) != GameMode || stage != Stage)
        throw DataError("saved game: the row's mode " + std::to_string(GameMode) + " stage " +
                        std::to_string(Stage) + " disagree with its state");
    return s;
}

// Encode and Decode both call this, so a change to the hash or its text form makes rows already
// stored fail in Decode. EVP_Digest returns 1 on success; the length check confirms that all 32
// bytes were filled.
std::string SavedGameDigest(std::string_view text) {
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw DataError("saved game: SHA-256 failed");
    return ToHex(digest);
}

}  // namespace GameCore
