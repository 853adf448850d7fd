// Log.h — the engine log: one line per message on stderr, with a level prefix.
//
// Contract:
//   - Safe from any thread (the audio callback may log); lines never interleave.
//   - A sink installed with SetLogSink receives every line instead of stderr (tests capture the
//     log this way). Do not log from inside a sink: it would deadlock.
//   - Every error line is counted, whichever sink gets it: a run compares LoggedErrorCount() at
//     its start and end to tell whether anything went wrong (headless runs exit non-zero then).
//   - Every module of the engine and the game logs through here, so that one sink sees it all.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Engine {

// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

// Receives log lines (level and text, without the prefix or line break).
using LogSink = std::function<void(LogLevel, std::string_view)>;

// Writes an informational line ("[info] text").
void Log(std::string_view text);
// Writes a warning line ("[warning] text").
void LogWarning(std::string_view text);
// Writes an error line ("[error] text").
void LogError(std::string_view text);
// Writes a line at the given level.
void LogAt(LogLevel level, std::string_view text);
// Routes every line to sink; nullptr (the default) writes to stderr again.
void SetLogSink(LogSink sink);
// The prefix used on stderr for a level: "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);
// Error lines written since the program started.
uint64_t LoggedErrorCount();

}  // namespace Engine
