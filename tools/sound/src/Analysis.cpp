/*
 * Measures sound buffers, brings them to a target loudness and converts samples between float and
 * 16-bit form. Loudness is the mean power of filtered, overlapping blocks with the quiet ones left
 * out; the level report includes it, and normalising derives a single gain from it. Silence is
 * reported as -200 dB, which normalising checks for before it computes a gain.
 */
#include "Analysis.h"

#include <algorithm>
#include <cmath>

namespace SoundGen {

double AmplitudeToDb(double amplitude) {
    // The floor meets the curve, as 1e-10 is exactly -200 dB, and it keeps zero away from the
    // logarithm.
    return amplitude > 1e-10 ? 20.0 * std::log10(amplitude) : -200.0;
}

double LoudnessDb(const Buffer& buf) {
    if (buf.empty()) return -200.0;
    // K-weighting: the head's high shelf, then the low cut (BS.1770 values, designed at our rate).
    Biquad shelf = Biquad::HighShelf(1681.9744509555319, 0.7071752369554193, 3.99984385397);
    Biquad lowCut = Biquad::Highpass(38.13547087613982, 0.5003270373253953);
    std::vector<double> power(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
        const double y = lowCut.Process(shelf.Process(buf[i]));
        power[i] = y * y;
    }
    const size_t block = std::min(ToSamples(0.05), buf.size());
    // A hop of zero would never end the loop below, hence the minimum of 1 for tiny buffers.
    const size_t hop = std::max<size_t>(block / 2, 1);
    std::vector<double> blocks;
    for (size_t start = 0; start + block <= buf.size(); start += hop) {
        double sum = 0.0;
        for (size_t i = start; i < start + block; ++i) sum += power[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto gatedMean = [&](double gateDb) {
        const double gate = std::pow(10.0, gateDb / 10.0);
        double sum = 0.0;
        size_t n = 0;
        for (double p : blocks)
            if (p > gate) {
                sum += p;
                ++n;
            }
        return n > 0 ? sum / static_cast<double>(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0.0) return -200.0;
    // The second gate lies 10 dB below the first mean: a mean of -20 dB drops blocks at or below
    // -30. The loudest block always passes, so the logarithm below never gets zero.
    const double relative = gatedMean(10.0 * std::log10(absolute) - 10.0);
    return 10.0 * std::log10(relative);
}

Levels Measure(const Buffer& buf) {
    Levels l;
    if (buf.empty()) return l;
    double peak = 0.0, sum = 0.0;
    for (float s : buf) {
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
        sum += static_cast<double>(s) * s;
    }
    l.seconds = static_cast<double>(buf.size()) / kSampleRate;
    l.peakDb = AmplitudeToDb(peak);
    l.rmsDb = AmplitudeToDb(std::sqrt(sum / static_cast<double>(buf.size())));
    l.loudnessDb = LoudnessDb(buf);
    l.firstSample = std::fabs(buf.front());
    l.lastSample = std::fabs(buf.back());
    return l;
}

void NormaliseLoudness(Buffer& buf, double targetDb) {
    const double now = LoudnessDb(buf);
    // Silence has no useful gain, so it stays as it is.
    if (now <= -199.0) return;
    // Raising -26 dB to -20 dB gives 10^(6/20), a gain of about 2.
    const float gain = static_cast<float>(std::pow(10.0, (targetDb - now) / 20.0));
    for (float& s : buf) s *= gain;
}

std::vector<int16_t> Quantise(const Buffer& buf) {
    std::vector<int16_t> pcm(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
        // Clamping comes before the narrowing cast, so a sample of 1.2 becomes 32767 instead of
        // wrapping round.
        const double v = std::clamp(static_cast<double>(buf[i]) * 32767.0, -32768.0, 32767.0);
        pcm[i] = static_cast<int16_t>(std::lround(v));
    }
    return pcm;
}

Buffer Dequantise(const std::vector<int16_t>& pcm) {
    Buffer buf(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) buf[i] = static_cast<float>(pcm[i] / 32767.0);
    return buf;
}

}  // namespace SoundGen
