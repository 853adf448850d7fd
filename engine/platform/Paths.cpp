// Paths.cpp — resource and data folders from the environment, the device language from the locale.
#include "platform/Paths.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>

#include "platform/AppIdentity.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

fs::path& ResourceOverride() {
    static fs::path root;
    return root;
}

// The variable's value, or empty when unset.
std::string_view Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

}  // namespace

fs::path ExecutableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec);
    return exe.parent_path();
}

fs::path ResourceRoot() {
    if (!ResourceOverride().empty()) return ResourceOverride();
    if (auto env = Env(AppEnvName("RESOURCES").c_str()); !env.empty()) return fs::path(env);
    return ResourceRootBeside(ExecutableDirectory());
}

fs::path ResourceRootBeside(const fs::path& exeDir) {
    std::error_code ec;
    fs::path beside = exeDir / "resources";
    if (fs::is_directory(beside, ec)) return beside;
    // Installed as <prefix>/bin/<program> with the data in <prefix>/share/<folder>: relative, so the same
    // package works under /usr, /usr/local or a folder it was unpacked into.
    fs::path installed = (exeDir / ".." / "share" / App().folder / "resources").lexically_normal();
    if (fs::is_directory(installed, ec)) return installed;
    return beside;
}

void SetResourceRoot(fs::path root) {
    ResourceOverride() = std::move(root);
}

fs::path PersistentDataPath() {
    fs::path dir;
    if (auto env = Env(AppEnvName("DATA_DIR").c_str()); !env.empty()) {
        dir = fs::path(env);
    } else if (auto xdg = Env("XDG_DATA_HOME"); !xdg.empty()) {
        dir = fs::path(xdg) / App().folder;
    } else if (auto home = Env("HOME"); !home.empty()) {
        dir = fs::path(home) / ".local" / "share" / App().folder;
    } else {
        throw DataFolderError("cannot locate the data folder: none of " + AppEnvName("DATA_DIR") +
                              ", XDG_DATA_HOME, HOME is set");
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        throw DataFolderError("cannot create the data folder " + dir.string() + ": " +
                              (ec ? ec.message() : std::string("not a directory")));
    }
    return dir;
}

std::string LanguageFromLocale(std::string_view locale) {
    // First entry of a colon list (only LANGUAGE uses lists, but the rule is harmless elsewhere).
    locale = locale.substr(0, locale.find(':'));
    // The language part stops at the territory, codeset or modifier: "pt_BR.UTF-8@euro" -> "pt".
    std::string lang;
    for (char ch : locale) {
        if (ch == '_' || ch == '-' || ch == '.' || ch == '@') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (lang == "es" || lang == "spa" || lang == "spanish") return "espanol";
    if (lang == "pt" || lang == "por" || lang == "portuguese") return "portugues";
    return "english";
}

std::string DeviceLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string_view v = Env(name);
        if (name == std::string_view("LANGUAGE")) v = v.substr(0, v.find(':'));
        if (!v.empty()) return LanguageFromLocale(v);
    }
    return "english";
}

}  // namespace Engine
