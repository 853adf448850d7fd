// Wav: encodes and decodes 16-bit PCM mono RIFF/WAVE data, byte by byte in little-endian order so
// the files are the same on every host. Pure functions over caller-owned buffers; no global state.
// The decoder accepts only what the encoder writes (PCM, 16 bits, one channel) plus unknown chunks,
// which it skips; it never reads past the end of the input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace SoundGen {

// A decoded clip: its sample rate and its samples.
struct PcmClip {
    int sampleRate = 0;            // samples per second
    std::vector<int16_t> samples;  // one channel
};

// The complete file image (44-byte header followed by the samples) of a mono 16-bit clip.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

// Parses a file image; on failure returns no clip and puts the reason into `error`.
std::optional<PcmClip> DecodeWav(const std::vector<uint8_t>& bytes, std::string& error);

// Writes a clip to `path`, replacing any file there; returns false with a reason on failure.
bool WriteWavFile(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sampleRate,
                  std::string& error);

// Reads and decodes the file at `path`; returns no clip with a reason on failure.
std::optional<PcmClip> ReadWavFile(const std::filesystem::path& path, std::string& error);

}  // namespace SoundGen
