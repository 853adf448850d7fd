// ScriptedInput.cpp — parsing the input timeline and replaying it frame by frame.
#include "io/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/FromChars.h"
#include "platform/ResourceFiles.h"

namespace Engine::Io {

namespace {

// Splits at runs of spaces and tabs. The returned views point into the line's own buffer, so they
// are good only as long as that text is. Trailing blanks leave j equal to i and add nothing, so no
// token is ever empty, and a blank line gives an empty vector.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// A token as it is shown in messages: quoted, control bytes escaped, cut short, so that a bad
// file never floods the log or loses the rest of a message at a NUL byte.
std::string Quoted(std::string_view t) {
    // The limit counts input bytes, not output characters: 32 bytes that all need escaping grow to
    // 128, so with quotes and dots the result stays within 133 characters.
    constexpr size_t Shown = 32;
    std::string q(1, '"');
    for (size_t i = 0; i < t.size() && i < Shown; ++i) {
        // Plain char may be signed; without the cast a byte of 0x80 or more could compare as below
        // 0x20 and give a negative index into hex.
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            static const char* hex = "0123456789abcdef";
            q += "\\x";
            q += hex[c >> 4];
            q += hex[c & 15];
        } else {
            q += static_cast<char>(c);
        }
    }
    if (t.size() > Shown) q += "...";
    q += '"';
    return q;
}

// Carries the source name and line number so that every parse error reads "source:line: message".
// It holds a view of the name, so it must not outlive it; Parse builds a new one for each line
// that has tokens.
class LineParser {
public:
    LineParser(std::string_view source, size_t line) : _source(source), _line(line) {}

    // Because this always throws, the callers carry on after their checks as if the value were
    // good, with no error return to test.
    [[noreturn]] void Fail(const std::string& message) const {
        throw ScriptError(std::string(_source) + ":" + std::to_string(_line) + ": " + message);
    }

    uint64_t Integer(std::string_view t, const char* what) const {
        uint64_t v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars stops at the first character it can't use, so the end check is what refuses
        // "12a". A minus sign fails for an unsigned type, and a number too big for 64 bits is
        // reported through ec.
        if (ec != std::errc() || end != t.data() + t.size())
            Fail(std::string(what) + " must be a non-negative integer, not " + Quoted(t));
        if (v > ScriptedInput::MaxFrame)
            Fail(std::string(what) + " " + Quoted(t) + " is larger than " +
                 std::to_string(ScriptedInput::MaxFrame));
        return v;
    }

    // "12", "-3.5", "50%".
    std::pair<float, bool> Number(std::string_view t) const {
        // The flag tells the caller which unit was written: "50%" gives {50, true} and "50" gives
        // {50, false}. A lone "%" leaves an empty body and fails below.
        bool percent = !t.empty() && t.back() == '%';
        std::string_view body = percent ? t.substr(0, t.size() - 1) : t;
        if (!body.empty() && body.front() == '+') body.remove_prefix(1);
        float v = 0;
        auto [end, ec] = FromChars(body.data(), body.data() + body.size(), v);
        if (body.empty() || ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v))
            Fail(Quoted(t) + " is not a number");
        return {v, percent};
    }

private:
    std::string_view _source;
    size_t _line;
};

}  // namespace

// Turns the text into a list of events sorted by frame, which Apply later searches. Each line is
// cut, stripped of its comment and split into tokens, then its command adds one or more events.
// The first bad line throws, so no partial script is returned. Events hold numbers and enums
// rather than views, so the text may go away afterwards.
ScriptedInput ScriptedInput::Parse(std::string_view text, std::string_view sourceName) {
    ScriptedInput script;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // UTF-8 byte-order mark

    uint64_t lastFrame = 0;
    size_t lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Tokens doesn't split at a carriage return, so one left by a CRLF file would stick to the
        // last token, and "up\r" would match no command.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto tok = Tokens(line);
        if (tok.empty()) continue;

        LineParser p(sourceName, lineNo);
        if (tok.size() < 2) p.Fail("expected \"<frame> <command> ...\"");
        uint64_t frame = p.Integer(tok[0], "the frame");
        // Equal frames are allowed. The check compares the frames as written, not the later ones a
        // command generates, so a line at frame 12 may follow a drag that started at 10 and runs
        // to 15.
        if (frame < lastFrame)
            p.Fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame) +
                   " (commands must be in frame order)");
        lastFrame = frame;

        std::string_view cmd = tok[1];
        // The 2 stands for the frame and the command. This must run before coord or axis, which
        // index tok without a bounds check.
        auto expect = [&](size_t values) {
            if (tok.size() != values + 2)
                p.Fail(Quoted(cmd) + " takes " + std::to_string(values) + " value" +
                       (values == 1 ? "" : "s") + ", got " + std::to_string(tok.size() - 2));
        };
        // A coordinate keeps pixels and percent apart, with the unused part 0, because the view
        // size isn't known until Apply adds the two.
        auto coord = [&](size_t i) {
            auto [v, percent] = p.Number(tok[i]);
            return percent ? Coord{0, v} : Coord{v, 0};
        };

        if (cmd == "down" || cmd == "move" || cmd == "up") {
            expect(2);
            Kind k = cmd == "down" ? Kind::Down : cmd == "move" ? Kind::Move : Kind::Up;
            script._events.push_back({frame, k, coord(2), coord(3)});
        } else if (cmd == "cancel") {
            expect(0);
            script._events.push_back({frame, Kind::Cancel, {}, {}});
        } else if (cmd == "back") {
            expect(0);
            script._events.push_back({frame, Kind::Back, {}, {}});
        } else if (cmd == "key") {
            if (tok.size() != 3 && tok.size() != 4)
                p.Fail("\"key\" takes a key name and an optional down or up");
            Key key = KeyFromName(tok[2]);
            if (key == Key::Count) p.Fail(Quoted(tok[2]) + " is not a key name");
            if (tok.size() == 3) {
                script._events.push_back({frame, Kind::KeyDown, {}, {}, key});
                // The short form is a one-frame press: "10 key enter" goes down at 10 and up at
                // 11.
                script._events.push_back({frame + 1, Kind::KeyUp, {}, {}, key});
            } else if (tok[3] == "down" || tok[3] == "up") {
                script._events.push_back(
                    {frame, tok[3] == "down" ? Kind::KeyDown : Kind::KeyUp, {}, {}, key});
            } else {
                p.Fail("a key goes \"down\" or \"up\", not " + Quoted(tok[3]));
            }
        } else if (cmd == "pad") {
            if (tok.size() != 3 && tok.size() != 4)
                p.Fail("\"pad\" takes a button name and an optional down or up");
            PadButton b = PadButtonFromName(tok[2]);
            if (b == PadButton::Count) p.Fail(Quoted(tok[2]) + " is not a pad button name");
            if (tok.size() == 3) {
                script._events.push_back({frame, Kind::PadDown, {}, {}, Key::Count, b});
                script._events.push_back({frame + 1, Kind::PadUp, {}, {}, Key::Count, b});
            } else if (tok[3] == "down" || tok[3] == "up") {
                script._events.push_back(
                    {frame, tok[3] == "down" ? Kind::PadDown : Kind::PadUp, {}, {}, Key::Count, b});
            } else {
                p.Fail("a pad button goes \"down\" or \"up\", not " + Quoted(tok[3]));
            }
        } else if (cmd == "stick") {
            expect(2);
            auto axis = [&](size_t i) {
                auto [v, percent] = p.Number(tok[i]);
                if (percent || v < -1 || v > 1)
                    p.Fail("a stick axis goes from -1 to 1, not " + Quoted(tok[i]));
                return v;
            };
            const float sx = axis(2), sy = axis(3);
            // The axes travel in the pixel parts of the two coordinates, and Apply reads them back
            // from there without scaling.
            script._events.push_back({frame, Kind::Stick, {sx, 0}, {sy, 0}});
        } else if (cmd == "drag") {
            expect(5);
            Coord x0 = coord(2), y0 = coord(3), x1 = coord(4), y1 = coord(5);
            uint64_t n = p.Integer(tok[6], "the drag's frame count");
            if (n < 1) p.Fail("the drag's frame count must be at least 1");
            // Each frame of a drag becomes a stored event, so this bounds the memory one line can
            // take.
            if (n > 1'000'000) p.Fail("the drag's frame count is too large");
            // Blending both parts separately lets a drag mix units: from 0 to 100% at t = 0.5
            // gives 0 pixels plus 50%.
            auto lerp = [](Coord a, Coord b, float t) {
                return Coord{a.px + (b.px - a.px) * t, a.percent + (b.percent - a.percent) * t};
            };
            script._events.push_back({frame, Kind::Down, x0, y0});
            // With "10 drag 0 0 100 50 4" the touch goes down at frame 10, moves at 11 to 14,
            // first to (25, 12.5), and lifts at 15. Starting at k = 1 avoids a move in the down
            // frame, and the lift comes one frame after the end point is reached.
            for (uint64_t k = 1; k <= n; ++k) {
                float t = float(double(k) / double(n));
                script._events.push_back({frame + k, Kind::Move, lerp(x0, x1, t), lerp(y0, y1, t)});
            }
            script._events.push_back({frame + n + 1, Kind::Up, x1, y1});
        } else {
            p.Fail("unknown command " + Quoted(cmd) +
                   " (expected down, move, up, cancel, back, key, pad, stick or drag)");
        }
    }
    // A drag's later steps are merged with the following commands by frame; equal frames keep
    // file order because the sort is stable.
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

// File errors are rethrown as ScriptError, so a caller handles a file that can't be read and one
// that can't be parsed the same way.
ScriptedInput ScriptedInput::Load(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadRegularFile(path, MaxScriptBytes, "input script");
    } catch (const ResourceError& e) {
        throw ScriptError(e.what());
    }
    return Parse({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, path.string());
}

// Keeps no position between calls: it finds the events of exactly this frame by binary search,
// which relies on the sort in Parse. A frame number the host skips is not made up later, and
// asking for the same frame twice injects its events twice.
void ScriptedInput::Apply(uint64_t frame, InputState& input, Vec2 viewSize) const {
    auto first = std::lower_bound(_events.begin(), _events.end(), frame,
                                  [](const Event& e, uint64_t f) { return e.frame < f; });
    for (auto it = first; it != _events.end() && it->frame == frame; ++it) {
        // One of the two terms is normally 0; for a view 540 wide, "50%" gives 0 + 50 * 0.01 * 540
        // = 270.
        Vec2 p{it->x.px + it->x.percent * 0.01f * viewSize.x, it->y.px + it->y.percent * 0.01f * viewSize.y};
        switch (it->kind) {
            case Kind::Down:
                // No finger is passed here or in the other touch calls, so the whole script drives
                // finger 0, and a down while a drag is running counts as a move.
                input.InjectTouchDown(p);
                break;
            case Kind::Move:
                input.InjectTouchMove(p);
                break;
            case Kind::Up:
                input.InjectTouchUp(p);
                break;
            case Kind::Cancel:
                input.InjectCancel();
                break;
            case Kind::Back:
                input.InjectBack();
                break;
            case Kind::KeyDown:
                input.InjectKeyDown(it->key);
                break;
            case Kind::KeyUp:
                input.InjectKeyUp(it->key);
                // Escape is the back key too, as from a real keyboard.
                if (it->key == Key::Escape) input.InjectBack();
                break;
            case Kind::PadDown:
                input.InjectPadDown(it->pad);
                break;
            case Kind::PadUp:
                input.InjectPadUp(it->pad);  // B is the back key too, as from a real pad
                break;
            case Kind::Stick:
                input.InjectStick({it->x.px, it->y.px});
                break;
        }
    }
}

// The sort puts the highest frame last, including generated ones such as a drag's lift. A result
// of 0 means either an empty script or one whose events are all at frame 0.
uint64_t ScriptedInput::LastFrame() const {
    return _events.empty() ? 0 : _events.back().frame;
}

}  // namespace Engine::Io
