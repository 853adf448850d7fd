// CommandLine.cpp — the options every program built on the engine shares.
#include <cctype>
#include <charconv>
#include <string>

#include "core/Host.h"
#include "platform/AppIdentity.h"

namespace Engine {

namespace {
// Succeeds only when the whole text is decimal digits that fit in 64 bits. Empty text, a sign, a
// space or a trailing letter gives false, and so does 18446744073709551616, which from_chars
// reports as out of range.
bool ParseUnsigned(std::string_view text, uint64_t& out) {
    if (text.empty()) return false;
    // The cast matters because isdigit is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

uint64_t Unsigned(std::string_view option, std::string_view value) {
    uint64_t v = 0;
    if (!ParseUnsigned(value, v))
        throw CommandLineError(std::string(option) + ": '" + std::string(value) +
                               "' is not an unsigned integer");
    return v;
}
}  // namespace

std::string CommandLineUsage() {
    return "Engine options:\n"
           "  --headless           run without a window (fixed 1/60 s frames, silent audio)\n"
           "  --seed N             seed of the shared random source\n"
           "  --frames N           stop after N frames (headless default: 3600)\n"
           "  --screenshot PATH    write a PNG of the last frame (PATH@F: of frame F, 0-based)\n"
           "  --input FILE         replay a scripted input timeline (in a window too: fixed\n"
           "                       1/60 s frames, seed 0 unless --seed, a 540 x 960 window)\n"
           "  --renderer KIND      auto, gpu or software: the window's drawing path\n"
           "                       (default: $" +
           AppEnvName("RENDERER") + ", else auto)\n";
}

// Reads left to right, so a repeated option overwrites the earlier value. Arguments it does not
// recognise are collected in order in rest for the caller, and a bad value throws
// CommandLineError.
EngineOptions ParseCommandLine(int argc, const char* const* argv) {
    EngineOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string name = arg, value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Splitting at the first '=' lets the value hold more of them: --input=a=b.txt gives
            // the value a=b.txt.
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
        }
        // Captures i by reference, so taking the next argument also makes the loop skip it. That
        // argument is taken even if it starts with "--". An inline value counts as given even when
        // empty, as in --input=.
        auto needValue = [&]() {
            if (inlineValue) return;
            if (i + 1 >= argc) throw CommandLineError(name + " needs a value");
            value = argv[++i];
        };
        if (name == "--headless") {
            if (inlineValue) throw CommandLineError("--headless takes no value");
            o.headless = true;
        } else if (name == "--seed") {
            needValue();
            o.seed = Unsigned(name, value);
        } else if (name == "--frames") {
            needValue();
            uint64_t n = Unsigned(name, value);
            // Refusing 0 also keeps the frames - 1 in the final check's message from wrapping
            // round.
            if (n == 0) throw CommandLineError("--frames: must be at least 1");
            o.frames = n;
        } else if (name == "--screenshot") {
            needValue();
            std::string path = value;
            size_t at = value.rfind('@');
            if (at != std::string::npos) {
                std::string frame = value.substr(at + 1);
                uint64_t f = 0;
                if (frame.empty())
                    throw CommandLineError("--screenshot: a frame number must follow '@' in '" + value + "'");
                if (ParseUnsigned(frame, f)) {
                    o.screenshotFrame = f;
                    path = value.substr(0, at);
                }
            }
            // Reached by an empty value and by one such as @5, where nothing precedes the frame.
            if (path.empty()) throw CommandLineError("--screenshot: the path is empty");
            o.screenshotPath = path;
        } else if (name == "--input") {
            needValue();
            if (value.empty()) throw CommandLineError("--input: the file name is empty");
            o.inputPath = value;
        } else if (name == "--renderer") {
            needValue();
            auto kind = Render::ParseRendererPreference(value);
            if (!kind) throw CommandLineError("--renderer: '" + value + "' is not auto, gpu or software");
            o.renderer = *kind;
        } else {
            // Pushes the whole argument rather than name, so an inline =value is kept.
            o.rest.push_back(arg);
        }
    }
    // Checked after the loop so the two options may come in either order. Frames count from 0:
    // with --frames 10, @9 passes and @10 throws.
    if (o.screenshotFrame && o.frames && *o.screenshotFrame >= *o.frames)
        throw CommandLineError("--screenshot: frame " + std::to_string(*o.screenshotFrame) +
                               " is past the last frame (--frames " + std::to_string(*o.frames) +
                               " runs frames 0.." + std::to_string(*o.frames - 1) + ")");
    return o;
}

}  // namespace Engine
