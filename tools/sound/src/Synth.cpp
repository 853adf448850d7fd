/*
 * Renders recipe descriptions into samples by adding voices to a float buffer that the caller has
 * already sized. Tones and noise bursts turn seconds into sample positions, shape each sample with
 * the shared envelope and sum it in, so voices may overlap and be added one after another.
 * Filters, reverb and edge fades then rewrite the whole buffer, so their order matters. Phases,
 * filter memory and delay lines live inside one call, and nothing carries over to the next.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SoundGen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Raised-cosine ramp: 0 at x <= 0, 1 at x >= 1, smooth in between.
double Ramp(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// Log-linear sweep from a to b as u goes from 0 to 1.
double Sweep(double a, double b, double u) {
    u = std::clamp(u, 0.0, 1.0);
    return a * std::pow(b / a, u);
}

}  // namespace

double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Rounds up so a fraction of a sample still gets a slot: 0.003 s is 132.3 samples and gives 133.
// Negative times count as 0.
size_t ToSamples(double seconds) {
    return static_cast<size_t>(std::ceil(std::max(seconds, 0.0) * kSampleRate));
}

Buffer MakeBuffer(double seconds) {
    return Buffer(ToSamples(seconds), 0.0f);
}

// An xorshift state of 0 would stay 0 forever, hence the substitute seed.
Noise::Noise(uint64_t seed) : _state(seed != 0 ? seed : 0x9E3779B97F4A7C15ull) {}

double Noise::Uniform() {
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    const uint64_t r = _state * 0x2545F4914F6CDD1Dull;
    // Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 keeps the result
    // below 1.
    return static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0);  // 53 bits
}

float Noise::Next() {
    return static_cast<float>(2.0 * Uniform() - 1.0);
}

// Attack, decay and release multiply, so a voice too short for both ramps peaks below 1. With a
// 0.002 s attack and 0.01 s release in a 0.01 s voice, the level at 0.002 s is Ramp(0.8), about
// 0.905.
double EnvelopeAt(const Envelope& env, double t, double duration) {
    if (t < 0.0 || t >= duration) return 0.0;
    double level = env.attack > 0.0 ? Ramp(t / env.attack) : 1.0;
    if (env.decayTau > 0.0 && t > env.attack) level *= std::exp(-(t - env.attack) / env.decayTau);
    const double left = duration - t;
    if (env.release > 0.0 && left < env.release) level *= Ramp(left / env.release);
    return level;
}

void AddTone(Buffer& out, const Tone& tone) {
    const size_t first = ToSamples(tone.start);
    const size_t count = ToSamples(tone.duration);
    // A glide shorter than the voice holds hzEnd afterwards, because Sweep clamps its position; a
    // longer one is cut off on the way.
    const double glide = tone.glide > 0.0 ? tone.glide : tone.duration;
    double carrier = 0.0, modulator = 0.0, p2 = 0.0, p3 = 0.0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double hz = tone.hzEnd > 0.0 ? Sweep(tone.hz, tone.hzEnd, t / glide) : tone.hz;
        if (tone.vibratoSemitones != 0.0)
            hz *= std::pow(2.0, tone.vibratoSemitones * std::sin(kTwoPi * tone.vibratoHz * t) / 12.0);
        // The index decays from its start value towards indexEnd before the cap applies. At 3000
        // Hz with ratio 2 the cap is 12000 / 6000 - 1 = 1.
        double index = tone.indexEnd + (tone.index - tone.indexEnd) * std::exp(-t / tone.indexTau);
        // Keep the FM sidebands that matter (Carson's rule: about index + 1 of them) below 15 kHz, so
        // high notes stay bright without folding back above Nyquist as inharmonic whistles.
        if (tone.ratio > 0.0)
            index = std::min(index, std::max(0.0, (15000.0 - hz) / (tone.ratio * hz) - 1.0));
        double v = std::sin(carrier + index * std::sin(modulator));
        if (tone.harmonic2 != 0.0) v += tone.harmonic2 * std::sin(p2);
        if (tone.harmonic3 != 0.0) v += tone.harmonic3 * std::sin(p3);
        out[first + i] += static_cast<float>(tone.gain * EnvelopeAt(tone.env, t, tone.duration) * v);
        // Phases accumulate step by step instead of coming from t, so a changing pitch bends the
        // wave without a jump. The modulator needs its own phase because its ratio need not be a
        // whole number.
        const double step = kTwoPi * hz / kSampleRate;
        carrier = std::fmod(carrier + step, kTwoPi);
        modulator = std::fmod(modulator + step * tone.ratio, kTwoPi);
        p2 = std::fmod(p2 + 2.0 * step, kTwoPi);
        p3 = std::fmod(p3 + 3.0 * step, kTwoPi);
    }
}

void AddNoise(Buffer& out, const NoiseBurst& burst) {
    const size_t first = ToSamples(burst.start);
    const size_t count = ToSamples(burst.duration);
    const double cutoffEnd = burst.cutoffEnd > 0.0 ? burst.cutoffEnd : burst.cutoff;
    Noise noise(burst.seed);
    // Grain levels draw from a second generator, so turning crackle on leaves the hiss sequence
    // itself unchanged.
    Noise grains(burst.seed * 7919 + 17);
    Biquad filter = Biquad::Of(burst.kind, burst.cutoff, burst.q);
    // Crackle: a new random grain level every 3 ms, smoothed so grains never step (no clicks).
    const size_t grainLength = ToSamples(0.003);
    double grainTarget = 1.0, grainLevel = 1.0;
    const double grainSmooth = 1.0 - std::exp(-1.0 / (0.0008 * kSampleRate));
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        // Coefficients are recomputed every 32 samples, about 0.7 ms, which spares the
        // trigonometry on each sample.
        if (i % 32 == 0) {
            const double u = static_cast<double>(i) / static_cast<double>(std::max<size_t>(count, 1));
            filter.Retune(Biquad::Of(burst.kind, Sweep(burst.cutoff, cutoffEnd, u), burst.q));
        }
        if (burst.crackle > 0.0 && i % grainLength == 0) {
            const double r = grains.Uniform();
            // Cubing makes most grains quiet and a few loud, within 1 - crackle to 1 + 2 *
            // crackle. For crackle 0.5 and r 0.5 the target is 0.5 + 0.1875 = 0.6875.
            grainTarget = 1.0 - burst.crackle + burst.crackle * 3.0 * r * r * r;
        }
        grainLevel += (grainTarget - grainLevel) * grainSmooth;
        const double t = static_cast<double>(i) / kSampleRate;
        const double v = filter.Process(noise.Next()) * grainLevel;
        out[first + i] += static_cast<float>(burst.gain * EnvelopeAt(burst.env, t, burst.duration) * v);
    }
}

namespace {

// The cosine and the alpha of the bilinear design at `hz` and `q`, which every filter below starts from.
struct Warp {
    double c, alpha;
};

Warp WarpAt(double hz, double q) {
    const double w = kTwoPi * hz / kSampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

// Dividing by a0 here lets Process leave it out.
Biquad Biquad::Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f._b0 = b0 / a0;
    f._b1 = b1 / a0;
    f._b2 = b2 / a0;
    f._a1 = a1 / a0;
    f._a2 = a2 / a0;
    return f;
}

Biquad Biquad::Lowpass(double hz, double q) {
    const auto [c, alpha] = WarpAt(hz, q);
    return Normalised((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

Biquad Biquad::Bandpass(double hz, double q) {
    const auto [c, alpha] = WarpAt(hz, q);
    return Normalised(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

Biquad Biquad::Highpass(double hz, double q) {
    const auto [c, alpha] = WarpAt(hz, q);
    return Normalised((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

Biquad Biquad::HighShelf(double hz, double q, double gainDb) {
    // The shelf's top gain is a squared, hence 40 and not 20: 6 dB gives a = 1.41 and a top gain
    // near 2.
    const double a = std::pow(10.0, gainDb / 40.0);
    const auto [c, alpha] = WarpAt(hz, q);
    const double s = 2.0 * std::sqrt(a) * alpha;
    return Normalised(a * ((a + 1.0) + (a - 1.0) * c + s), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                      a * ((a + 1.0) + (a - 1.0) * c - s), (a + 1.0) - (a - 1.0) * c + s,
                      2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - s);
}

Biquad Biquad::Of(FilterKind kind, double hz, double q) {
    // Keeps swept cutoffs below half the sample rate, at most 19845 Hz. The individual designs do
    // not clamp, so direct callers must pass a valid frequency.
    hz = std::clamp(hz, 10.0, 0.45 * kSampleRate);
    switch (kind) {
        case FilterKind::Lowpass:
            return Lowpass(hz, q);
        case FilterKind::Bandpass:
            return Bandpass(hz, q);
        case FilterKind::Highpass:
            return Highpass(hz, q);
    }
    return Lowpass(hz, q);
}

// _z1 and _z2 stay untouched, since resetting them in mid-burst would break the waveform.
void Biquad::Retune(const Biquad& other) {
    _b0 = other._b0;
    _b1 = other._b1;
    _b2 = other._b2;
    _a1 = other._a1;
    _a2 = other._a2;
}

double Biquad::Process(double x) {
    const double y = _b0 * x + _z1;
    // Must run before _z2 is overwritten, as it needs the previous sample's value.
    _z1 = _b1 * x - _a1 * y + _z2;
    _z2 = _b2 * x - _a2 * y;
    return y;
}

void HighpassInPlace(Buffer& buf, double hz) {
    Biquad f = Biquad::Highpass(hz, 0.707);
    for (float& s : buf) s = static_cast<float>(f.Process(s));
}

void LowpassInPlace(Buffer& buf, double hz) {
    Biquad f = Biquad::Lowpass(hz, 0.707);
    for (float& s : buf) s = static_cast<float>(f.Process(s));
}

namespace {

// Feedback comb with a one-pole low-pass in the loop, so the tail darkens as it decays.
// A fixed delay: reads the sample written `delay` samples ago, then writes the new one in its place.
class DelayLine {
public:
    explicit DelayLine(size_t delay) : _line(delay, 0.0) {}
    double Oldest() const { return _line[_pos]; }
    void Replace(double x) {
        _line[_pos] = x;
        _pos = (_pos + 1) % _line.size();
    }

private:
    std::vector<double> _line;
    size_t _pos = 0;
};

class DampedComb {
public:
    DampedComb(size_t delay, double feedback, double damp) : _line(delay), _feedback(feedback), _damp(damp) {}
    double Process(double x) {
        const double y = _line.Oldest();
        // Low frequencies pass this smoothing almost unchanged and recirculate at the full
        // feedback, while high ones lose more on each pass.
        _store = y * (1.0 - _damp) + _store * _damp;
        _line.Replace(x + _store * _feedback);
        return y;
    }

private:
    DelayLine _line;
    double _feedback, _damp, _store = 0.0;
};

// With gain 0.7 a single 1 comes out as -1 at once, then 1, 0.7 and 0.49, one delay apart.
class Allpass {
public:
    Allpass(size_t delay, double gain) : _line(delay), _gain(gain) {}
    double Process(double x) {
        const double delayed = _line.Oldest();
        const double y = -x + delayed;
        _line.Replace(x + delayed * _gain);
        return y;
    }

private:
    DelayLine _line;
    double _gain;
};

}  // namespace

// decaySeconds must be positive. The wet part stays silent until the shortest comb, 1310 samples,
// has filled.
void ReverbInPlace(Buffer& buf, double decaySeconds, double wet) {
    // Mutually prime comb lengths (ms) keep the echoes from lining up into a metallic ring.
    const double combMs[] = {29.7, 37.1, 41.1, 43.7};
    std::vector<DampedComb> combs;
    for (double ms : combMs) {
        const double delay = ms / 1000.0;
        // Feedback that makes each comb fall 60 dB in decaySeconds.
        const double feedback = std::pow(10.0, -3.0 * delay / decaySeconds);
        combs.emplace_back(ToSamples(delay), feedback, 0.3);
    }
    Allpass ap1(ToSamples(0.005), 0.7), ap2(ToSamples(0.0017), 0.7);
    Biquad tone = Biquad::Lowpass(6000.0, 0.707);  // a soft room, not a bright plate
    for (float& s : buf) {
        // The quarter offsets the summing of four combs.
        const double in = tone.Process(s) * 0.25;
        double sum = 0.0;
        for (auto& c : combs) sum += c.Process(in);
        s = static_cast<float>(s + wet * ap2.Process(ap1.Process(sum)));
    }
}

void EdgeFade(Buffer& buf, double fadeIn, double fadeOut) {
    if (buf.empty()) return;
    const size_t n = buf.size();
    // Each fade is limited to the buffer length; on short clips the two overlap and multiply.
    const size_t in = std::min(ToSamples(fadeIn), n);
    const size_t out = std::min(ToSamples(fadeOut), n);
    for (size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(Ramp(static_cast<double>(i) / in));
    for (size_t i = 0; i < out; ++i) buf[n - 1 - i] *= static_cast<float>(Ramp(static_cast<double>(i) / out));
    // Covers fades of zero length, whose loops do not run.
    buf.front() = 0.0f;
    buf.back() = 0.0f;
}

}  // namespace SoundGen
