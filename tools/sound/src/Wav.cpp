/*
 * Builds a WAV image in memory and parses one back; the file functions wrap these two steps,
 * encoding before the file is opened and decoding once all of it is read. The Put helpers append,
 * so the order of calls in the encoder is the file layout. The Get helpers and the tag test index
 * without a bounds check and rely on the decoder having checked the range first.
 */
#include "Wav.h"

#include <fstream>
#include <iterator>

namespace SoundGen {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

uint16_t Get16(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

// Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more shifted by
// 24 does not fit a signed int.
uint32_t Get32(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint32_t>(in[at]) | (static_cast<uint32_t>(in[at + 1]) << 8) |
           (static_cast<uint32_t>(in[at + 2]) << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
}

bool TagIs(const std::vector<uint8_t>& in, size_t at, const char* tag) {
    for (int i = 0; i < 4; ++i)
        if (in[at + i] != static_cast<uint8_t>(tag[i])) return false;
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    // Seven samples give 14 data bytes, a RIFF size of 50 and an image of 58 bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    PutTag(out, "RIFF");
    // RIFF size counts everything after this field, including the pad byte of an odd data chunk
    // (never needed for 16-bit samples, which always give an even byte count).
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // Length of the format body, the six fields up to the bits per sample: 2 + 2 + 4 + 4 + 2 + 2.
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate) * 2);  // byte rate
    Put16(out, 2);                                      // block align
    Put16(out, 16);                                     // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    // The cast keeps the two's complement bits, so -1 is stored as FF FF.
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

std::optional<PcmClip> DecodeWav(const std::vector<uint8_t>& bytes, std::string& error) {
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    bool haveFormat = false;
    PcmClip clip;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Get32(bytes, at + 4);
        const size_t body = at + 8;
        // The loop condition guarantees body <= bytes.size(), so the subtraction cannot wrap,
        // while body + size could where size_t has 32 bits. Every read inside the chunk relies on
        // this check.
        if (size > bytes.size() - body) {
            error = "chunk runs past the end of the file";
            return std::nullopt;
        }
        if (TagIs(bytes, at, "fmt ")) {
            // The fields read below end at byte 15 of the body; a longer format chunk is accepted
            // and its extra bytes are skipped.
            if (size < 16) {
                error = "format chunk too short";
                return std::nullopt;
            }
            const uint16_t format = Get16(bytes, body);
            const uint16_t channels = Get16(bytes, body + 2);
            const uint16_t bits = Get16(bytes, body + 14);
            if (format != 1 || channels != 1 || bits != 16) {
                error = "only 16-bit PCM mono is supported";
                return std::nullopt;
            }
            clip.sampleRate = static_cast<int>(Get32(bytes, body + 4));
            haveFormat = true;
        } else if (TagIs(bytes, at, "data")) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return std::nullopt;
            }
            if (size % 2 != 0) {
                error = "data chunk holds a partial sample";
                return std::nullopt;
            }
            clip.samples.resize(size / 2);
            for (size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<int16_t>(Get16(bytes, body + 2 * i));
            // The first data chunk ends the parse, so whatever follows it is ignored.
            return clip;
        }
        // A chunk of 3 bytes advances by 8 + 3 + 1 = 12. If the final pad byte is absent, `at`
        // lands one past the end and the loop stops.
        at = body + size + (size & 1u);  // chunks are padded to an even size
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

bool WriteWavFile(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sampleRate,
                  std::string& error) {
    const std::vector<uint8_t> bytes = EncodeWav(samples, sampleRate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open " + path.string() + " for writing";
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::optional<PcmClip> ReadWavFile(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto clip = DecodeWav(bytes, error);
    if (!clip) error = path.string() + ": " + error;
    return clip;
}

}  // namespace SoundGen
