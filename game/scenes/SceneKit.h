// SceneKit.h — the helpers every scene builder uses to put its UI together: layout rectangles,
// images, labels, buttons with an icon and a label, dimmed panels with a box, one-shot fade-zoom
// animations, audio sources, the radial loading indicator and the menus' shared pieces.
//
// Contract:
//   - Call them only while a scene is being built or running (they create objects in it).
//   - Positions and sizes are canvas units (1080 × 1920 reference, see ui/Canvas.h); UiAt pins an
//     object to one anchor point, UiStretch covers the parent.
//   - AddButton's label is the button's first text and its icon the second image under it (the
//     first is the button's own face): components rely on that order.
//   - Sprites named here come from the "Scene" atlas (SceneSprite) unless a full name is given.
#pragma once

#include <string>
#include <string_view>

#include "core/Engine.h"
#include "ui/UI.h"

namespace SceneKit {

// Colours shared by the scenes.
inline constexpr Engine::Color Navy{0.055f, 0.071f, 0.157f, 1};  // camera clear and HUD background
inline constexpr Engine::Color BoardNavy{0.082f, 0.106f, 0.227f, 1};
inline constexpr Engine::Color Gold{1.f, 0.784f, 0.271f, 1};
inline constexpr Engine::Color Dim{0, 0, 0, 0.62f};
inline constexpr Engine::Color PanelText{0.93f, 0.95f, 1.f, 1};

// A sprite of the "Scene" atlas by name.
Engine::SpritePtr SceneSprite(std::string_view name);

// A UI object under parent with its layout rectangle.
Engine::GameObject& UiObject(const char* name, Engine::Transform& parent, Engine::Vec2 anchorMin,
                             Engine::Vec2 anchorMax, Engine::Vec2 pivot, Engine::Vec2 pos, Engine::Vec2 size);
// A UI object pinned to one anchor point.
Engine::GameObject& UiAt(const char* name, Engine::Transform& parent, Engine::Vec2 anchor, Engine::Vec2 pos,
                         Engine::Vec2 size, Engine::Vec2 pivot = {0.5f, 0.5f});
// A UI object stretched over its parent.
Engine::GameObject& UiStretch(const char* name, Engine::Transform& parent);

// An image on o.
Engine::UI::Image& AddImage(Engine::GameObject& o, Engine::SpritePtr sprite,
                            Engine::Color color = {1, 1, 1, 1},
                            Engine::UI::Image::Type type = Engine::UI::Image::Type::Simple);
// A label on o that takes no touches.
Engine::UI::Text& AddText(Engine::GameObject& o, std::string text, float size, Engine::Color color,
                          Engine::UI::TextAnchor align = Engine::UI::TextAnchor::MiddleCenter);
// A button: background image (9-sliced), optional icon, optional label (its first text). A label
// beside an icon keeps clear of it; long translations shrink to fit.
Engine::UI::Button& AddButton(Engine::GameObject& o, std::string_view background, std::string_view icon,
                              float iconSize, const char* label = nullptr, float labelSize = 44);

// A one-shot animation state: scale and alpha keys, and the owner's destruction at the end.
Engine::AnimState FadeZoom(const char* name, float length, float fromScale, float toScale, bool destroyAtEnd,
                           Engine::GameObject& owner);
// A looping gentle pulse of the object's scale (the next stage to play).
Engine::AnimState Pulse(const char* name, float length, float amount);

// A panel covering the canvas, dimming what is below and blocking touches to it.
Engine::GameObject& PanelRoot(const char* name, Engine::Transform& canvas);
// A framed box inside a panel.
Engine::GameObject& PanelBox(const char* name, Engine::Transform& parent, Engine::Vec2 pos,
                             Engine::Vec2 size);

// A root object with an audio source.
Engine::AudioSource& AddAudio(const char* name, Engine::AudioClipPtr clip);

// The main camera of a menu scene (orthographic, half-height 5, navy background).
void AddMenuCamera();
// The radial loading indicator: a frame with, as its second and third images, the back fill and
// the front fill (radial, from the top). 100 × 100 canvas units.
Engine::Template MakeRadialProgressTemplate();
// The painted background of a menu screen, stretched over the canvas.
void AddMenuBackground(Engine::Transform& canvas);
// A header bar across the top of a menu screen (opaque: content scrolling below stays hidden)
// with a title label and, when backName is given, a back button at its left.
struct Header {
    Engine::Ref<Engine::UI::Text> title;
    Engine::Ref<Engine::UI::Button> back;
};
Header AddHeader(Engine::Transform& canvas, float height, const char* backName);

}  // namespace SceneKit
