// Synth: the sound-building blocks of the clip generator — FM/additive tones with pitch glides,
// filtered noise bursts, filters, a small reverb and the edge fades that keep every clip free of
// clicks. Everything works on caller-owned float buffers at kSampleRate, full scale = 1.0.
// All randomness comes from Noise with an explicit seed, so the same recipe always renders the same
// samples. Nothing here keeps global state; nothing is thread-hostile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SoundGen {

// Sample rate of every clip the game ships.
inline constexpr int kSampleRate = 44100;

// Mono audio, full scale 1.0.
using Buffer = std::vector<float>;

// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractional numbers give detuned pitches.
double NoteHz(double midi);

// Number of samples that `seconds` of audio takes (rounded up).
size_t ToSamples(double seconds);

// A silent buffer `seconds` long.
Buffer MakeBuffer(double seconds);

// Deterministic white noise (xorshift64*); the same seed always gives the same sequence.
class Noise {
public:
    // Starts the sequence of `seed` (0 is replaced by a fixed non-zero seed).
    explicit Noise(uint64_t seed);
    // Next sample, uniform in [-1, 1).
    float Next();
    // Next value, uniform in [0, 1).
    double Uniform();

private:
    uint64_t _state;
};

// Amplitude shape of one voice: a raised-cosine attack from 0, an exponential decay (or a flat
// sustain when decayTau is 0), and a raised-cosine release that reaches exactly 0 at the voice's end.
struct Envelope {
    double attack = 0.002;  // seconds from 0 to full level
    double decayTau = 0.0;  // seconds per 1/e of decay after the attack; 0 = sustain
    double release = 0.01;  // seconds of fade before the voice's end
};

// Level of `env` at `t` seconds into a voice of `duration` seconds (0 outside the voice).
double EnvelopeAt(const Envelope& env, double t, double duration);

// One pitched voice: a sine carrier phase-modulated by a sine at `ratio` × its pitch (FM); index 0
// gives a pure sine. The pitch glides log-linearly from hz to hzEnd over `glide` seconds. The index
// is capped per sample so the sidebands stay below 15 kHz (no aliasing on high notes).
struct Tone {
    double start = 0.0;             // seconds into the buffer
    double duration = 0.2;          // seconds
    double hz = 440.0;              // starting pitch
    double hzEnd = 0.0;             // pitch after the glide; 0 = no glide
    double glide = 0.0;             // seconds the glide takes (0 with hzEnd set = whole duration)
    double ratio = 1.0;             // modulator frequency / carrier frequency
    double index = 0.0;             // modulation index at the start
    double indexEnd = 0.0;          // modulation index it settles to
    double indexTau = 0.05;         // seconds per 1/e of the index's approach to indexEnd
    double vibratoHz = 0.0;         // pitch wobble rate
    double vibratoSemitones = 0.0;  // pitch wobble depth
    double harmonic2 = 0.0;         // level of an added sine an octave up (additive colour)
    double harmonic3 = 0.0;         // level of an added sine at three times the pitch
    Envelope env;                   // amplitude shape
    double gain = 1.0;              // peak level before normalisation
};

// Mixes `tone` into `out` (parts past the buffer's end are dropped).
void AddTone(Buffer& out, const Tone& tone);

// Response of a noise burst's filter.
enum class FilterKind { Lowpass, Bandpass, Highpass };

// White noise through a resonant filter whose cutoff sweeps log-linearly over the burst.
struct NoiseBurst {
    double start = 0.0;                     // seconds into the buffer
    double duration = 0.2;                  // seconds
    FilterKind kind = FilterKind::Lowpass;  // filter response
    double cutoff = 1000.0;                 // filter frequency at the start
    double cutoffEnd = 0.0;                 // filter frequency at the end; 0 = fixed
    double q = 0.707;                       // filter resonance
    double crackle = 0.0;                   // 0 = steady hiss, 1 = fully random grain level (fire)
    Envelope env;                           // amplitude shape
    double gain = 1.0;                      // level before normalisation
    uint64_t seed = 1;                      // noise sequence
};

// Mixes `burst` into `out` (parts past the buffer's end are dropped).
void AddNoise(Buffer& out, const NoiseBurst& burst);

// Second-order filter section (RBJ cookbook forms), transposed direct form II in double precision.
class Biquad {
public:
    // A low-pass at `hz` with resonance `q`.
    static Biquad Lowpass(double hz, double q);
    // A band-pass (0 dB peak) at `hz` with resonance `q`.
    static Biquad Bandpass(double hz, double q);
    // A high-pass at `hz` with resonance `q`.
    static Biquad Highpass(double hz, double q);
    // A high shelf at `hz` raising the top by `gainDb`.
    static Biquad HighShelf(double hz, double q, double gainDb);
    // The filter of `kind` at `hz` and `q`.
    static Biquad Of(FilterKind kind, double hz, double q);
    // Takes the coefficients of `other` and keeps this filter's state (for sweeping cutoffs).
    void Retune(const Biquad& other);
    // Filters one sample.
    double Process(double x);

private:
    // The filter whose coefficients are these divided by `a0`.
    static Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2);

    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _z1 = 0, _z2 = 0;
};

// Filters the whole buffer with a 2nd-order high-pass (used at 20-30 Hz to remove DC).
void HighpassInPlace(Buffer& buf, double hz);

// Filters the whole buffer with a 2nd-order low-pass.
void LowpassInPlace(Buffer& buf, double hz);

// Adds a small room (Schroeder/Freeverb-style combs and all-passes) with `decaySeconds` of tail
// at `wet` level; the dry signal is kept. The buffer must already be long enough for the tail.
void ReverbInPlace(Buffer& buf, double decaySeconds, double wet);

// Raised-cosine fade-in over `fadeIn` and fade-out over `fadeOut` seconds, so the first and last
// samples are exactly 0.
void EdgeFade(Buffer& buf, double fadeIn, double fadeOut);

}  // namespace SoundGen
