// MenuSupport.h — small pieces the menu components share: labels set from text keys, the
// loading indicator's fills and the settings' links. Texts come from GameCore::GameText and
// scene objects from FindRequired (FindRequired.h), the lookups play uses too.
//
// Contract:
//   - LoadProgressFills is the one rule of the indicator: front = progress, back = 1 − progress,
//     full and empty from 0.9 on (a background load waits at 0.9 for its switch).
#pragma once

#include <string>
#include <string_view>

#include "FindRequired.h"
#include "GameCore/Core.h"
#include "core/Engine.h"

using GameCore::GameText;

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

// The first text under o (o included), inactive ones too; nullptr when none.
Engine::UI::Text* FirstText(Engine::GameObject& o);
// The i-th image under o (o included, hierarchy order), inactive ones too; nullptr when fewer.
Engine::UI::Image* NthImage(Engine::GameObject& o, size_t i);
// The object of the root canvas c lies under (nullptr when c is null or under no canvas): a scene's
// own canvas even while another scene's "Canvas" is still loaded beside it.
Engine::GameObject* CanvasObjectOf(const Engine::Component* c);
// Sets the first text under o to the text of key (nothing when o has no text).
void LabelWith(Engine::GameObject& o, std::string_view key);

// Fill amounts of the loading indicator for a load progress.
struct LoadFills {
    float front, back;
};
LoadFills LoadProgressFills(float progress);

// The scene-load indicator "Progress" of a menu scene: found and coloured once, shown while a
// background load runs.
class LoadIndicator {
public:
    // Finds "Progress", colours its back (second image) and front (third image) fills, hides it.
    void SetUp(std::string_view who, Engine::Color back, Engine::Color front);
    // Shows it at the canvas centre.
    void Show();
    // Sets the fills for a load progress.
    void SetProgress(float progress);
    // Hides it.
    void Hide();
    // True while shown.
    bool Shown() const;

private:
    Engine::Ref<Engine::GameObject> _progress;
    Engine::Ref<Engine::UI::Image> _back, _front;
};

// The indicator colours of the main menu and the stage select (components out of 255).
inline constexpr Engine::Color MenuProgressBack{56 / 255.f, 84 / 255.f, 124 / 255.f, 1};
inline constexpr Engine::Color MenuProgressFront{133 / 255.f, 227 / 255.f, 227 / 255.f, 1};

// The addresses of the build settings.
std::string_view ReviewUrl();
std::string_view StoreUrl();
std::string_view PrivacyUrl();

// Where no browser opens a link (xdg-open missing, or giving up), the player is not left with a
// button that does nothing: a notice shows the address, and the address goes on the clipboard.
// Its lower edge this many canvas units above the bottom: its two lines clear the menu's lowest
// button (Options).
inline constexpr float LinkNoticeBottom = 60;
// A link notice stays long enough to read an address off it.
inline constexpr float LinkNoticeSeconds = 6;
// Copies url to the clipboard and shows the notice: "link_copied" (or "link_not_copied" when the
// clipboard refused it) with the address on its own line below.
void ShowLinkNotice(std::string_view url);
// The privacy page shows the link notice once when it opens after this was called (the web page
// could not be opened, so the offline one stands in for it).
void ShowLinkNoticeOnPrivacyPage();
// True once after ShowLinkNoticeOnPrivacyPage (the page asks when it is built).
bool TakePrivacyPageNotice();
