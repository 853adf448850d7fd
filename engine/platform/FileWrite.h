// FileWrite.h — writing a whole file safely: it appears complete under its name or not at all.
//
// Contract:
//   - The bytes go to a new temporary file beside the destination, created with a unique name
//     and O_CREAT|O_EXCL|O_NOFOLLOW (a link or file planted under any name is never opened nor
//     written through), with the usual permissions (0666 less the umask). Every write, the sync
//     and the close are checked; only then is the temporary renamed over the destination.
//   - An existing destination must be a regular file: a folder, device, FIFO, socket or symbolic
//     link under that name is refused and left as it is.
//   - Every failure throws FileWriteError naming the destination and the cause, and removes the
//     temporary; the destination is then exactly as before. A process killed half-way may leave
//     a "<name>.partial-XXXXXX" beside the destination: never read, safe to delete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace Engine {

// A file could not be written whole; the message names the destination.
struct FileWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes bytes as `destination` (see the contract above).
void WriteFileAtomically(const std::filesystem::path& destination, std::span<const std::uint8_t> bytes);

}  // namespace Engine
