// MenuSceneParts.h — internal to game/scenes: the pieces the three menu builders share.
#pragma once

#include "core/Engine.h"
#include "ui/UI.h"

class ResumeOffer;

namespace MenuSceneParts {

// The registry (once per process), the camera, the background and the canvas with the loading
// indicator's maker (when the scene loads another in the background); returns the canvas's transform.
Engine::Transform& BeginMenuScene(bool loadIndicator = true);
// The click player "AudioSourceObject" with the registry's click sound.
Engine::AudioSource& AddClickSource();
// A wide button: face, icon at its left, label beside it that shrinks to fit.
Engine::UI::Button& MenuButton(Engine::GameObject& o, const char* face, const char* icon, float width,
                               float height, float labelSize = 54);
// A vertical scroll view under the header: viewport, "Content" (height set later) and a bar.
Engine::UI::ScrollView& AddVerticalScrollView(const char* name, Engine::Transform& canvas,
                                              float headerHeight);
// The width of the offer's two buttons and their labels' one size (tests measure the labels).
inline constexpr float ResumeButtonWidth = 410;
inline constexpr float ResumeLabelSize = 44;
// The continue / new game offer "PanelResume" (aside until shown), over everything built before;
// its box is centred boxY canvas units from the canvas centre.
ResumeOffer& AddResumeOffer(Engine::Transform& canvas, float boxY = 0);

}  // namespace MenuSceneParts
