// PrivacyPolicyBackButton.cpp — back to the main menu from the privacy page (see the header).
#include "present/PrivacyPolicyBackButton.h"

using namespace Engine;

void PrivacyPolicyBackButton::Update() {
    if (Input::BackKeyReleased()) OnClickBackButton();
}

void PrivacyPolicyBackButton::OnClickBackButton() {
    if (_leaving) return;
    _leaving = true;
    if (auto* click = GetComponent<AudioSource>()) click->Play();
    SceneManager::LoadScene("SelectGameMode");
}
