// Paths.h — where the game finds its packaged resources and keeps the player's data, and which
// language the device speaks.
//
// Contract:
//   - ResourceRoot(): SetResourceRoot's value if set, else $<PREFIX>RESOURCES, else
//     ResourceRootBeside(ExecutableDirectory()). Read-only content; never write into it.
//   - ResourceRootBeside(dir): dir/resources when that folder exists (a build tree), else
//     dir/../share/<folder>/resources when that one exists (an installed copy, any prefix),
//     else dir/resources, so that a missing resource is reported where a build puts it.
//   - PersistentDataPath(): $<PREFIX>DATA_DIR, else $XDG_DATA_HOME/<folder>, else
//     ~/.local/share/<folder>. The folder is created when missing; when it cannot be created a
//     DataFolderError names it. An empty variable counts as unset.
//   - DeviceLanguage() reads the locale variables on each call; callers that must decide once
//     per process keep the answer.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

// The per-app data folder cannot be found or created.
struct DataFolderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The packaged resource folder (see the contract for the order of lookup).
std::filesystem::path ResourceRoot();
// The resource folder that belongs to a program in exeDir (see the contract).
std::filesystem::path ResourceRootBeside(const std::filesystem::path& exeDir);
// Overrides ResourceRoot() (tests, tools); an empty path removes the override.
void SetResourceRoot(std::filesystem::path root);
// The player's data folder, created if missing; throws DataFolderError when that fails.
std::filesystem::path PersistentDataPath();
// The folder of the running executable (from /proc/self/exe).
std::filesystem::path ExecutableDirectory();
// "espanol", "portugues" or "english" from LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the first
// non-empty one decides; LANGUAGE may be a colon list, whose first entry counts.
std::string DeviceLanguage();
// The same rule for one locale value ("es_ES.UTF-8", "pt-BR", "fr", "C", "de:es"...).
std::string LanguageFromLocale(std::string_view locale);

}  // namespace Engine
