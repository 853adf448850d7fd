// StageSet.cpp — a single-pass reader of the "@"/"," stage-set text.
#include "GameCore/StageSet.h"

#include <algorithm>
#include <optional>
#include <string>

#include "GameCore/DataError.h"
#include "TextFields.h"

namespace GameCore {

namespace {

// Cuts fields off a record one by one.
class FieldReader {
public:
    explicit FieldReader(std::string_view record) : _rest(record) {}
    bool Done() const { return _done; }
    // Done turns true only when a field with no comma after it is taken. "1,2," therefore gives
    // "1", "2" and then an empty field, and Done is true after the third. Further calls return
    // empty fields.
    std::string_view Next() {
        size_t comma = _rest.find(',');
        std::string_view field = _rest.substr(0, comma);
        if (comma == std::string_view::npos) {
            _done = true;
            _rest = {};
        } else {
            _rest.remove_prefix(comma + 1);
        }
        return field;
    }

private:
    std::string_view _rest;
    bool _done = false;
};

using Detail::ParseInt32;
using Detail::Quoted;
using Detail::Trim;

constexpr const char* HeaderNames[6] = {
    "stage id", "brick tile set start", "item tile set start", "hit tile set start", "width", "height"};
constexpr const char* GridNames[3] = {"brick", "item", "hit"};

// Parses a single record: the set name, record number and stage id it holds serve the error
// messages, so each record gets its own parser.
class RecordParser {
public:
    RecordParser(std::string_view setName, int recordNumber) : _set(setName), _record(recordNumber) {}

    // Checks run from cheap to costly: header fields, tile set starts, stage size, number of
    // values, and only then are the grids allocated and filled.
    Stage Parse(std::string_view record) {
        FieldReader fields(record);
        int32_t header[6];
        for (int i = 0; i < 6; ++i) {
            // A record "5,0,0" stops here at i = 3 with "ends before its hit tile set start".
            if (fields.Done()) Fail(std::string("ends before its ") + HeaderNames[i]);
            std::string_view f = fields.Next();
            if (!ParseInt32(f, header[i]))
                Fail(std::string(HeaderNames[i]) + " " + Quoted(f) + " is not an integer");
            // Set as soon as it is read, so that every later error of this record can name the
            // stage; until then Where leaves it out.
            if (i == 0) _stageId = header[0];
        }
        for (int i = 1; i <= 3; ++i) {
            // Tile numbers start at 1 (0 when the map has no such tile set); a negative start
            // would overflow the offsets taken off the values below.
            if (header[i] < 0)
                Fail(std::string(HeaderNames[i]) + " " + std::to_string(header[i]) + " is negative");
        }
        const int32_t w = header[4], r = header[5];
        // The same rule as the converter's: the board starts with a stage's last seven rows.
        if (w < 1 || w > MaxStageColumns || r < MinStageRows) {
            Fail("the stage is " + Size(w, r) + "; the board draws 1 to " + std::to_string(MaxStageColumns) +
                 " columns and at least " + std::to_string(MinStageRows) + " rows (it starts with seven)");
        }
        // Refuse a header that asks for more cells than the record holds before allocating them.
        const int64_t cells = int64_t(w) * int64_t(r);
        // Fields after the header; the empty piece after a final "," holds no value.
        const int64_t available = std::count(record.begin(), record.end(), ',') + 1 - 6 -
                                  (!record.empty() && record.back() == ',' ? 1 : 0);
        // Dividing the available count avoids multiplying the cells, and the rounding down does no
        // harm: the test is true exactly when fewer than cells * 3 values follow.
        if (cells > available / 3) {
            const int64_t k = std::max<int64_t>(available, 0);
            // Finds where the values run out, rows and columns counted from 0. For a 2 x 7 stage
            // (14 cells, 42 values) with 30 values, g = 2 and inGrid = 2: the hit grid, row 1,
            // column 0. As k is below cells * 3, g never passes 2.
            const int64_t g = k / cells, inGrid = k % cells;
            Fail(std::string(GridNames[g]) + " grid is cut short at row " + std::to_string(inGrid / w) +
                 ", column " + std::to_string(inGrid % w) + ": the header says " + Size(w, r) + " but only " +
                 std::to_string(k) + " of " + std::to_string(cells * 3) + " values follow");
        }

        // The starts become offsets by taking off 1, so that the first tile of a set becomes 1 and
        // 0 stays free for an empty cell.
        Stage stage(header[0], w, r, header[1] - 1, header[2] - 1, header[3] - 1);
        // The calls follow the order of the grids in the record, and the hit grid needs the brick
        // grid already filled. Bricks pass offset 0 because they are kept as written, whatever
        // their tile set start.
        ReadGrid(fields, stage, stage.brick, 0, 0);
        ReadGrid(fields, stage, stage.item, 1, stage.itemId);
        ReadGrid(fields, stage, stage.hit, 2, stage.hitId);
        // Values past the hit grid would shift every grid of a stage written with one value too
        // many; only the empty piece after a final "," may follow.
        if (!fields.Done()) {
            // Reached only if a comma followed the last hit value. The field after it must be the
            // last one and blank, so "...,5," passes while "...,5,6" and "...,5,," do not.
            std::string_view extra = fields.Next();
            if (!fields.Done() || !Trim(extra).empty()) {
                Fail("holds " + std::to_string(available - cells * 3) + " value(s) after its " +
                     std::to_string(cells * 3) + " grid values (" + Size(w, r) + " needs exactly that many)");
            }
        }
        return stage;
    }

private:
    // Takes exactly rows x columns fields and leaves the reader at the first field of the next
    // grid. Parse has compared the field count with the header beforehand, so the loop does not
    // count again.
    void ReadGrid(FieldReader& fields, const Stage& stage, IntGrid& grid, int which, int32_t offset) {
        for (int row = 0; row < grid.Rows(); ++row) {
            for (int col = 0; col < grid.Cols(); ++col) {
                std::string_view f = fields.Next();
                int32_t raw = 0;
                if (!ParseInt32(f, raw))
                    FailCell(which, row, col, "value " + Quoted(f) + " is not an integer");
                // 64-bit, so that no tile set start can make the subtraction overflow.
                const int64_t v = raw > 0 ? int64_t(raw) - int64_t(offset) : int64_t(raw);
                if (which == 0 && (v < 0 || v > MaxBrickValue)) {
                    FailCell(which, row, col,
                             "brick value " + std::to_string(v) + " is outside 0.." +
                                 std::to_string(MaxBrickValue));
                }
                if (which == 1 && (v < 0 || v > MaxItemId)) {
                    FailCell(which, row, col,
                             "item id " + std::to_string(v) + " (after subtracting the item " +
                                 "tile set start) is outside 0.." + std::to_string(MaxItemId));
                }
                if (which == 2) {
                    // Looks at the same cell of the brick grid, which was read first. A brick
                    // needs at least MinBrickHits; an empty cell may hold 0.
                    const bool brick = stage.brick(row, col) != 0;
                    const int64_t low = brick ? MinBrickHits : 0;
                    if (v < low || v > MaxBrickHits) {
                        FailCell(which, row, col,
                                 "hit count " + std::to_string(v) +
                                     " (after subtracting the hit tile set start) " +
                                     (brick ? "of a brick " : "of an empty cell ") + "is outside " +
                                     std::to_string(low) + ".." + std::to_string(MaxBrickHits));
                    }
                }
                // The checks above have bounded v for each of the three grids, so the narrowing
                // loses nothing.
                grid(row, col) = static_cast<int32_t>(v);
            }
        }
    }

    static std::string Size(int32_t w, int32_t r) { return std::to_string(w) + " x " + std::to_string(r); }

    std::string Where() const {
        std::string s = std::string(_set) + ": record " + std::to_string(_record);
        if (_stageId) s += " (stage " + std::to_string(*_stageId) + ")";
        return s;
    }

    [[noreturn]] void Fail(const std::string& what) const { throw DataError(Where() + ": " + what); }
    // Row and column are reported as the loops count them, from 0.
    [[noreturn]] void FailCell(int which, int row, int col, const std::string& what) const {
        throw DataError(Where() + ", " + GridNames[which] + " grid, row " + std::to_string(row) +
                        ", column " + std::to_string(col) + ": " + what);
    }

    std::string_view _set;
    int _record;
    std::optional<int32_t> _stageId;
};

}  // namespace

// Each piece between "@" signs goes to a parser of its own, empty pieces included, so a final "@"
// is followed by one more record. The first fault throws out of the loop, and no partial list is
// returned.
std::vector<Stage> ParseStageSet(std::string_view text, std::string_view setName) {
    std::vector<Stage> stages;
    stages.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '@')) + 1);
    int number = 1;
    while (true) {
        size_t at = text.find('@');
        stages.push_back(RecordParser(setName, number).Parse(text.substr(0, at)));
        // Must come before the prefix is cut: npos + 1 wraps to 0, so nothing would be removed and
        // the last record would be parsed again without end.
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
        ++number;
    }
    return stages;
}

}  // namespace GameCore
