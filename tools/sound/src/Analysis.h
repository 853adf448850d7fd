// Analysis: the level measurements the clip generator normalises to and checks against — sample
// peak, plain RMS and a K-weighted, gated loudness (the ITU-R BS.1770 weighting curve with 50 ms
// blocks), all in dB relative to full scale (1.0). Pure functions over caller-owned buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "Synth.h"

namespace SoundGen {

// What one clip measures.
struct Levels {
    double seconds = 0.0;        // duration
    double peakDb = -200.0;      // largest sample magnitude, dBFS
    double rmsDb = -200.0;       // RMS over the whole clip, dBFS
    double loudnessDb = -200.0;  // K-weighted gated RMS, dB (a full-scale 1 kHz sine is about -2.6)
    double firstSample = 0.0;    // magnitude of the first sample
    double lastSample = 0.0;     // magnitude of the last sample
};

// 20·log10(amplitude), floored at -200 dB for silence.
double AmplitudeToDb(double amplitude);

// K-weighted loudness: mean power of the 50 ms blocks (25 ms hop) that pass an absolute gate at
// -70 dB and a relative gate 10 dB below the mean of those; a clip shorter than a block is one block.
double LoudnessDb(const Buffer& buf);

// All the levels of `buf`.
Levels Measure(const Buffer& buf);

// Scales `buf` so that its LoudnessDb becomes `targetDb`; silence is left alone.
void NormaliseLoudness(Buffer& buf, double targetDb);

// Rounds to 16-bit PCM (clamped at full scale).
std::vector<int16_t> Quantise(const Buffer& buf);

// 16-bit PCM back to floats (full scale 1.0).
Buffer Dequantise(const std::vector<int16_t>& pcm);

}  // namespace SoundGen
