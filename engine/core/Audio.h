// Audio.h — sound sources on objects and the global audio pause.
//
// Contract:
//   - An AudioSource plays its clip through the running engine's mixer (a device in a window run,
//     the silent back end headless, which still reports a clip as playing for its length).
//   - A source stops when it is disabled, its object deactivated or destroyed.
//   - AudioListener::SetPause(true) holds every sound (they still count as playing) until false.
//   - Clips are shared; load them through Resources.
//   - One clip plays at most MaxVoicesPerClip times at once through sources (Play and PlayOneShot
//     together): starting one more stops that clip's oldest voice.
#pragma once

#include <memory>

#include "core/Component.h"
#include "io/Audio.h"

namespace Engine {

using AudioClip = Io::AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// Plays one clip at a time (and any number of one-shots).
class AudioSource : public Component {
public:
    // Simultaneous voices of one clip, over every source.
    static constexpr int MaxVoicesPerClip = 3;

    // The clip Play() plays.
    const AudioClipPtr& Clip() const { return _clip; }
    // Sets the clip (does not start it).
    void SetClip(AudioClipPtr clip) { _clip = std::move(clip); }
    // Starts the clip from the beginning (stops the previous playback of this source).
    void Play();
    // Stops this source's clip.
    void Stop();
    // True while the clip started by Play() is playing.
    bool IsPlaying() const;
    // Plays a clip over whatever plays, at volume × volumeScale; not stopped by Stop().
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    // Volume 0..1.
    float Volume() const { return _volume; }
    // Sets the volume 0..1 (also of the playing clip).
    void SetVolume(float volume);
    // Whether Play() loops.
    bool Loop() const { return _loop; }
    // Sets looping.
    void SetLoop(bool loop) { _loop = loop; }
    // Whether the clip starts when the source is enabled (false by default).
    bool PlayOnAwake() const { return _playOnAwake; }
    // Sets play-on-awake.
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioClipPtr _clip;
    Io::Mixer::Voice _voice = 0;
    float _volume = 1;
    bool _loop = false;
    bool _playOnAwake = false;
};

// The global audio controls.
class AudioListener {
public:
    // Pauses (true) or resumes (false) all audio.
    static void SetPause(bool paused);
    // True while all audio is paused.
    static bool Pause();
    // Master volume 0..1.
    static void SetVolume(float volume);
    // The master volume.
    static float Volume();
};

}  // namespace Engine
