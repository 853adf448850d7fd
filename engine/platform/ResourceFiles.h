// ResourceFiles.h — raw access to the packaged resource folder (see Paths.h for where it is).
//
// Contract:
//   - Paths are relative to ResourceRoot() and use '/' ("Data/c1b", "sprites"). Absolute paths and
//     ".." components are refused, so no caller can reach outside the folder.
//   - Every failure throws ResourceError whose message names the relative path (and the folder it
//     was looked up in); nothing returns partial data.
//   - Only regular files are read (a folder, FIFO or device is refused as "not a regular file",
//     never waited on), and never more than a size limit: ReadRegularFile is the one bounded
//     reader for every outside file (packaged files, input scripts, converter sources).
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A resource is missing, unreadable, or its path is not allowed.
struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Largest packaged file the game reads (the biggest, a font or atlas, is a few megabytes).
inline constexpr std::uintmax_t MaxResourceBytes = 64u << 20;

// The whole content of a regular file of at most maxBytes bytes; what (e.g. "input script")
// starts every error message, followed by the path.
std::vector<std::uint8_t> ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                          std::string_view what);
// The whole content of one packaged file.
std::vector<std::uint8_t> ReadResourceBytes(std::string_view relativePath);
// True when the path is allowed and names an existing regular file.
bool ResourceExists(std::string_view relativePath);
// The names of the regular files directly inside a packaged folder, sorted byte-wise.
std::vector<std::string> ListResourceFolder(std::string_view relativeFolder);

}  // namespace Engine
