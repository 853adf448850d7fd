// Clips and mixers: WAV loading, the silent back end's clock, the device back end on SDL's dummy
// driver, and the fallback when no device opens.
#include "io/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <SDL.h>
#include <unistd.h>

using namespace Engine::Io;

namespace {

// A clip of the given length: 44.1 kHz, 16-bit, mono silence.
std::shared_ptr<AudioClip> Clip(float seconds, const char* name = "test") {
    // The product is truncated to whole frames: 0.5 s gives 22050, and 0 s gives a clip with no
    // samples at all.
    size_t frames = size_t(seconds * 44100);
    // One mono frame is a single 16-bit sample, hence two zero bytes per frame; 22050 frames
    // become 44100 bytes.
    return std::make_shared<AudioClip>(name, 44100, 1, AUDIO_S16LSB, std::vector<uint8_t>(frames * 2, 0));
}

// Copies the value's bytes in host order, which matches WAV's little-endian fields only on a
// little-endian host.
void Put32(std::ofstream& f, uint32_t v) {
    f.write(reinterpret_cast<const char*>(&v), 4);
}
void Put16(std::ofstream& f, uint16_t v) {
    f.write(reinterpret_cast<const char*>(&v), 2);
}

// Writes a minimal PCM WAV (little-endian host, as on every machine we build for).
void WriteWav(const std::filesystem::path& path, int frequency, int channels, uint32_t frames) {
    std::ofstream f(path, std::ios::binary);
    // Two bytes per sample: 22050 stereo frames make 22050 * 2 * 2 = 88200 bytes. Both size fields
    // below depend on this number.
    uint32_t dataBytes = frames * uint32_t(channels) * 2;
    f.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of
    // data header make 36, plus the samples.
    Put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    // Format tag 1 is plain PCM; the 16 before it is the length of the PCM format chunk.
    Put16(f, 1);
    Put16(f, uint16_t(channels));
    Put32(f, uint32_t(frequency));
    // Bytes per second, then bytes per frame: 44.1 kHz stereo gives 176400 and 4. Both must agree
    // with the 16 bits per sample written after them.
    Put32(f, uint32_t(frequency * channels * 2));
    Put16(f, uint16_t(channels * 2));
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, dataBytes);
    std::vector<char> zeros(dataBytes, 0);
    f.write(zeros.data(), std::streamsize(zeros.size()));
}

// Owns a scratch directory for one test. The destructor also runs when a fatal assertion returns
// early, so nothing is left behind. The name depends only on the process id, so two instances
// alive at once would share one directory, and the first to go would delete it for both.
class TempDir {
public:
    TempDir()
        : _path(std::filesystem::temp_directory_path() / ("bv_io_audio_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_path);
    }
    ~TempDir() { std::filesystem::remove_all(_path); }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Loading `bad` fails with an error that names the file.
void ExpectLoadErrorNames(const std::filesystem::path& bad) {
    try {
        LoadClip(bad);
        ADD_FAILURE() << "no error for " << bad;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
}

}  // namespace

TEST(IoAudio, LoadClipReadsLengthAndNameAndNamesABadFile) {
    TempDir dir;
    auto wav = dir.Path() / "03_brick.wav";
    WriteWav(wav, 44100, 2, 22050);
    auto clip = LoadClip(wav);
    EXPECT_EQ(clip->Name(), "03_brick");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 44100);

    auto missing = dir.Path() / "nope.wav";
    auto garbage = dir.Path() / "garbage.wav";
    std::ofstream(garbage) << "this is not a wave file";
    for (const auto& bad : {missing, garbage}) ExpectLoadErrorNames(bad);
}

// The browser build's sounds: the same clip recoded by a real encoder (sox) loads as 16-bit
// samples of the same length, rate and channels; a damaged file is named.
TEST(IoAudio, LoadClipDecodesOggVorbisAndNamesABadOne) {
    TempDir dir;
    auto wav = dir.Path() / "08_star.wav";
    auto ogg = dir.Path() / "08_star.ogg";
    WriteWav(wav, 44100, 2, 22050);
    const std::string encode = "sox -q '" + wav.string() + "' -C 3 '" + ogg.string() + "'";
    ASSERT_EQ(std::system(encode.c_str()), 0) << encode;
    auto clip = LoadClip(ogg);
    EXPECT_EQ(clip->Name(), "08_star");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_EQ(clip->Format(), uint16_t(AUDIO_S16SYS));
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);

    auto garbage = dir.Path() / "garbage.ogg";
    std::ofstream(garbage) << "OggS but not really a vorbis stream";
    ExpectLoadErrorNames(garbage);
}

TEST(IoAudio, SilentVoicePlaysForTheClipsLengthOfAdvancedTime) {
    auto mixer = Mixer::CreateSilent();
    EXPECT_TRUE(mixer->IsSilent());
    auto clip = Clip(0.5f);
    Mixer::Voice v = mixer->Play(clip);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(mixer->IsPlaying(v));
    mixer->Advance(0.3f);
    EXPECT_TRUE(mixer->IsPlaying(v));
    // 0.3 + 0.25 = 0.55 s is past the clip's 0.5 s, while the 0.3 s before was not.
    mixer->Advance(0.25f);
    EXPECT_FALSE(mixer->IsPlaying(v));

    Mixer::Voice loop = mixer->Play(clip, 0.5f, true);
    // Twenty times the clip's length: a looping voice ends only through Stop.
    mixer->Advance(10);
    EXPECT_TRUE(mixer->IsPlaying(loop));
    mixer->Stop(loop);
    EXPECT_FALSE(mixer->IsPlaying(loop));
    EXPECT_EQ(mixer->PlayingCount(), 0);

    // Stale and null handles are harmless.
    mixer->Stop(loop);
    mixer->SetVolume(12345, 1);
    EXPECT_FALSE(mixer->IsPlaying(12345));
    EXPECT_EQ(mixer->Play(nullptr), 0u);
    // Whatever handle an empty clip gets, it must not count as playing, even before the first
    // Advance.
    EXPECT_FALSE(mixer->IsPlaying(mixer->Play(Clip(0))));
}

TEST(IoAudio, SilentPauseHoldsEveryVoice) {
    auto mixer = Mixer::CreateSilent();
    auto clip = Clip(0.5f);
    Mixer::Voice before = mixer->Play(clip);
    mixer->Advance(0.4f);
    mixer->SetPaused(true);
    EXPECT_TRUE(mixer->Paused());
    Mixer::Voice during = mixer->Play(clip);
    // Ten clip lengths pass while paused and must not count: "before" still has 0.1 s to go and
    // "during" its full 0.5 s.
    mixer->Advance(5);
    EXPECT_TRUE(mixer->IsPlaying(before)) << "a paused voice still counts as playing";
    EXPECT_TRUE(mixer->IsPlaying(during));
    mixer->SetPaused(false);
    // "before" reaches 0.4 + 0.2 = 0.6 s and ends; "during" is only at 0.2 s.
    mixer->Advance(0.2f);
    EXPECT_FALSE(mixer->IsPlaying(before));
    EXPECT_TRUE(mixer->IsPlaying(during));
    // "during" arrives at 0.2 + 0.3 = 0.5 s, so a voice is over on reaching its length, not only
    // after passing it.
    mixer->Advance(0.3f);
    EXPECT_FALSE(mixer->IsPlaying(during));
}

// The rest needs SDL's audio drivers chosen by environment; each test puts it back.
class IoAudioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        _had = old != nullptr;
        // Copied, because the pointer from getenv may not survive the setenv calls in the tests.
        if (old) _old = old;
    }
    void TearDown() override {
        // A variable that was unset is removed again rather than set to an empty string, which is
        // a different state for whoever reads it next.
        if (_had)
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool _had = false;
    std::string _old;
};

TEST_F(IoAudioDevice, FallsBackToSilentWhenNoDeviceOpens) {
    // Must come before CreateDevice, since SDL reads the variable when it opens its audio.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto mixer = Mixer::CreateDevice();
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->IsSilent());
    Mixer::Voice v = mixer->Play(Clip(0.1f));
    EXPECT_TRUE(mixer->IsPlaying(v));
    mixer->Advance(0.2f);
    EXPECT_FALSE(mixer->IsPlaying(v));
}

TEST_F(IoAudioDevice, DummyDevicePlaysStopsAndPauses) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = Mixer::CreateDevice();
    ASSERT_FALSE(mixer->IsSilent()) << "SDL's dummy audio driver should open";
    // The temporary mixer dies at the end of this statement while the first one lives on; the
    // checks below also show that the first still works afterwards.
    EXPECT_TRUE(Mixer::CreateDevice()->IsSilent()) << "a second device mixer must not reopen SDL_mixer";

    // Thirty seconds is far longer than the test needs, so these voices can't run out on the
    // device's real clock between two checks.
    auto longClip = Clip(30.f, "long");
    Mixer::Voice a = mixer->Play(longClip, 0.8f);
    EXPECT_TRUE(mixer->IsPlaying(a));
    mixer->SetPaused(true);
    Mixer::Voice b = mixer->Play(longClip);  // waits for the pause to end
    EXPECT_TRUE(mixer->IsPlaying(a));
    EXPECT_TRUE(mixer->IsPlaying(b));
    mixer->Stop(b);
    EXPECT_FALSE(mixer->IsPlaying(b));
    mixer->SetPaused(false);
    mixer->Stop(a);
    EXPECT_FALSE(mixer->IsPlaying(a));

    // A short clip really finishes on the dummy device's own clock.
    Mixer::Voice c = mixer->Play(Clip(0.05f, "short"));
    EXPECT_TRUE(mixer->IsPlaying(c));
    // Bounds the wait: if the voice never finishes, the test fails after ten seconds instead of
    // hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer->IsPlaying(c) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer->Advance(0.005f);
    }
    EXPECT_FALSE(mixer->IsPlaying(c));

    // More voices than the first 32 channels: the mixer grows.
    for (int i = 0; i < 40; ++i) mixer->Play(longClip);
    // Exactly 40 also means that a, b and c no longer count.
    EXPECT_EQ(mixer->PlayingCount(), 40);

    // A clip outlives its device: a new device mixer converts it again.
    mixer.reset();
    auto again = Mixer::CreateDevice();
    ASSERT_FALSE(again->IsSilent());
    EXPECT_TRUE(again->IsPlaying(again->Play(longClip)));
}
