// Audio.h — sound clips and the mixer that plays them: SDL2_mixer on a real device, or a silent
// back end (headless, CI) that keeps time so that "is it still playing?" has the same answers.
//
// Contract:
//   - Clips are 16-bit PCM WAV files (the build makes them at 44.1 kHz), or Ogg Vorbis files (the
//     browser build recodes them to download less), decoded to 16-bit samples. LoadClip() needs no
//     audio device, so resources load the same way headless. A clip is shared (std::shared_ptr); a voice
//     keeps its clip alive while it plays.
//   - One device Mixer at a time (SDL_mixer is global): CreateDevice() while a device mixer exists
//     gives a silent one (and logs it). Destroying a mixer stops its voices; clips may outlive it.
//   - A Voice is a handle to one playback; 0 is never a valid voice. Stale handles are harmless:
//     IsPlaying() says false, Stop()/SetVolume() do nothing.
//   - SetPaused(true) holds every voice where it is (they still report IsPlaying() true) and voices
//     started while paused wait silently until SetPaused(false).
//   - Advance(unscaled frame seconds) is called once per frame by the host. The silent back end's
//     clock moves only there; the device back end plays in real time and uses it to tidy up.
//   - Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Io {

// One decoded sound: its name (the file's stem) and its samples as loaded from the file.
class AudioClip {
public:
    // The clip's name: the file name without folder and extension ("00_click").
    const std::string& Name() const { return _name; }
    // Length in seconds.
    float Length() const { return _length; }
    // Sample rate in Hz, as stored in the file.
    int Frequency() const { return _frequency; }
    // Channel count (1 mono, 2 stereo).
    int Channels() const { return _channels; }
    // SDL sample format (AUDIO_S16LSB for the game's clips).
    uint16_t Format() const { return _format; }
    // The raw samples in the file's format.
    const std::vector<uint8_t>& Samples() const { return _samples; }

    // Builds a clip from raw samples (used by LoadClip and by tests that synthesise sound).
    AudioClip(std::string name, int frequency, int channels, uint16_t sdlFormat,
              std::vector<uint8_t> samples);
    ~AudioClip();
    // Clips are shared, never copied.
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    friend class DeviceMixer;  // keeps the clip converted for the open device in _cache
    struct DeviceCache;

    std::string _name;
    int _frequency, _channels;
    uint16_t _format;
    std::vector<uint8_t> _samples;
    float _length;
    mutable std::unique_ptr<DeviceCache> _cache;
};

// Loads a WAV file, or an Ogg Vorbis one (by its .ogg extension). Throws std::runtime_error naming
// the file when it is missing or not of its kind.
std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file);

// Plays clips; see the contract above.
class Mixer {
public:
    // A handle to one playback; 0 is never valid.
    using Voice = uint32_t;

    // Opens the default audio device through SDL2_mixer (44.1 kHz, 16-bit stereo, 1024-sample
    // buffer, 32 channels). Falls back to the silent mixer, saying so once on stderr, when no device
    // can be opened.
    static std::unique_ptr<Mixer> CreateDevice();
    // A mixer without a device: a voice plays for its clip's length of Advance()d time.
    static std::unique_ptr<Mixer> CreateSilent();
    virtual ~Mixer() = default;

    // Starts a playback (volume 0..1, clamped); loop repeats until Stop(). Returns 0 for a null clip.
    virtual Voice Play(const std::shared_ptr<AudioClip>& clip, float volume = 1, bool loop = false) = 0;
    // Stops a playback at once.
    virtual void Stop(Voice voice) = 0;
    // True from Play() until the clip has played to its end (never for a looping voice) or Stop().
    virtual bool IsPlaying(Voice voice) const = 0;
    // Changes a playing voice's volume (0..1, clamped).
    virtual void SetVolume(Voice voice, float volume) = 0;
    // Volume applied on top of every voice (0..1, clamped); 1 at start.
    virtual void SetMasterVolume(float volume) = 0;
    // The master volume.
    virtual float MasterVolume() const = 0;
    // Global pause of all audio (held voices keep reporting IsPlaying()).
    virtual void SetPaused(bool paused) = 0;
    // True while globally paused.
    virtual bool Paused() const = 0;
    // Called once per frame with the unscaled frame time in seconds.
    virtual void Advance(float seconds) = 0;
    // True for the silent back end (also after a fallback from CreateDevice()).
    virtual bool IsSilent() const = 0;
    // Number of voices currently playing (paused ones included).
    virtual int PlayingCount() const = 0;
};

}  // namespace Engine::Io
