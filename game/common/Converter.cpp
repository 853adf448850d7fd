// Converter.cpp — the authoring side: tile maps (TMX, CSV layers) to the stage-set text, and any
// text file to its encrypted packaged form. Run by stageconv at build time, never by the game.
//
// Per map, in document order: each "tileset" sets B, I or H from its "firstgid" when its "source"
// holds "bricks", "items" or "numbers"/"hits" after its first character; the first "layer" writes
// "B,I,H,width,height,"; every "data" appends its CSV text with the line breaks removed, then ",".
// Maps are joined by "@" (none after the last).
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "GameCore/Core.h"
#include "GameCore/DataError.h"
#include "GameCore/StageSet.h"
#include "XmlText.h"
#include "platform/Log.h"

namespace GameCore {

namespace fs = std::filesystem;

namespace {

// The board draws a stage's last seven rows at the start, so a stage needs at least that many.
constexpr int MinStageRows = 7;

std::vector<uint8_t> ReadWholeFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw DataError(file.string() + ": not found or not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string() + ": cannot be opened: " + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw DataError(file.string() + ": read error");
    return bytes;
}

// Writes next to the destination and renames over it, so a failure never leaves half a file.
void WriteWholeFile(const fs::path& destination, std::span<const uint8_t> bytes) {
    fs::path dir = destination.parent_path();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        throw DataError(destination.string() + ": cannot write: folder " + dir.string() + " does not exist");
    }
    fs::path temp = destination;
    temp += ".tmp" + std::to_string(std::random_device{}() % 1000000);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw DataError(destination.string() + ": cannot write: " + std::strerror(errno));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            throw DataError(destination.string() + ": cannot write (disk full?)");
        }
    }
    fs::rename(temp, destination, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw DataError(destination.string() + ": cannot replace: " + ec.message());
    }
}

// "source" holds the word somewhere after its first character.
bool SourceNames(std::string_view source, std::string_view word) {
    size_t at = source.find(word, 1);
    return !source.empty() && at != std::string_view::npos;
}

// Appends one map's record ("n,B,I,H,W,R,...,") to `out`.
void ConvertMap(const fs::path& file, int number, std::string& out) {
    std::vector<uint8_t> bytes = ReadWholeFile(file);
    std::string text = DecodeText(bytes, file.string());
    pugi::xml_document doc;
    Detail::LoadXml(doc, text, file.string());

    const size_t recordStart = out.size();
    out += std::to_string(number);
    out += ',';
    std::string b = "0", i = "0", h = "0";
    int layers = 0, dataBlocks = 0;
    Detail::ForEachElement(doc, [&](const pugi::xml_node& e) {
        std::string_view name = e.name();
        if (name == "tileset") {
            std::string_view source = e.attribute("source").value();
            std::string firstgid = e.attribute("firstgid").value();
            if (SourceNames(source, "bricks")) {
                b = firstgid;
            } else if (SourceNames(source, "items")) {
                i = firstgid;
            } else if (SourceNames(source, "numbers") || SourceNames(source, "hits")) {
                h = firstgid;
            }
        } else if (name == "layer") {
            if (layers++ == 0) {
                out += b + ',' + i + ',' + h + ',' + e.attribute("width").value() + ',' +
                       e.attribute("height").value() + ',';
            }
        } else if (name == "data") {
            std::string_view encoding = e.attribute("encoding").value();
            if (encoding != "csv") {
                throw DataError(file.string() + ": layer data must be CSV-encoded (found encoding \"" +
                                std::string(encoding) +
                                "\"); set the map's layer format to CSV in the editor");
            }
            std::string csv = Detail::ElementText(e);
            for (char c : csv) {
                if (c != '\n' && c != '\r') out += c;
            }
            out += ',';
            ++dataBlocks;
        }
    });
    if (layers == 0) throw DataError(file.string() + ": the map has no layers");
    if (layers != 3 || dataBlocks != 3) {
        throw DataError(
            file.string() + ": the map has " + std::to_string(layers) +
            " layers; a stage map holds exactly three (bricks, items, hit numbers), in that order");
    }
    if (b != "1") {
        Engine::LogWarning(file.string() + ": the brick tile set starts at " + b +
                           ", not 1: brick values are kept as tile numbers, so kinds will be shifted");
    }
    // Read the record back as the game will, so a bad cell is reported against its map now.
    try {
        std::vector<Stage> check =
            ParseStageSet(std::string_view(out).substr(recordStart), file.filename().string());
        const Stage& s = check.front();
        if (s.width < 1 || s.height < MinStageRows) {
            throw DataError("the map is " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                            "; a stage needs at least one column and " + std::to_string(MinStageRows) +
                            " rows (the board starts with seven)");
        }
    } catch (const DataError& e) {
        throw DataError(file.string() + ": " + e.what());
    }
}

}  // namespace

std::vector<uint8_t> Core::EncryptStringToBytes_Aes(std::string_view plainText) {
    return AesCbcEncrypt({reinterpret_cast<const uint8_t*>(plainText.data()), plainText.size()},
                         BuildAesKey(), BuildAesIv());
}

std::string Core::EncryptStages(const fs::path& sourcePath, const fs::path& destinationFilename) {
    std::error_code ec;
    if (!fs::is_directory(sourcePath, ec)) throw DataError(sourcePath.string() + ": not a folder");
    std::vector<fs::path> files;
    for (fs::directory_iterator it(sourcePath, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) throw DataError(sourcePath.string() + ": cannot list: " + ec.message());
    if (files.empty()) throw DataError(sourcePath.string() + ": the folder holds no map files");
    // Stage numbers follow the file order; sort so that every machine numbers them alike.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });

    std::string text;
    int number = 1;
    for (const fs::path& file : files) {
        ConvertMap(file, number++, text);
        text += '@';
    }
    text.pop_back();
    WriteWholeFile(destinationFilename, EncryptStringToBytes_Aes(text));
    return text;
}

void Core::EncryptFile(const fs::path& sourcePath, const fs::path& destinationFilename) {
    std::string text = DecodeText(ReadWholeFile(sourcePath), sourcePath.string());
    if (sourcePath.extension() == ".xml") {
        pugi::xml_document doc;
        Detail::LoadXml(doc, text, sourcePath.string());
    }
    WriteWholeFile(destinationFilename, EncryptStringToBytes_Aes(text));
}

}  // namespace GameCore
