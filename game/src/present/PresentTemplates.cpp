// PresentTemplates.cpp — the presentation helpers' templates (see the header).
#include "present/PresentTemplates.h"

#include "present/AudioExtraControl.h"
#include "ui/UI.h"

using namespace Engine;

namespace {
constexpr float RadialSize = 120;

UI::Image& AddLayer(GameObject& parent, const char* name, const char* sprite) {
    GameObject& o = CreateObject(name, &parent.GetTransform());
    o.AddComponent<UI::RectTransform>().SetLayout(
        UI::RectLayout{{0.5f, 0.5f}, {0.5f, 0.5f}, {RadialSize, RadialSize}, {0.5f, 0.5f}}, {0, 0});
    auto& img = o.AddComponent<UI::Image>();
    img.SetSprite(Resources::Load<Sprite>(std::string("Scene/") + sprite));
    img.SetRaycastTarget(false);
    return img;
}
}  // namespace

Template MakeRadialProgressTemplate() {
    return {"RadialProgress", [](GameObject& o) {
                o.AddComponent<UI::RectTransform>().SetLayout(
                    UI::RectLayout{{0.5f, 0.5f}, {0.5f, 0.5f}, {RadialSize, RadialSize}, {0.5f, 0.5f}},
                    {0, 0});
                AddLayer(o, "Back", "RadialBack");
                UI::Image& fill = AddLayer(o, "Fill", "RadialFill");
                fill.SetType(UI::Image::Type::Filled);
                fill.SetFillMethod(UI::Image::FillMethod::Radial360);
                fill.SetFillAmount(0);
                AddLayer(o, "Frame", "RadialFrame");
            }};
}

Template MakeAudioExtraTemplate() {
    return {"AudioExtra", [](GameObject& o) {
                o.AddComponent<AudioSource>();
                o.AddComponent<AudioExtraControl>();
            }};
}
