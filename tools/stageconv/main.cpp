// stageconv — the stage authoring converter.
//
//   stageconv [--quiet] stages SOURCE_FOLDER DEST_FILE   maps of a folder -> encrypted stage set
//   stageconv file SOURCE_FILE DEST_FILE                 any text file -> encrypted file
//   stageconv decrypt FILE                               prints a packaged file's plain text
//
// "stages" prints the stage-set text it wrote (unless --quiet). Errors go to stderr with the file
// at fault, exit status 1; no output file is written then (nor is a temporary left behind: the
// file is written as DEST_FILE.partial, which the next run overwrites, and renamed at the end).
#include <cstdio>
#include <exception>
#include <iostream>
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

int Decrypt(const std::string& file) {
    std::vector<uint8_t> bytes = Engine::ReadRegularFile(file, MaxPackagedBytes, "packaged file");
    std::string text = GameCore::DecodeText(
        GameCore::AesCbcDecrypt(bytes, GameCore::BuildAesKey(), GameCore::BuildAesIv(), file), file);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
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
            if (!quiet) std::cout << text << '\n';
            return 0;
        }
        if (command == "file" && args.size() == 3) {
            GameCore::Core::EncryptFile(args[1], args[2]);
            return 0;
        }
        if (command == "decrypt" && args.size() == 2) return Decrypt(args[1]);
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stageconv: %s\n", e.what());
        return 1;
    }
}
