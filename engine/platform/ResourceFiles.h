// ResourceFiles.h — raw access to the packaged resource folder (see Paths.h for where it is).
//
// Contract:
//   - Paths are relative to ResourceRoot() and use '/' ("Data/c1b", "sprites"). Absolute paths and
//     ".." components are refused, so no caller can reach outside the folder.
//   - Every failure throws ResourceError whose message names the relative path (and the folder it
//     was looked up in); nothing returns partial data.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A resource is missing, unreadable, or its path is not allowed.
struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole content of one packaged file.
std::vector<std::uint8_t> ReadResourceBytes(std::string_view relativePath);
// True when the path is allowed and names an existing regular file.
bool ResourceExists(std::string_view relativePath);
// The names of the regular files directly inside a packaged folder, sorted byte-wise.
std::vector<std::string> ListResourceFolder(std::string_view relativeFolder);

}  // namespace Engine
