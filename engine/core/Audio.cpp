// Audio.cpp — sound sources and the global pause over the runtime's mixer.
#include "core/Audio.h"

#include <algorithm>
#include <vector>

#include "core/Runtime.h"

namespace Engine {

namespace {
Io::Mixer& MixerOf() {
    return Runtime::Current().Mixer();
}

// The voices started through sources, by clip, so that one clip never plays more than
// MaxVoicesPerClip times at once: a burst of the same effect would otherwise stack into noise.
struct ClipVoice {
    const Io::AudioClip* clip;
    Io::Mixer::Voice voice;
};
struct VoiceTable {
    const Io::Mixer* mixer = nullptr;
    std::vector<ClipVoice> voices;  // oldest first
};
VoiceTable& Voices() {
    static VoiceTable table;
    return table;
}

Io::Mixer::Voice PlayCapped(Io::Mixer& m, const AudioClipPtr& clip, float volume, bool loop) {
    VoiceTable& t = Voices();
    if (t.mixer != &m) {  // handles of another mixer mean nothing here
        t.mixer = &m;
        t.voices.clear();
    }
    std::erase_if(t.voices, [&m](const ClipVoice& v) { return !m.IsPlaying(v.voice); });
    int same = 0;
    for (const ClipVoice& v : t.voices) same += v.clip == clip.get() ? 1 : 0;
    if (same >= AudioSource::MaxVoicesPerClip) {
        auto oldest = std::find_if(t.voices.begin(), t.voices.end(),
                                   [&clip](const ClipVoice& v) { return v.clip == clip.get(); });
        m.Stop(oldest->voice);
        t.voices.erase(oldest);
    }
    Io::Mixer::Voice voice = m.Play(clip, volume, loop);
    if (voice) t.voices.push_back({clip.get(), voice});
    return voice;
}
}  // namespace

void AudioSource::Play() {
    Io::Mixer& m = MixerOf();
    if (_voice) m.Stop(_voice);
    _voice = _clip ? PlayCapped(m, _clip, _volume, _loop) : 0;
}

void AudioSource::Stop() {
    if (_voice) MixerOf().Stop(_voice);
    _voice = 0;
}

bool AudioSource::IsPlaying() const {
    return _voice && MixerOf().IsPlaying(_voice);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (clip) PlayCapped(MixerOf(), clip, std::clamp(_volume * volumeScale, 0.f, 1.f), false);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.f, 1.f);
    if (_voice) MixerOf().SetVolume(_voice, _volume);
}

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioListener::SetPause(bool paused) {
    MixerOf().SetPaused(paused);
}
bool AudioListener::Pause() {
    return MixerOf().Paused();
}
void AudioListener::SetVolume(float volume) {
    MixerOf().SetMasterVolume(volume);
}
float AudioListener::Volume() {
    return MixerOf().MasterVolume();
}

}  // namespace Engine
