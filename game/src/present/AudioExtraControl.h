// AudioExtraControl.h — a one-shot sound player: an object cloned with an AudioSource and this
// component plays one clip and removes itself once silent.
//
// Contract:
//   - Call PlaySound in the frame that clones the player, before the next fixed step: at every
//     fixed step a silent player destroys its object (so one cloned without PlaySound is gone at
//     the next step).
//   - At most MaxVoicesPerClip players sound the same clip at once; a further PlaySound of that
//     clip is dropped (the player then removes itself), so a burst of pickups never stacks into
//     noise.
//   - Main thread only.
#pragma once

#include <vector>

#include "core/Engine.h"

class AudioExtraControl : public Engine::Component {
public:
    // The engine caps every source at the same number; here a player over it never starts.
    static constexpr int MaxVoicesPerClip = Engine::AudioSource::MaxVoicesPerClip;

    // Plays clip on the object's audio source (dropped past the voice cap or without a source).
    void PlaySound(const Engine::AudioClipPtr& clip);
    // Players sounding this clip now.
    static int VoicesOf(const Engine::AudioClip* clip);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Live players, for the voice cap (main thread only; each leaves it when destroyed).
    static std::vector<AudioExtraControl*> _players;

    Engine::AudioSource* _audioSource = nullptr;  // own sibling
};
