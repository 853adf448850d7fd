// PrivacyPolicyBackButton.h — on the privacy page's back button: the button and the back key both
// play the click and return to the main menu "SelectGameMode".
//
// Contract: needs an AudioSource on the same object (the click: the registry's first clip when it has none)
// and a Button there (bound at creation; none: only the back key works).
#pragma once

#include "core/Engine.h"

class PrivacyPolicyBackButton : public Engine::Component {
public:
    void OnClickBackButton();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
