// PrivacyPolicyBackButton.h — leaves the offline privacy page: its back button (bind
// OnClickBackButton to it) or the device's back key (Escape) released in a frame goes back to
// the main menu "SelectGameMode", with the click sound of the audio source on the same object.
//
// Contract: a Button on the same object is bound at creation (none: only the back key works); an
// audio source without a clip gets the registry's first clip (the click) at Start.
#pragma once

#include "core/Engine.h"

class PrivacyPolicyBackButton : public Engine::Component {
public:
    // Plays the click and loads "SelectGameMode".
    void OnClickBackButton();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool _leaving = false;  // a second press in the same frame loads nothing more
};
