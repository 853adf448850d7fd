// PrivacyPolicyBackButton.cpp — back to the main menu from the privacy page (see the header).
#include "menu/PrivacyPolicyBackButton.h"

#include "SceneNames.h"
#include "board/GameResource.h"
#include "ui/UI.h"

using namespace Engine;

void PrivacyPolicyBackButton::Awake() {
    UI::BindClick(GetComponent<UI::Button>(), *this, &PrivacyPolicyBackButton::OnClickBackButton);
}

void PrivacyPolicyBackButton::Start() {
    auto* a = GetComponent<AudioSource>();
    GameResource* res = GameResource::instance.Get();
    // A clip already set on the source is kept. The emptiness check must come before index 0 is
    // read.
    if (a && !a->Clip() && res && !res->AudioClips().empty()) a->SetClip(res->AudioClips()[0]);
}

void PrivacyPolicyBackButton::Update() {
    if (Input::BackKeyReleased()) OnClickBackButton();
}

void PrivacyPolicyBackButton::OnClickBackButton() {
    // The button and the back key both end here. The flag is never cleared, so one instance plays
    // the click and starts the load only once.
    if (_leaving) return;
    _leaving = true;
    if (auto* click = GetComponent<AudioSource>()) click->Play();
    SceneManager::LoadScene(SceneNames::SelectGameMode);
}
