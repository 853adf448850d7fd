// stageconv — the stage authoring converter.
//
//   stageconv [--quiet] stages SOURCE_FOLDER DEST_FILE   maps of a folder -> encrypted stage set
//   stageconv file SOURCE_FILE DEST_FILE                 any text file -> encrypted file
//   stageconv decrypt FILE                               prints a packaged file's plain text
//
// "stages" prints the stage-set text it wrote (unless --quiet). Errors go to stderr with the file
// at fault, exit status 1; no output file is written then. DEST_FILE is written beside itself
// under a fresh temporary name and renamed into place (platform/FileWrite.h): a DEST_FILE that
// exists and is not a regular file (a folder, device, FIFO or link) is refused and left alone.
// Printed text that cannot be written whole (a full disk, /dev/full) is an error too.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "GameCore/Core.h"
#include "GameCore/Crypto.h"
#include "GameCore/DataError.h"
#include "platform/ResourceFiles.h"

namespace {

int Usage() {
    std::fputs(
        "usage: stageconv [--quiet] stages SOURCE_FOLDER DEST_FILE\n"
        "       stageconv file SOURCE_FILE DEST_FILE\n"
        "       stageconv decrypt FILE\n",
        stderr);
    return 2;
}

// A packaged file is a few megabytes at most.
constexpr std::uintmax_t MaxPackagedBytes = 64u << 20;

// Writes text to the standard output and makes sure it got there: a short write or a failed
// flush throws. CloseStandardOutput does the same for the close, at the end of every command.
void Print(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw std::runtime_error(std::string("cannot write the standard output: ") + std::strerror(errno));
}

void CloseStandardOutput() {
    errno = 0;
    const bool failed = std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 || failed)
        throw std::runtime_error(std::string("cannot write the standard output: ") +
                                 (errno ? std::strerror(errno) : "write error"));
}

void Decrypt(const std::string& file) {
    std::vector<uint8_t> bytes = Engine::ReadRegularFile(file, MaxPackagedBytes, "packaged file");
    std::string text = GameCore::DecodeText(
        GameCore::AesCbcDecrypt(bytes, GameCore::BuildAesKey(), GameCore::BuildAesIv(), file), file);
    Print(text);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool quiet = false;
    if (!args.empty() && args.front() == "--quiet") {
        quiet = true;
        args.erase(args.begin());
    }
    if (args.empty()) return Usage();
    try {
        const std::string& command = args[0];
        if (command == "stages" && args.size() == 3) {
            std::string text = GameCore::Core::EncryptStages(args[1], args[2]);
            if (!quiet) Print(text + '\n');
            CloseStandardOutput();
            return 0;
        }
        if (command == "file" && args.size() == 3) {
            GameCore::Core::EncryptFile(args[1], args[2]);
            CloseStandardOutput();
            return 0;
        }
        if (command == "decrypt" && args.size() == 2) {
            Decrypt(args[1]);
            CloseStandardOutput();
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stageconv: %s\n", e.what());
        return 1;
    }
}
