// Audio.cpp — sound sources and the global pause over the runtime's mixer.
#include "core/Audio.h"

#include <algorithm>

#include "core/Runtime.h"

namespace Engine {

namespace {
Io::Mixer& MixerOf() {
    return Runtime::Current().Mixer();
}
}  // namespace

void AudioSource::Play() {
    Io::Mixer& m = MixerOf();
    if (_voice) m.Stop(_voice);
    _voice = _clip ? m.Play(_clip, _volume, _loop) : 0;
}

void AudioSource::Stop() {
    if (_voice) MixerOf().Stop(_voice);
    _voice = 0;
}

bool AudioSource::IsPlaying() const {
    return _voice && MixerOf().IsPlaying(_voice);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (clip) MixerOf().Play(clip, std::clamp(_volume * volumeScale, 0.f, 1.f), false);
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
