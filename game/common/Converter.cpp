// Converter.cpp — the authoring side: tile maps (TMX, CSV layers) to the stage-set text, and any
// text file to its encrypted packaged form. Run by stageconv at build time, never by the game.
//
// Per map, in document order: each "tileset" sets B, I or H from its "firstgid" when its "source"
// holds "bricks", "items" or "numbers"/"hits" after its first character; the first "layer" writes
// "B,I,H,width,height,"; every "data" appends its CSV text with the line breaks removed, then ",".
// Maps are joined by "@" (none after the last).
#include <pugixml.hpp>

#include <algorithm>
#include <span>

#include "GameCore/Core.h"
#include "GameCore/DataError.h"
#include "GameCore/StageSet.h"
#include "TextFields.h"
#include "XmlText.h"
#include "platform/FileWrite.h"
#include "platform/Log.h"
#include "platform/ResourceFiles.h"

namespace GameCore {

namespace fs = std::filesystem;

namespace {

using Detail::ParseInt32;
using Detail::Quoted;
using Detail::Trim;

// Largest source file the converter reads (a map is a few kilobytes).
constexpr std::uintmax_t MaxSourceBytes = 64u << 20;

std::vector<uint8_t> ReadWholeFile(const fs::path& file) {
    try {
        return Engine::ReadRegularFile(file, MaxSourceBytes, "source");
    } catch (const Engine::ResourceError& e) {
        throw DataError(e.what());
    }
}

// Written whole or not at all (see platform/FileWrite.h): a refused or failed write leaves the
// destination as it was, and only a regular file is ever replaced.
void WriteWholeFile(const fs::path& destination, std::span<const uint8_t> bytes) {
    try {
        Engine::WriteFileAtomically(destination, bytes);
    } catch (const Engine::FileWriteError& e) {
        throw DataError(e.what());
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
    const std::string where = file.string();

    const size_t recordStart = out.size();
    out += std::to_string(number);
    out += ',';
    std::string b = "0", i = "0", h = "0";
    int layers = 0, dataBlocks = 0;
    int32_t width = 0, height = 0;
    std::string layerName;
    Detail::ForEachElement(doc, [&](const pugi::xml_node& e) {
        std::string_view name = e.name();
        if (name == "tileset") {
            std::string_view source = e.attribute("source").value();
            std::string firstgid = e.attribute("firstgid").value();
            int32_t gid = 0;
            if (!ParseInt32(firstgid, gid) || gid < 1) {
                throw DataError(where + ": tile set " + Quoted(source) + ": firstgid " + Quoted(firstgid) +
                                " is not a tile number (1 to 2147483647)");
            }
            if (SourceNames(source, "bricks")) {
                b = std::to_string(gid);
            } else if (SourceNames(source, "items")) {
                i = std::to_string(gid);
            } else if (SourceNames(source, "numbers") || SourceNames(source, "hits")) {
                h = std::to_string(gid);
            }
        } else if (name == "layer") {
            layerName = e.attribute("name").value();
            int32_t w = 0, r = 0;
            const std::string label =
                where + ": layer " + std::to_string(layers + 1) + " " + Quoted(layerName);
            if (!ParseInt32(e.attribute("width").value(), w) ||
                !ParseInt32(e.attribute("height").value(), r)) {
                throw DataError(label + ": width " + Quoted(e.attribute("width").value()) + " and height " +
                                Quoted(e.attribute("height").value()) + " must be whole numbers");
            }
            if (w < 1 || w > MaxStageColumns || r < MinStageRows) {
                throw DataError(label + ": the map is " + std::to_string(w) + " x " + std::to_string(r) +
                                "; a stage is 1 to " + std::to_string(MaxStageColumns) +
                                " columns wide (the board's width) and at least " +
                                std::to_string(MinStageRows) + " rows high (the board starts with seven)");
            }
            if (layers++ == 0) {
                width = w;
                height = r;
                out += b + ',' + i + ',' + h + ',' + std::to_string(w) + ',' + std::to_string(r) + ',';
            } else if (w != width || r != height) {
                throw DataError(label + ": the layer is " + std::to_string(w) + " x " + std::to_string(r) +
                                " but the first layer is " + std::to_string(width) + " x " +
                                std::to_string(height));
            }
        } else if (name == "data") {
            std::string_view encoding = e.attribute("encoding").value();
            if (encoding != "csv") {
                throw DataError(where + ": layer data must be CSV-encoded (found encoding \"" +
                                std::string(encoding) +
                                "\"); set the map's layer format to CSV in the editor");
            }
            const std::string label =
                where + ": layer " + std::to_string(dataBlocks + 1) + " " + Quoted(layerName);
            if (layers == 0) throw DataError(label + ": data outside a layer");
            // Every layer holds exactly width x height values: one too many or too few would shift
            // the grids read after it.
            std::string csv = Detail::ElementText(e);
            std::string_view rest = csv;
            const int64_t cells = int64_t(width) * height;
            int64_t count = 0;
            while (true) {
                size_t comma = rest.find(',');
                std::string_view value = Trim(rest.substr(0, comma));
                int32_t v = 0;
                if (count < cells && !ParseInt32(value, v)) {
                    throw DataError(label + ", row " + std::to_string(count / width) + ", column " +
                                    std::to_string(count % width) + ": value " + Quoted(value) +
                                    " is not an integer" +
                                    (value.empty() ? " (the layer is cut short)" : ""));
                }
                if (count >= cells && !value.empty()) {
                    throw DataError(label + ": holds more than the " + std::to_string(cells) +
                                    " values of a " + std::to_string(width) + " x " + std::to_string(height) +
                                    " map");
                }
                if (count < cells) {
                    // As authored, line breaks removed: the packaged text keeps the map's values.
                    for (char c : rest.substr(0, comma)) {
                        if (c != '\n' && c != '\r') out += c;
                    }
                    out += ',';
                }
                ++count;
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
            if (count < cells) {
                throw DataError(label + ": holds " + std::to_string(count) + " values; a " +
                                std::to_string(width) + " x " + std::to_string(height) + " map needs " +
                                std::to_string(cells) + " (cut short at row " +
                                std::to_string(count / width) + ", column " + std::to_string(count % width) +
                                ")");
            }
            ++dataBlocks;
        }
    });
    if (layers == 0) throw DataError(where + ": the map has no layers");
    if (layers != 3 || dataBlocks != 3) {
        throw DataError(
            where + ": the map has " + std::to_string(layers) +
            " layers; a stage map holds exactly three (bricks, items, hit numbers), in that order");
    }
    if (b != "1") {
        Engine::LogWarning(where + ": the brick tile set starts at " + b +
                           ", not 1: brick values are kept as tile numbers, so kinds will be shifted");
    }
    // Read the record back as the game will, so a bad cell is reported against its map now.
    try {
        ParseStageSet(std::string_view(out).substr(recordStart), file.filename().string());
    } catch (const DataError& e) {
        throw DataError(where + ": " + e.what());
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
