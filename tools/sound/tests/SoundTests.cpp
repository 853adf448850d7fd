// Tests of the sound generator: the WAV writer and reader, the envelopes and fades that keep clips
// click-free, the level measurements, and the finished clip table itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>

#include "Analysis.h"
#include "Clips.h"
#include "Synth.h"
#include "Wav.h"

using namespace SoundGen;

namespace {

// Assembles the value lowest byte first. The top byte is widened before its shift because a byte
// of 0x80 or more, promoted to int and moved up 24 bits, would land in the sign bit. There is no
// bounds check, so the caller must know that at + 3 is inside the vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// The phase starts at zero, and the leading double factors keep the sample index out of integer
// division. With whole cycles the peak is the amplitude and the RMS is amplitude / sqrt(2), which
// the analysis tests use as closed-form references.
Buffer Sine(double hz, double amplitude, double seconds) {
    Buffer b = MakeBuffer(seconds);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kSampleRate));
    return b;
}

}  // namespace

TEST(SoundWav, EncodesCanonicalHeaderAndRoundTrips) {
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 12345, -4321};
    const auto bytes = EncodeWav(samples, kSampleRate);
    // Seven samples give 44 + 14 = 58 bytes. This is an ASSERT because the fixed offsets read
    // below would run off a shorter vector.
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field: 58 - 8 = 50.
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le16(bytes, 20), 1);  // PCM
    EXPECT_EQ(Le16(bytes, 22), 1);  // mono
    EXPECT_EQ(Le32(bytes, 24), 44100u);
    EXPECT_EQ(Le32(bytes, 28), 88200u);  // byte rate
    EXPECT_EQ(Le16(bytes, 32), 2);       // block align
    EXPECT_EQ(Le16(bytes, 34), 16);
    EXPECT_EQ(Le32(bytes, 40), 2 * samples.size());
    EXPECT_EQ(bytes[44], 0x00);  // little-endian samples: 1 = 01 00, -1 = ff ff
    EXPECT_EQ(bytes[46], 0x01);
    EXPECT_EQ(bytes[48], 0xFF);

    std::string error;
    const auto clip = DecodeWav(bytes, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate, kSampleRate);
    EXPECT_EQ(clip->samples, samples);

    const auto path = std::filesystem::temp_directory_path() / "bv_sound_test_roundtrip.wav";
    ASSERT_TRUE(WriteWavFile(path, samples, kSampleRate, error)) << error;
    const auto fromFile = ReadWavFile(path, error);
    // Removed before the result is asserted, so a failed read does not leave the file in the
    // temporary folder.
    std::filesystem::remove(path);
    ASSERT_TRUE(fromFile) << error;
    EXPECT_EQ(fromFile->samples, samples);

    EXPECT_FALSE(WriteWavFile("/nonexistent-dir/x.wav", samples, kSampleRate, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos);
}

TEST(SoundWav, DecoderSkipsUnknownChunksWithTheirPadByte) {
    const std::vector<int16_t> samples = {7, -7, 300};
    // A rate other than kSampleRate shows that the decoder reports the header's rate and not the
    // generator's constant.
    auto bytes = EncodeWav(samples, 22050);
    // An odd-sized LIST chunk (3 bytes + 1 pad byte) between "fmt " and "data".
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where "fmt " ends: 12 bytes of RIFF header, 8 of chunk header and 16 of format
    // fields. The RIFF size at offset 4 keeps its old value, so the decoder has to find the chunks
    // without relying on that total.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    std::string error;
    const auto clip = DecodeWav(bytes, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->samples, samples);
}

TEST(SoundWav, DecoderRejectsBrokenFiles) {
    const auto good = EncodeWav({1, 2, 3, 4}, kSampleRate);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Patches one byte in a fresh copy, so the cases stay independent. The offsets are those
    // checked in the round-trip test: 20 format, 22 channels, 34 bits per sample, each the low
    // byte of a 16-bit field.
    auto with = [&](size_t at, uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    // The data chunk still claims 8 bytes but only 5 remain.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 36);
    std::vector<uint8_t> oddData = good;
    // The claimed size and the bytes present must both be 7. Without the pop_back below, a byte
    // would be left over after the chunk; with more removed, the "past the end" case would be hit
    // instead of the half sample.
    oddData[40] = 7;  // 7 bytes claimed ...
    oddData.pop_back();
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"not riff", with(0, 'X'), "not a RIFF/WAVE"},
        {"stereo", with(22, 2), "16-bit PCM mono"},
        {"8-bit", with(34, 8), "16-bit PCM mono"},
        {"compressed", with(20, 3), "16-bit PCM mono"},
        {"data past end", truncated, "past the end"},
        {"no data chunk", headerOnly, "no data chunk"},
        {"partial sample", oddData, "partial sample"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, error)) << c.name;
        // Matching the reason as well as the failure keeps a case from passing because some other
        // check rejected it first.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(SoundSynth, EnvelopesStartAndEndAtZeroWithoutJumps) {
    const Envelope envelopes[] = {
        {0.002, 0.0, 0.01}, {0.0012, 0.016, 0.02}, {0.06, 0.3, 0.5}, {0.0, 0.05, 0.0}};
    for (const auto& env : envelopes) {
        const double duration = 0.6;
        const size_t n = ToSamples(duration);
        double prev = 0.0, peak = 0.0, maxStep = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double v = EnvelopeAt(env, static_cast<double>(i) / kSampleRate, duration);
            peak = std::max(peak, v);
            // The first sample has no predecessor, so the jump from silence into it is not
            // measured here; the check at time 0.0 covers that.
            if (i > 0) maxStep = std::max(maxStep, std::fabs(v - prev));
            prev = v;
        }
        EXPECT_LE(peak, 1.0);
        EXPECT_EQ(EnvelopeAt(env, -0.001, duration), 0.0);
        // The end is exclusive: at exactly duration the envelope is zero even when there is no
        // release, while the loop stops one sample earlier.
        EXPECT_EQ(EnvelopeAt(env, duration, duration), 0.0);
        // With no attack the envelope may begin above zero, so the start and step limits apply
        // only to envelopes that have one.
        if (env.attack > 0.0) {
            EXPECT_EQ(EnvelopeAt(env, 0.0, duration), 0.0) << env.attack;
            // Fastest legal attack (1 ms) moves less than 1/25 of full scale per sample.
            EXPECT_LT(maxStep, 0.04) << env.attack;
        }
        if (env.release > 0.0) {
            // After the loop prev holds the last sample before duration, which must already be
            // almost silent.
            EXPECT_LT(prev, 1e-3) << env.release;
        }
    }
}

TEST(SoundSynth, EdgeFadeRampsBothEndsToExactZero) {
    // A constant input makes the fade's gain directly visible, since each change in level comes
    // from EdgeFade.
    Buffer b(1000, 0.8f);
    EdgeFade(b, 0.001, 0.004);
    EXPECT_EQ(b.front(), 0.0f);
    EXPECT_EQ(b.back(), 0.0f);
    // At 44100 Hz these are about 44 and 176 samples, so the ramps cover the start and roughly the
    // last 176 of 1000. Sample 500 lies between them and must come through bit for bit.
    const size_t in = ToSamples(0.001), out = ToSamples(0.004);
    for (size_t i = 1; i < in; ++i) EXPECT_GE(b[i], b[i - 1]);
    for (size_t i = b.size() - out; i + 1 < b.size(); ++i) EXPECT_GE(b[i], b[i + 1]);
    EXPECT_EQ(b[500], 0.8f);
}

TEST(SoundSynth, NoiseIsSeededAndInRange) {
    Noise a(42), b(42), c(43);
    bool differs = false;
    // The three generators advance in step, one draw each per round. Different seeds may agree on
    // single values, so one mismatch in the run is enough.
    for (int i = 0; i < 10000; ++i) {
        const float x = a.Next();
        ASSERT_EQ(x, b.Next());
        if (x != c.Next()) differs = true;
        ASSERT_GE(x, -1.0f);
        ASSERT_LT(x, 1.0f);
    }
    EXPECT_TRUE(differs);
}

TEST(SoundAnalysis, MeasuresSineLevelsAndWeighting) {
    // Half a second holds 500 whole cycles, so the expected figures are about -6.02 dB peak, -9.03
    // dB RMS and -8.58 dB loudness.
    const Levels l = Measure(Sine(1000.0, 0.5, 0.5));
    EXPECT_NEAR(l.peakDb, 20 * std::log10(0.5), 0.01);
    EXPECT_NEAR(l.rmsDb, 20 * std::log10(0.5 / std::sqrt(2.0)), 0.02);
    // The K-weighting shelf lifts 1 kHz by about 0.45 dB.
    EXPECT_NEAR(l.loudnessDb, 20 * std::log10(0.5 / std::sqrt(2.0)) + 0.45, 0.1);
    // Deep bass counts for less, treble for more, as the ear hears it.
    EXPECT_LT(LoudnessDb(Sine(30.0, 0.5, 0.5)), l.loudnessDb - 3.0);
    EXPECT_GT(LoudnessDb(Sine(6000.0, 0.5, 0.5)), l.loudnessDb + 2.5);
    // Silence has no finite logarithm; the measurement returns a fixed floor of -200 instead of
    // minus infinity.
    EXPECT_EQ(LoudnessDb(Buffer(1000, 0.0f)), -200.0);
}

TEST(SoundAnalysis, GateIgnoresSilenceAroundTheSound) {
    const Buffer tone = Sine(800.0, 0.3, 0.2);
    Buffer padded = MakeBuffer(0.5);
    padded.insert(padded.end(), tone.begin(), tone.end());
    padded.resize(padded.size() + ToSamples(1.0), 0.0f);
    // Only the blocks straddling the tone's edges differ.
    EXPECT_NEAR(LoudnessDb(padded), LoudnessDb(tone), 1.0);
    // The tone fills 0.2 s of 1.7 s, so its mean power is spread over 8.5 times the length and
    // plain RMS falls by about 9.3 dB.
    EXPECT_LT(Measure(padded).rmsDb, Measure(tone).rmsDb - 6.0);  // plain RMS is fooled by silence

    Buffer scaled = padded;
    // The silence is still attached here, so reaching the target depends on the gain being taken
    // from the gated loudness.
    NormaliseLoudness(scaled, -18.0);
    EXPECT_NEAR(LoudnessDb(scaled), -18.0, 0.01);
}

TEST(SoundAnalysis, QuantiseRoundsAndClamps) {
    const Buffer in = {0.0f, 1.0f, -1.0f, 1.7f, -1.7f, 0.5f, 1e-6f};
    // Full scale is 32767, so 0.5 becomes 16383.5 and rounds to 16384, and 1e-6 becomes about 0.03
    // and rounds to 0. An input of -1 stops at -32767; only overshoot below it reaches the clamp
    // at -32768.
    const std::vector<int16_t> expected = {0, 32767, -32767, 32767, -32768, 16384, 0};
    EXPECT_EQ(Quantise(in), expected);
    EXPECT_NEAR(Dequantise({16384})[0], 0.5, 1e-4);
}

TEST(SoundClips, ProblemsNamesEachFault) {
    const ClipEntry& clip = AllClips().front();
    Levels good;
    good.seconds = 0.1;
    good.peakDb = -6.0;
    // The target depends on the clip's kind, so the baseline has to be built for this very clip.
    // It must have no problems, or the count of exactly one below would mean nothing.
    good.loudnessDb = LoudnessTarget(clip.kind);
    EXPECT_TRUE(Problems(clip, good).empty());
    struct Case {
        const char* word;
        void (*spoil)(Levels&);
    };
    const Case cases[] = {
        {"clicks", [](Levels& l) { l.firstSample = 0.01; }},
        {"clicks", [](Levels& l) { l.lastSample = 0.01; }},
        {"clips", [](Levels& l) { l.peakDb = -0.5; }},
        {"loudness target", [](Levels& l) { l.loudnessDb += 1.0; }},
        {"too long", [](Levels& l) { l.seconds = 5.0; }},
        {"empty", [](Levels& l) { l.seconds = 0.0; }},
    };
    for (const auto& c : cases) {
        Levels l = good;
        c.spoil(l);
        const auto problems = Problems(clip, l);
        // Each spoiled field must raise its own fault and no second one: zero seconds, for
        // example, reports "empty" alone. The ASSERT also guards the problems[0] access.
        ASSERT_EQ(problems.size(), 1u) << c.word;
        EXPECT_NE(problems[0].find(c.word), std::string::npos) << problems[0];
    }
}

TEST(SoundClips, AudioFolderSortsIntoTheGamesSoundIndices) {
    std::vector<std::string> audio;
    std::set<std::string> files;
    for (const auto& clip : AllClips()) {
        EXPECT_TRUE(files.insert(clip.file).second) << "duplicate " << clip.file;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (clip.file.rfind("Audio/", 0) == 0) audio.push_back(clip.file);
    }
    ASSERT_EQ(audio.size(), 14u);
    std::vector<std::string> sorted = audio;
    std::sort(sorted.begin(), sorted.end());  // the loader's byte-wise name order
    // The table must already be in name order, because a clip's position in it has to equal the
    // index the loader gives by sorting.
    EXPECT_EQ(sorted, audio);
    // "Audio/" is six characters, so "Audio/03_x.wav" yields "03" and must sit at index 3. Two
    // digits keep 10 sorted after 02.
    for (size_t i = 0; i < audio.size(); ++i) EXPECT_EQ(std::stoul(audio[i].substr(6, 2)), i) << audio[i];
    EXPECT_TRUE(files.count("Sfx/brick_hit.wav"));
    EXPECT_TRUE(files.count("Sfx/win.wav"));
    EXPECT_TRUE(files.count("Sfx/menu_click.wav"));
}

// The table is the game's list of sound names too: the header the build writes names each
// indexed clip at its position, and a table that would shift or lose an index is refused.
TEST(SoundClips, TheGamesSoundIndexHeaderComesFromTheTable) {
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(TableProblems().empty()) << TableProblems().front();
    const std::string header = SoundIndexHeader();
    EXPECT_NE(header.find("inline constexpr int Button = 0;"), std::string::npos) << header;
    EXPECT_NE(header.find("inline constexpr int Reward = 13;"), std::string::npos) << header;
    EXPECT_NE(header.find("inline constexpr int Count = 14;"), std::string::npos) << header;
    EXPECT_EQ(header.find("BrickHit"), std::string::npos) << "Sfx/ clips are loaded by name, not index";

    // Only the name and file vary; the remaining members are fixed filler that the accepted table
    // at the end of this test shows to be no problem in themselves.
    auto row = [](std::string name, std::string file) {
        return ClipEntry{std::move(name), std::move(file), "use", ClipKind::Effect, 0.5, nullptr};
    };
    struct Case {
        std::vector<ClipEntry> table;
        const char* word;
    };
    const Case cases[] = {
        {{row("A", "Audio/00_a.wav"), row("B", "Audio/02_b.wav")}, "prefix 01_"},
        {{row("A", "Audio/00_a.wav"), row("", "Audio/01_b.wav")}, "needs its name"},
        {{row("A", "Audio/00_a.wav"), row("A", "Audio/01_b.wav")}, "is taken"},
        {{row("A", "Audio/00_a.wav"), row("A", "Audio/00_a.wav")}, "twice"},
        {{row("Hit", "Sfx/hit.wav")}, "only"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = TableProblems(c.table);
        ASSERT_FALSE(problems.empty()) << c.word;
        // Only the first problem is compared, so order matters: the repeated row also reuses a
        // name and has the wrong prefix for position 1, yet "twice" must be reported first.
        EXPECT_NE(problems.front().find(c.word), std::string::npos) << problems.front();
    }
    // A clip outside Audio/ takes no index and so may go unnamed; giving it a name is the fault in
    // the last case above.
    EXPECT_TRUE(TableProblems({row("A", "Audio/00_a.wav"), row("", "Sfx/hit.wav")}).empty());
}

TEST(SoundClips, EveryClipIsDeterministicAndShippable) {
    for (const auto& clip : AllClips()) {
        const auto pcm = Quantise(RenderFinished(clip));
        EXPECT_EQ(Quantise(RenderFinished(clip)), pcm) << clip.file;
        // The levels are taken after the trip through 16-bit samples, so rounding and clamping
        // count towards the verdict.
        const auto problems = Problems(clip, Measure(Dequantise(pcm)));
        // ADD_FAILURE does not stop the test, so one run lists the faults of all clips.
        for (const auto& p : problems) ADD_FAILURE() << clip.file << " " << p;
    }
}
