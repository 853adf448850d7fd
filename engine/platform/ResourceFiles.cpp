// ResourceFiles.cpp — checked reads below the resource root.
#include "platform/ResourceFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Paths.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Why a relative path is refused, or empty when it is fine.
std::string PathProblem(std::string_view rel) {
    if (rel.empty()) return "empty path";
    fs::path p{std::string(rel)};
    if (p.is_absolute() || rel.front() == '/') return "absolute path";
    for (const auto& part : p) {
        if (part == "..") return "'..' is not allowed";
    }
    return {};
}

fs::path Checked(std::string_view rel, const char* what) {
    if (auto problem = PathProblem(rel); !problem.empty()) {
        throw ResourceError(std::string("resource ") + what + " \"" + std::string(rel) +
                            "\" refused: " + problem);
    }
    return ResourceRoot() / fs::path(std::string(rel));
}

}  // namespace

std::vector<std::uint8_t> ReadResourceBytes(std::string_view relativePath) {
    fs::path full = Checked(relativePath, "file");
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        throw ResourceError("resource file \"" + std::string(relativePath) + "\" not found in " +
                            ResourceRoot().string());
    }
    std::ifstream in(full, std::ios::binary);
    const auto size = fs::file_size(full, ec);
    if (!in || ec) {
        throw ResourceError("resource file \"" + std::string(relativePath) + "\" cannot be opened (" +
                            full.string() + ")");
    }
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<uintmax_t>(in.gcount()) != size) {
        throw ResourceError("resource file \"" + std::string(relativePath) + "\" could not be read whole (" +
                            full.string() + ")");
    }
    return bytes;
}

bool ResourceExists(std::string_view relativePath) {
    if (!PathProblem(relativePath).empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(ResourceRoot() / fs::path(std::string(relativePath)), ec);
}

std::vector<std::string> ListResourceFolder(std::string_view relativeFolder) {
    fs::path full = Checked(relativeFolder, "folder");
    std::error_code ec;
    if (!fs::is_directory(full, ec)) {
        throw ResourceError("resource folder \"" + std::string(relativeFolder) + "\" not found in " +
                            ResourceRoot().string());
    }
    std::vector<std::string> names;
    for (fs::directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    if (ec) {
        throw ResourceError("resource folder \"" + std::string(relativeFolder) +
                            "\" cannot be listed: " + ec.message());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Engine
