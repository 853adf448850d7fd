// Audio.cpp — clips, the silent mixer and the SDL2_mixer device mixer.
//
// Sections: clips · silent mixer · device mixer · factories.
#include "io/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "platform/Log.h"

namespace Engine::Io {

namespace {

void Log(const std::string& message) {
    Engine::LogWarning("audio: " + message);
}

// The ALSA library prints its own diagnostics straight to stderr while SDL probes for a device
// (eight lines on a machine without a sound card), ahead of our one line that says what happened.
// SDL loads the library at run time, so install a silent error handler on that same library
// before the probe; the failure itself still reaches us through SDL_GetError().
void IgnoreAlsaDiagnostic(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaDiagnostics() {
#ifdef __EMSCRIPTEN__
    return;  // a page has no ALSA (and no loading of libraries at run time)
#endif
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA at all: nothing to silence (the handle stays open on purpose)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&IgnoreAlsaDiagnostic);
}

float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

int ToMixVolume(float v) {
    return int(std::lround(Clamp01(v) * MIX_MAX_VOLUME));
}

}  // namespace

// ---- clips

// The clip in the open device's format, wrapped as a Mix_Chunk over our own buffer.
struct AudioClip::DeviceCache {
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    std::vector<uint8_t> samples;
    Mix_Chunk* chunk = nullptr;  // abuf points into samples; Mix_FreeChunk leaves the buffer alone
    ~DeviceCache() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

AudioClip::AudioClip(std::string name, int frequency, int channels, uint16_t sdlFormat,
                     std::vector<uint8_t> samples)
    : _name(std::move(name)),
      _frequency(frequency),
      _channels(channels),
      _format(sdlFormat),
      _samples(std::move(samples)) {
    int bytesPerFrame = int(SDL_AUDIO_BITSIZE(_format) / 8) * _channels;
    if (_frequency <= 0 || bytesPerFrame <= 0)
        throw std::invalid_argument("AudioClip \"" + _name + "\": bad sample format");
    _length = float(double(_samples.size() / size_t(bytesPerFrame)) / double(_frequency));
}

AudioClip::~AudioClip() = default;

namespace {

// Decodes a whole Ogg Vorbis file to interleaved signed 16-bit native-endian samples.
std::shared_ptr<AudioClip> LoadOggClip(const std::filesystem::path& ogg) {
    OggVorbis_File vf;
    if (ov_fopen(ogg.string().c_str(), &vf) != 0)
        throw std::runtime_error(ogg.string() + ": not a readable Ogg Vorbis file");
    const vorbis_info* info = ov_info(&vf, -1);
    const int rate = info ? int(info->rate) : 0, channels = info ? info->channels : 0;
    std::vector<uint8_t> samples;
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long n =
            ov_read(&vf, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&vf);
            throw std::runtime_error(ogg.string() + ": damaged Ogg Vorbis data");
        }
        samples.insert(samples.end(), buffer, buffer + n);
    }
    ov_clear(&vf);
    return std::make_shared<AudioClip>(ogg.stem().string(), rate, channels, uint16_t(AUDIO_S16SYS),
                                       std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& wav) {
    if (wav.extension() == ".ogg") return LoadOggClip(wav);
    SDL_RWops* rw = SDL_RWFromFile(wav.string().c_str(), "rb");
    if (!rw) throw std::runtime_error(wav.string() + ": cannot open sound file (" + SDL_GetError() + ")");
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length))
        throw std::runtime_error(wav.string() + ": not a readable WAV file (" + SDL_GetError() + ")");
    std::vector<uint8_t> samples(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return std::make_shared<AudioClip>(wav.stem().string(), format.freq, int(format.channels), format.format,
                                       std::move(samples));
}

// ---- silent mixer

namespace {

class SilentMixer final : public Mixer {
public:
    Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override {
        if (!clip) return 0;
        Voice v = NextVoice();
        if (loop || clip->Length() > 0) _voices[v] = {clip, Clamp01(volume), loop, 0.f};
        return v;
    }
    void Stop(Voice v) override { _voices.erase(v); }
    bool IsPlaying(Voice v) const override { return _voices.count(v) != 0; }
    void SetVolume(Voice v, float volume) override {
        if (auto it = _voices.find(v); it != _voices.end()) it->second.volume = Clamp01(volume);
    }
    void SetMasterVolume(float volume) override { _master = Clamp01(volume); }
    float MasterVolume() const override { return _master; }
    void SetPaused(bool paused) override { _paused = paused; }
    bool Paused() const override { return _paused; }
    void Advance(float seconds) override {
        if (_paused || !(seconds > 0)) return;
        for (auto it = _voices.begin(); it != _voices.end();) {
            Playback& voice = it->second;
            voice.elapsed += seconds;
            if (!voice.loop && voice.elapsed >= voice.clip->Length())
                it = _voices.erase(it);
            else
                ++it;
        }
    }
    bool IsSilent() const override { return true; }
    int PlayingCount() const override { return int(_voices.size()); }

private:
    struct Playback {
        std::shared_ptr<AudioClip> clip;
        float volume;
        bool loop;
        float elapsed;
    };
    Voice NextVoice() {
        if (++_next == 0) ++_next;
        return _next;
    }
    std::map<Voice, Playback> _voices;  // only voices still playing
    Voice _next = 0;
    float _master = 1;
    bool _paused = false;
};

bool g_deviceOpen = false;  // SDL_mixer is process-global: one device mixer at a time

}  // namespace

// ---- device mixer

class DeviceMixer final : public Mixer {
public:
    static constexpr int FirstChannels = 32, MaxChannels = 256;

    // Opens the device; returns nullptr (with the reason in *why) when it cannot.
    static std::unique_ptr<DeviceMixer> Open(std::string* why) {
        if (g_deviceOpen) {
            *why = "a device mixer is already open";
            return nullptr;
        }
        QuietAlsaDiagnostics();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *why = std::string("SDL audio: ") + SDL_GetError();
            return nullptr;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            *why = std::string("Mix_OpenAudio: ") + Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        std::unique_ptr<DeviceMixer> m(new DeviceMixer());
        Mix_QuerySpec(&m->_frequency, &m->_format, &m->_channels);
        m->_channelVoice.assign(size_t(Mix_AllocateChannels(FirstChannels)), 0);
        g_deviceOpen = true;
        return m;
    }

    ~DeviceMixer() override {
        Mix_HaltChannel(-1);
        _voices.clear();
        // Free every chunk while SDL_mixer is still open; clips that live on reconvert if a device
        // mixer is opened again.
        for (auto& weak : _cached)
            if (auto clip = weak.lock()) clip->_cache.reset();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen = false;
    }

    Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override {
        if (!clip) return 0;
        Voice v = NextVoice();
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return v;  // empty or unconvertible clip: a voice that is over at once
        _voices[v] = {clip, chunk, Clamp01(volume), loop, -1};
        if (!_paused) Start(v, _voices[v]);
        return v;
    }

    void Stop(Voice v) override {
        auto it = _voices.find(v);
        if (it == _voices.end()) return;
        int ch = it->second.channel;
        if (ch >= 0 && _channelVoice[size_t(ch)] == v) {
            Mix_HaltChannel(ch);
            _channelVoice[size_t(ch)] = 0;
        }
        _voices.erase(it);
    }

    bool IsPlaying(Voice v) const override {
        auto it = _voices.find(v);
        if (it == _voices.end()) return false;
        int ch = it->second.channel;
        if (ch == -1) return true;  // waiting for the global pause to end
        if (ch < 0) return false;   // could not be started
        return _channelVoice[size_t(ch)] == v && Mix_Playing(ch) != 0;
    }

    void SetVolume(Voice v, float volume) override {
        auto it = _voices.find(v);
        if (it == _voices.end()) return;
        it->second.volume = Clamp01(volume);
        if (it->second.channel >= 0) Mix_Volume(it->second.channel, ToMixVolume(it->second.volume));
    }

    void SetMasterVolume(float volume) override {
        _master = Clamp01(volume);
        Mix_MasterVolume(ToMixVolume(_master));
    }
    float MasterVolume() const override { return _master; }

    void SetPaused(bool paused) override {
        if (paused == _paused) return;
        _paused = paused;
        if (paused) {
            Mix_Pause(-1);
            return;
        }
        Mix_Resume(-1);
        for (auto& [v, p] : _voices)  // voices started during the pause begin now, oldest first
            if (p.channel < 0) Start(v, p);
    }

    bool Paused() const override { return _paused; }

    void Advance(float) override {
        // Forget voices that have finished so the table stays small.
        std::erase_if(_voices, [&](auto& entry) { return !IsPlaying(entry.first); });
    }

    bool IsSilent() const override { return false; }

    int PlayingCount() const override {
        int n = 0;
        for (auto& entry : _voices) n += IsPlaying(entry.first) ? 1 : 0;
        return n;
    }

private:
    struct Playback {
        std::shared_ptr<AudioClip> clip;  // keeps the chunk's buffer alive while it plays
        Mix_Chunk* chunk;
        float volume;
        bool loop;
        int channel;  // -1 until started
    };

    DeviceMixer() = default;

    Voice NextVoice() {
        if (++_next == 0) ++_next;
        return _next;
    }

    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& shared) {
        const AudioClip& clip = *shared;
        AudioClip::DeviceCache* c = clip._cache.get();
        if (c && c->frequency == _frequency && c->format == _format && c->channels == _channels)
            return c->chunk;
        auto cache = std::make_unique<AudioClip::DeviceCache>();
        cache->frequency = _frequency;
        cache->format = _format;
        cache->channels = _channels;
        SDL_AudioCVT cvt;
        int rc = SDL_BuildAudioCVT(&cvt, clip.Format(), Uint8(clip.Channels()), clip.Frequency(), _format,
                                   Uint8(_channels), _frequency);
        if (rc < 0) {
            Log(clip.Name() + ": cannot convert for the audio device (" + SDL_GetError() + ")");
            return nullptr;
        }
        const auto& src = clip.Samples();
        if (rc == 0) {
            cache->samples = src;
        } else {
            cvt.len = int(src.size());
            cache->samples.assign(size_t(cvt.len) * size_t(cvt.len_mult), 0);
            std::copy(src.begin(), src.end(), cache->samples.begin());
            cvt.buf = cache->samples.data();
            if (SDL_ConvertAudio(&cvt) != 0) {
                Log(clip.Name() + ": audio conversion failed (" + SDL_GetError() + ")");
                return nullptr;
            }
            cache->samples.resize(size_t(cvt.len_cvt));
        }
        if (cache->samples.empty()) return nullptr;
        cache->chunk = Mix_QuickLoad_RAW(cache->samples.data(), Uint32(cache->samples.size()));
        if (!cache->chunk) {
            Log(clip.Name() + ": " + Mix_GetError());
            return nullptr;
        }
        Mix_Chunk* chunk = cache->chunk;
        clip._cache = std::move(cache);
        std::erase_if(_cached, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
        _cached.push_back(shared);
        return chunk;
    }

    int FreeChannel() {
        for (size_t ch = 0; ch < _channelVoice.size(); ++ch)
            if (!Mix_Playing(int(ch))) return int(ch);
        if (int(_channelVoice.size()) >= MaxChannels) return -1;
        int n = Mix_AllocateChannels(int(_channelVoice.size()) + 16);
        int first = int(_channelVoice.size());
        _channelVoice.resize(size_t(n), 0);
        return n > first ? first : -1;
    }

    void Start(Voice v, Playback& p) {
        int ch = FreeChannel();
        if (ch < 0) {
            if (!_warnedFull) Log("every mixer channel is busy; a sound was dropped");
            _warnedFull = true;
            p.channel = -2;  // never plays; IsPlaying says false
            return;
        }
        // The channel is idle, so its volume can be set before it starts: no loud first samples.
        Mix_Volume(ch, ToMixVolume(p.volume));
        if (Mix_PlayChannel(ch, p.chunk, p.loop ? -1 : 0) < 0) {
            Log(p.clip->Name() + ": " + Mix_GetError());
            p.channel = -2;
            return;
        }
        p.channel = ch;
        _channelVoice[size_t(ch)] = v;
    }

    int _frequency = 0, _channels = 0;
    Uint16 _format = 0;
    std::map<Voice, Playback> _voices;
    std::vector<Voice> _channelVoice;               // which voice last started on each channel
    std::vector<std::weak_ptr<AudioClip>> _cached;  // clips holding a chunk of this device
    Voice _next = 0;
    float _master = 1;
    bool _paused = false;
    bool _warnedFull = false;
};

// ---- factories

std::unique_ptr<Mixer> Mixer::CreateSilent() {
    return std::make_unique<SilentMixer>();
}

std::unique_ptr<Mixer> Mixer::CreateDevice() {
    std::string why;
    if (auto m = DeviceMixer::Open(&why)) return m;
    static bool told = false;
    if (!told) Log("no audio device (" + why + "); playing silently");
    told = true;
    return CreateSilent();
}

}  // namespace Engine::Io
