// ResourceFiles.cpp — checked reads below the resource root.
#include "platform/ResourceFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    // Compared by whole component: "a/../b" is refused, while a name that merely contains dots,
    // such as "a..b", passes.
    for (const auto& part : p) {
        if (part == "..") return "'..' is not allowed";
    }
    return {};
}

// Turns a relative path into a full one, throwing before the file system is asked about a refused
// path; the second argument only words the message.
fs::path Checked(std::string_view rel, const char* what) {
    if (auto problem = PathProblem(rel); !problem.empty()) {
        throw ResourceError(std::string("resource ") + what + " \"" + std::string(rel) +
                            "\" refused: " + problem);
    }
    return ResourceRoot() / fs::path(std::string(rel));
}

}  // namespace

// Opens first and examines the open descriptor afterwards, so the type and size checks concern the
// very file that is read, even if the name is given to another file meanwhile.
std::vector<std::uint8_t> ReadRegularFile(const fs::path& file, std::uintmax_t maxBytes,
                                          std::string_view what) {
    const std::string name = std::string(what) + " " + file.string();
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw ResourceError(name + ": " +
                            (errno == ENOENT ? std::string("not found") : std::strerror(errno)));
    }
    // Closes the descriptor on every way out, including the throws below and a failed allocation.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw ResourceError(name + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw ResourceError(name + ": not a regular file");
    // Tested before the buffer is allocated, so an oversized file costs no memory. The read loop
    // checks the limit again, as the file may still grow.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        throw ResourceError(name + ": too large (" + std::to_string(st.st_size) + " bytes; at most " +
                            std::to_string(maxBytes) + ")");
    }
    std::vector<std::uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (true) {
        // At the size it had: one byte more means it grew while read (still cut off at the limit).
        // Probing first keeps the usual case, a file that did not grow, from copying its buffer.
        if (got == bytes.size()) {
            // For a file that stays at 100 bytes, the first pass fills the buffer, then this
            // one-byte read returns 0 and ends the loop without a resize.
            uint8_t probe;
            ssize_t n = ::read(fd, &probe, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw ResourceError(name + ": read error: " + std::strerror(errno));
            if (n == 0) break;
            // The buffer already holds the full limit and another byte has arrived, so the file is
            // over it.
            if (bytes.size() >= maxBytes)
                throw ResourceError(name + ": too large (more than " + std::to_string(maxBytes) + " bytes)");
            // Grows by 64 KiB at a time, capped at the limit: with 50000 bytes held and a limit of
            // 100000, the new size is 100000, not 115536. The check above guarantees room for at
            // least the probed byte.
            bytes.resize(std::min<std::uintmax_t>(maxBytes, bytes.size() + 65536));
            bytes[got++] = probe;
            continue;
        }
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ResourceError(name + ": read error: " + std::strerror(errno));
        // The end came before the buffer was full: the file shrank after fstat, or the last growth
        // step was larger than needed.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // Cuts the unfilled tail, so the result holds only bytes that were really read.
    bytes.resize(got);
    return bytes;
}

std::vector<std::uint8_t> ReadResourceBytes(std::string_view relativePath) {
    fs::path full = Checked(relativePath, "file");
    std::error_code ec;
    // Asked first so that a missing file is reported with the resource root. A folder passes this
    // test and is refused by ReadRegularFile.
    if (!fs::exists(full, ec)) {
        throw ResourceError("resource file \"" + std::string(relativePath) + "\" not found in " +
                            ResourceRoot().string());
    }
    return ReadRegularFile(full, MaxResourceBytes, "resource file \"" + std::string(relativePath) + "\" at");
}

// Answers false for a refused path instead of throwing, unlike the other functions here that take
// a relative path; a failed lookup gives false too.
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
    // The error_code overloads do not throw; a failed step ends the loop and is reported after it,
    // so a partly read listing is not returned.
    for (fs::directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    if (ec) {
        throw ResourceError("resource folder \"" + std::string(relativeFolder) +
                            "\" cannot be listed: " + ec.message());
    }
    // Directory order depends on the file system; sorting gives the same list on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Engine
