// FileWrite.cpp — whole files written beside their destination and renamed into place.
#include "platform/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace Engine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& destination, const std::string& why) {
    throw FileWriteError(destination.string() + ": cannot write: " + why);
}

// A fresh "<name>.partial-XXXXXX" beside the destination, opened for writing; never an existing
// name, never through a link. Sets `temp` to its path.
int CreateTemporary(const fs::path& destination, fs::path& temp) {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Distinct for each call in this process, so two calls whose other seed parts happen to agree
    // still start from different seeds.
    static std::atomic<uint64_t> counter{0};
    std::random_device device;
    std::mt19937_64 random((uint64_t(device()) << 32) ^ device() ^ uint64_t(::getpid()) ^
                           counter.fetch_add(1));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = ".partial-";
        // The array's size counts its closing NUL, so the minus one keeps the index within 0..61,
        // the 62 letters and digits.
        for (int i = 0; i < 6; ++i) suffix += Letters[random() % (sizeof Letters - 1)];
        temp = destination;
        temp += suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        // Only a name already taken is worth another draw; other errors, such as a missing
        // permission, end the search at once.
        if (errno != EEXIST)
            Fail(destination, "cannot create " + temp.string() + ": " + std::strerror(errno));
    }
    Fail(destination, "no unused temporary name beside it");
}

}  // namespace

void WriteFileAtomically(const fs::path& destination, std::span<const std::uint8_t> bytes) {
    if (destination.empty() || !destination.has_filename()) Fail(destination, "no file name");
    const fs::path dir = destination.parent_path();
    std::error_code ec;
    // A bare file name has an empty parent and means the current folder, so there is nothing to
    // check.
    if (!dir.empty() && !fs::is_directory(dir, ec))
        Fail(destination, fs::exists(dir, ec) ? dir.string() + " is not a folder"
                                              : "folder " + dir.string() + " does not exist");
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link shows up as a link and is refused below,
    // even when it points to a regular file.
    if (::lstat(destination.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) Fail(destination, "it is a folder, not a file");
        if (!S_ISREG(st.st_mode))
            Fail(destination, "it is not a regular file (a device, FIFO, socket or link is never replaced)");
    } else if (errno != ENOENT) {
        // ENOENT is the ordinary case of a new file; after other errors the state of the
        // destination is unknown, so nothing is written.
        Fail(destination, std::strerror(errno));
    }

    fs::path temp;
    const int fd = CreateTemporary(destination, temp);
    // Never returns, because Fail throws. The descriptor must already be closed, and the caller
    // builds the reason first, since removing the file can change errno.
    auto abandon = [&](const std::string& why) {
        fs::remove(temp, ec);
        Fail(destination, why);
    };
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the data: if 4096 of 10000 bytes go through, the next pass
        // asks for the remaining 5904.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in for the cause.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            abandon(std::strerror(err));
        }
        done += size_t(n);
    }
    // A file system may report a full disk only when the data reaches it.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        // Kept before close, which may overwrite errno. EINVAL does not get here: fsync gives it
        // for files that cannot be synced.
        const int err = errno;
        ::close(fd);
        abandon(std::strerror(err));
    }
    if (::close(fd) != 0) abandon(std::strerror(errno));
    // Both names are in the same folder, so the rename replaces the destination in one step: a
    // reader opening it finds the old content or the new, not a mixture.
    if (::rename(temp.c_str(), destination.c_str()) != 0)
        abandon(std::string("cannot replace it: ") + std::strerror(errno));
}

}  // namespace Engine
