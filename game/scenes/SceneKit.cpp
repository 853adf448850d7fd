// SceneKit.cpp — the shared UI-building helpers of the scene builders.
#include "scenes/SceneKit.h"

#include "present/AnimationDestroy.h"

#include "SceneNames.h"

using namespace Engine;

namespace SceneKit {

// Adds the atlas prefix, so "Panel" loads "Scene/Panel"; sprites outside the atlas need
// Resources::Load directly.
SpritePtr SceneSprite(std::string_view name) {
    return Resources::Load<Sprite>("Scene/" + std::string(name));
}

// The other layout helpers end up here. The size is added to the span between the anchors: with
// equal anchors it is the object's own size, with anchors apart a negative value insets it from
// the parent.
GameObject& UiObject(const char* name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                     Vec2 pos, Vec2 size) {
    GameObject& o = CreateObject(name, &parent);
    auto& rt = o.AddComponent<UI::RectTransform>();
    // RectLayout takes the size before the pivot, unlike this function's parameters; both are
    // Vec2, so a swap would still compile.
    rt.SetLayout(UI::RectLayout{anchorMin, anchorMax, size, pivot}, pos);
    return o;
}

GameObject& UiAt(const char* name, Transform& parent, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
    return UiObject(name, parent, anchor, anchor, pivot, pos, size);
}

GameObject& UiStretch(const char* name, Transform& parent) {
    return UiObject(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// A null sprite is how callers ask for a plain rectangle of the given colour, as the panels' dim
// cover and the header bar do.
UI::Image& AddImage(GameObject& o, SpritePtr sprite, Color color, UI::Image::Type type) {
    auto& img = o.AddComponent<UI::Image>();
    img.SetSprite(std::move(sprite));
    img.SetColor(color);
    img.SetType(type);
    return img;
}

UI::Text& AddText(GameObject& o, std::string text, float size, Color color, UI::TextAnchor align) {
    auto& t = o.AddComponent<UI::Text>();
    t.SetText(std::move(text));
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(align);
    t.SetRaycastTarget(false);
    return t;
}

// A null label and an empty one differ: null makes no text object and centres the icon, while ""
// still creates the "Label" child for a text set later.
UI::Button& AddButton(GameObject& o, std::string_view background, std::string_view icon, float iconSize,
                      const char* label, float labelSize) {
    AddImage(o, SceneSprite(background), {1, 1, 1, 1}, UI::Image::Type::Sliced);
    auto& b = o.AddComponent<UI::Button>();
    if (!icon.empty()) {
        Vec2 at = label ? Vec2{-210, 0} : Vec2{0, 0};
        GameObject& i = UiAt("Icon", o.GetTransform(), {0.5f, 0.5f}, at, {iconSize, iconSize});
        AddImage(i, SceneSprite(icon)).SetRaycastTarget(false);
    }
    if (label) {
        GameObject& l = UiStretch("Label", o.GetTransform());
        auto& text = AddText(l, label, labelSize, {1, 1, 1, 1});
        // The offsets are insets from the button's edges: 150 on the left to clear the icon, and
        // 30 on the right with or without one.
        if (!icon.empty()) l.GetComponent<UI::RectTransform>()->SetOffsetMin({150, 0});
        l.GetComponent<UI::RectTransform>()->SetOffsetMax({-30, 0});
        // With wrapping off, a long label stays on one line and shrinks instead of breaking.
        text.SetBestFit(true);
        text.SetWrap(false);
    }
    return b;
}

// Both tracks span the whole length, so the alpha reaches 0 at the moment the scale reaches
// toScale. The owner is used only when destroyAtEnd is set.
AnimState FadeZoom(const char* name, float length, float fromScale, float toScale, bool destroyAtEnd,
                   GameObject& owner) {
    AnimState s;
    s.name = name;
    s.length = length;
    s.tracks.push_back({"",
                        AnimProperty::LocalScale,
                        {AnimTrack::Key(0, Vec3(fromScale, fromScale, 1)),
                         AnimTrack::Key(length, Vec3(toScale, toScale, 1))}});
    s.tracks.push_back({"", AnimProperty::Alpha, {AnimTrack::Key(0, 1.f), AnimTrack::Key(length, 0.f)}});
    if (destroyAtEnd) {
        // The end goes through the owner's animation-end component, as every effect's end does.
        Ref<AnimationDestroy> end(owner.GetComponent<AnimationDestroy>());
        // Reuses a component the owner already has, so several states built for one owner share
        // it.
        if (!end) end = &owner.AddComponent<AnimationDestroy>();
        // The callback keeps its own copy of the reference and tests it when the event fires,
        // since that happens long after this function has returned.
        s.events.push_back({length, [end] {
                                if (end) end->DestroyAfterAnimation();
                            }});
    }
    return s;
}

AnimState Pulse(const char* name, float length, float amount) {
    AnimState s;
    s.name = name;
    s.length = length;
    s.loop = true;
    const float big = 1 + amount;
    s.tracks.push_back({"",
                        AnimProperty::LocalScale,
                        {AnimTrack::Key(0, Vec3(1, 1, 1)), AnimTrack::Key(length / 2, Vec3(big, big, 1)),
                         AnimTrack::Key(length, Vec3(1, 1, 1))}});
    return s;
}

GameObject& PanelRoot(const char* name, Transform& canvas) {
    GameObject& p = UiStretch(name, canvas);
    AddImage(p, nullptr, Dim);  // blocks touches to what lies below
    return p;
}

GameObject& PanelBox(const char* name, Transform& parent, Vec2 pos, Vec2 size) {
    GameObject& box = UiAt(name, parent, {0.5f, 0.5f}, pos, size);
    AddImage(box, SceneSprite("Panel"), {1, 1, 1, 1}, UI::Image::Type::Sliced);
    return box;
}

// The clip may be null, as for the menus' click source, which gets its sound later.
AudioSource& AddAudio(const char* name, AudioClipPtr clip) {
    GameObject& o = CreateObject(name);
    auto& src = o.AddComponent<AudioSource>();
    src.SetClip(std::move(clip));
    return src;
}

void AddMenuCamera() {
    GameObject& cam = CreateObject("Main Camera");
    cam.GetTransform().SetPosition(Vec3(0, 0, -10));
    auto& camera = cam.AddComponent<Camera>();
    camera.SetOrthographicSize(5);
    camera.SetBackgroundColor(Navy);
}

// Creates nothing yet: the lambda builds the indicator on whatever object it is given. It captures
// nothing, so the template doesn't depend on anything from the scene that made it.
Template MakeRadialProgressTemplate() {
    return {"RadialProgress", [](GameObject& o) {
                auto& rt = o.AddComponent<UI::RectTransform>();
                rt.SetSizeDelta({100, 100});
                AddImage(o, SceneSprite("RadialFrame")).SetRaycastTarget(false);
                // The order matters: Back is created before Fill, which makes them the second and
                // third images after the frame. The first letter then picks the sprite and the
                // direction.
                for (const char* part : {"Back", "Fill"}) {
                    GameObject& f = UiStretch(part, o.GetTransform());
                    auto& img = AddImage(f, SceneSprite(part[0] == 'B' ? "RadialBack" : "RadialFill"),
                                         {1, 1, 1, 1}, UI::Image::Type::Filled);
                    img.SetFillMethod(UI::Image::FillMethod::Radial360);
                    img.SetFillOrigin(2);  // from the top
                    // Fill runs clockwise and Back the other way from the same start, so amounts
                    // that add up to 1 meet without overlapping: Fill at 0.25 takes the right
                    // upper quarter and Back at 0.75 the rest.
                    img.SetFillClockwise(part[0] == 'F');
                    img.SetRaycastTarget(false);
                }
            }};
}

void AddMenuBackground(Transform& canvas) {
    GameObject& bg = UiStretch("Background", canvas);
    AddImage(bg, Resources::Load<Sprite>("MenuBackground")).SetRaycastTarget(false);
}

// Call it after building the scroll views, so that the bar lies over them. The title is returned
// empty for the caller to fill, and back stays unset when backName is null.
Header AddHeader(Transform& canvas, float height, const char* backName) {
    Header h;
    GameObject& bar = UiObject("Header", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height});
    AddImage(bar, nullptr, Navy);  // opaque, and it takes the touches on it
    // Centred on the bar's bottom edge, so 3 of its 6 units hang below the bar.
    GameObject& line =
        UiObject("HeaderLine", bar.GetTransform(), {0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 6});
    AddImage(line, nullptr, Gold).SetRaycastTarget(false);
    // The back button ends at 40 + 120 = 160, and 10 more keeps the title off it. The same inset
    // on both sides keeps the title centred.
    const float side = backName ? 170.f : 40.f;
    GameObject& title =
        UiObject(ObjectNames::TextTitle, bar.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    h.title = &AddText(title, "", 64, Gold);
    title.GetComponent<UI::RectTransform>()->SetOffsetMin({side, 10});
    title.GetComponent<UI::RectTransform>()->SetOffsetMax({-side, -10});
    h.title->SetBestFit(true);
    h.title->SetWrap(false);
    h.title->SetBestFitMinSize(30);
    if (backName) {
        GameObject& back = UiAt(backName, bar.GetTransform(), {0, 0.5f}, {40, 0}, {120, 120}, {0, 0.5f});
        h.back = &AddButton(back, "ButtonRound", "IconBack", 70);
    }
    return h;
}

}  // namespace SceneKit
