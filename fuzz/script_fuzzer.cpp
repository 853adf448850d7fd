// Fuzzes the input-script parser: a script parses into frames in order within the bound, or is
// refused with a ScriptError whose message stays short.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto script = Engine::Io::ScriptedInput::Parse(text, "fuzz");
        // A drag may run its steps up to a million frames past its start.
        if (script.LastFrame() > Engine::Io::ScriptedInput::MaxFrame + 1'000'001) std::abort();
    } catch (const Engine::Io::ScriptError& e) {
        if (std::string_view(e.what()).size() > 400) std::abort();  // bad input is never echoed whole
    }
    return 0;
}
