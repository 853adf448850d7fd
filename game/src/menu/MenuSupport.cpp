// MenuSupport.cpp — labels, the loading indicator and the settings' links of the menus.
#include "menu/MenuSupport.h"

#include <utility>

#include "BuildSettings.h"
#include "FindRequired.h"
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "io/Application.h"
#include "platform/Log.h"
#include "ui/Notice.h"
#include "ui/UI.h"

using namespace Engine;

UI::Text* FirstText(GameObject& o) {
    return o.GetComponentInChildren<UI::Text>(true);
}

UI::Image* NthImage(GameObject& o, size_t i) {
    auto images = o.GetComponentsInChildren<UI::Image>(true);
    return i < images.size() ? images[i] : nullptr;
}

GameObject* CanvasObjectOf(const Component* c) {
    if (!c) return nullptr;
    GameObject* found = nullptr;
    // The walk does not stop at the first canvas: each later match overwrites the earlier one, so
    // with nested canvases the outermost wins.
    for (const Transform* t = &c->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<UI::Canvas>()) found = &t->GetGameObject();
    return found;
}

void LabelWith(GameObject& o, std::string_view key) {
    if (UI::Text* t = FirstText(o)) t->SetText(GameText(key));
}

// A progress of 0.6 gives front 0.6 and back 0.4; 0.9 gives 1 and 0, not 0.9 and 0.1.
LoadFills LoadProgressFills(float progress) {
    if (progress >= 0.9f) return {1, 0};
    return {progress, 1 - progress};
}

void LoadIndicator::SetUp(std::string_view who, Color back, Color front) {
    GameObject* p = FindRequired(who, ObjectNames::Progress);
    // Leaves _progress and both fills unset; the other methods check them, so they do nothing and
    // Shown() stays false.
    if (!p) return;
    _progress = p;
    _back = NthImage(*p, 1);
    _front = NthImage(*p, 2);
    // Logged but not fatal: each fill is checked on its own, so one that was found still works.
    if (!_back || !_front) LogError(std::string(who) + ": \"Progress\" lacks its back and front fills");
    if (_back) _back->SetColor(back);
    if (_front) _front->SetColor(front);
    Hide();
}

void LoadIndicator::Show() {
    if (!_progress) return;
    _progress->SetActive(true);
    _progress->GetTransform().SetLocalPosition(Vec3(0, 0, 0));
    // Clears what an earlier load left in the fills: front 0, back 1.
    SetProgress(0);
}

void LoadIndicator::SetProgress(float progress) {
    const LoadFills f = LoadProgressFills(progress);
    if (_front) _front->SetFillAmount(f.front);
    if (_back) _back->SetFillAmount(f.back);
}

void LoadIndicator::Hide() {
    if (_progress) _progress->SetActive(false);
}

bool LoadIndicator::Shown() const {
    return _progress && _progress->ActiveSelf();
}

std::string_view ReviewUrl() {
    return BuildSettings::ReviewUrl;
}
std::string_view StoreUrl() {
    return BuildSettings::StoreUrl;
}
std::string_view PrivacyUrl() {
    return BuildSettings::PrivacyUrl;
}

namespace {
// Held at file scope, so the request outlives the menu scene that makes it just before loading the
// privacy page.
bool g_privacyPageNotice = false;
}  // namespace

void ShowLinkNotice(std::string_view url) {
    const std::string address(url);
    // Copied before the notice is shown, because the result picks the notice's text.
    const bool copied = Engine::Io::CopyToClipboard(address);
    Engine::UI::ShowNotice(GameText(copied ? "link_copied" : "link_not_copied"), LinkNoticeSeconds,
                           LinkNoticeBottom, address);
}

void ShowLinkNoticeOnPrivacyPage() {
    g_privacyPageNotice = true;
}

bool TakePrivacyPageNotice() {
    // Reads and clears in one step, so a second call returns false until the notice is requested
    // again.
    return std::exchange(g_privacyPageNotice, false);
}
