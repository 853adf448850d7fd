// PlayReport.h — the play state as one JSON line, for testers, bug reports and scenario tests.
//
// Contract: PlayReportJson() reads the running play scene's GameControl; outside a play scene it
// returns {"scene":"<name>","frame":N,"errors":N} only. "errors" counts the error lines logged
// since the Runtime started. The line is deterministic for a given seed and input script:
// positions are rounded to 1e-4 and lists come in board order (drawing order).
#pragma once

#include <functional>
#include <string>

// The play state of the running scene as one line of JSON (no trailing newline).
std::string PlayReportJson();

// Adds a section to the line: `key` with the JSON value `json()` returns (a client of the game,
// such as the bot, reporting its own state). Setting a key again replaces its function.
void SetPlayReportSection(std::string key, std::function<std::string()> json);
