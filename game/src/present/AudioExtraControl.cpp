// AudioExtraControl.cpp — one-shot sound players and their voice cap (see the header).
#include "present/AudioExtraControl.h"

#include "platform/Log.h"

#include <algorithm>
#include <vector>

using namespace Engine;

// Tracks the live one-shot players so that the voice cap can be checked across objects: Awake adds
// a player to the shared _players list, PlaySound counts through it before starting a clip, and
// OnDestroy takes the player out.
std::vector<AudioExtraControl*> AudioExtraControl::_players;

void AudioExtraControl::Awake() {
    _audioSource = GetComponent<AudioSource>();
    if (!_audioSource) LogWarning("AudioExtraControl on \"" + GetGameObject().Name() + "\": no audio source");
    _players.push_back(this);
}

int AudioExtraControl::VoicesOf(const AudioClip* clip) {
    if (!clip) return 0;
    int n = 0;
    // The list holds raw pointers, so a destroyed player left in it would be read here after its
    // end; the erase in OnDestroy prevents that.
    for (AudioExtraControl* p : _players)
        if (p->_audioSource && p->_audioSource->Clip().get() == clip && p->_audioSource->IsPlaying()) ++n;
    return n;
}

void AudioExtraControl::PlaySound(const AudioClipPtr& clip) {
    if (!_audioSource || !clip) return;
    if (VoicesOf(clip.get()) >= MaxVoicesPerClip) return;
    _audioSource->SetClip(clip);
    _audioSource->Play();
}

void AudioExtraControl::FixedUpdate() {
    if (!_audioSource || !_audioSource->IsPlaying()) Destroy(&GetGameObject());
}

void AudioExtraControl::OnDestroy() {
    auto& players = _players;
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}
