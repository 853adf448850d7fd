/*
 * Builds the pieces the menu scenes have in common, each hung on the canvas transform that
 * BeginMenuScene returns, so that call comes first. The other helpers create named child objects,
 * wire them into a component and return that component for the caller to finish. Button labels and
 * the offer's message start empty, and the scroll content has no height until the caller sets one.
 */
#include "scenes/MenuSceneParts.h"

#include "SceneNames.h"
#include "board/GameResource.h"
#include "menu/ResumeOffer.h"
#include "present/CanvasControl.h"
#include "scenes/SceneKit.h"

using namespace Engine;
using namespace SceneKit;

namespace MenuSceneParts {

Transform& BeginMenuScene(bool loadIndicator) {
    // The registry survives scene loads: only the first scene makes it.
    if (!GameResource::instance) CreateObject("GameResource").AddComponent<GameResource>();
    AddMenuCamera();
    GameObject& canvasObj = CreateObject(ObjectNames::Canvas);
    canvasObj.AddComponent<UI::Canvas>();
    if (loadIndicator) canvasObj.AddComponent<CanvasControl>().RadialProgress = MakeRadialProgressTemplate();
    AddMenuBackground(canvasObj.GetTransform());
    return canvasObj.GetTransform();
}

AudioSource& AddClickSource() {
    // The registry gives the clip when the controller starts (it may not have loaded yet here).
    return AddAudio(ObjectNames::AudioSourceObject, nullptr);
}

// Icon and label are placed from the button's own size. At 760 by 160 the icon is 88 wide with a
// margin of 48, so its centre lies at -380 + 48 + 44 = -288; the label starts 160 from the left
// edge and ends 72 before the right.
UI::Button& MenuButton(GameObject& o, const char* face, const char* icon, float width, float height,
                       float labelSize) {
    UI::Button& b = AddButton(o, face, icon, height * 0.55f, "", labelSize);
    const float iconSize = height * 0.55f;
    const float margin = height * 0.3f;
    if (Transform* i = o.GetTransform().Find("Icon"))
        i->GetGameObject().GetComponent<UI::RectTransform>()->SetAnchoredPosition(
            {-width / 2 + margin + iconSize / 2, 0});
    if (Transform* l = o.GetTransform().Find("Label")) {
        auto* rt = l->GetGameObject().GetComponent<UI::RectTransform>();
        rt->SetOffsetMin({margin + iconSize + 24, 0});
        rt->SetOffsetMax({-(margin + 24), 0});
        l->GetGameObject().GetComponent<UI::Text>()->SetBestFitMinSize(24);
    }
    return b;
}

// The viewport stretches over the canvas, loses the header's height and moves down by half of it.
// With a header of 190 it shifts by 95, so its top sits 190 below the canvas top and its bottom
// stays on the canvas edge.
UI::ScrollView& AddVerticalScrollView(const char* name, Transform& canvas, float headerHeight) {
    GameObject& vp =
        UiObject(name, canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -headerHeight / 2}, {0, -headerHeight});
    // Anchor and pivot are at the top edge, so the content grows downwards when its height is set.
    GameObject& content =
        UiObject(ObjectNames::Content, vp.GetTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    GameObject& track =
        UiObject("ScrollBar", vp.GetTransform(), {1, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {10, -60});
    AddImage(track, nullptr, {1, 1, 1, 0.08f}).SetRaycastTarget(false);
    GameObject& handle = UiStretch("Handle", track.GetTransform());
    AddImage(handle, nullptr, {0.52f, 0.89f, 0.89f, 0.55f}).SetRaycastTarget(false);
    auto& view = vp.AddComponent<UI::ScrollView>();
    view.Content = content.GetComponent<UI::RectTransform>();
    view.ScrollbarHandle = handle.GetComponent<UI::RectTransform>();
    return view;
}

ResumeOffer& AddResumeOffer(Transform& canvas, float boxY) {
    GameObject& panel = PanelRoot("PanelResume", canvas);
    GameObject& box = PanelBox("PanelResumeBox", panel.GetTransform(), {0, boxY}, {940, 640});
    auto& msg = AddText(UiAt("TextResume", box.GetTransform(), {0.5f, 0.5f}, {0, 120}, {840, 260}), "", 60,
                        PanelText);
    msg.SetBestFit(true);
    msg.SetBestFitMinSize(30);
    // The two answers share one size, and their buttons are wide enough for the longest answer of
    // the three languages ("Nueva partida") at that size: a label that shrank on its own would
    // look smaller than its neighbour.
    const Vec2 buttonSize{ResumeButtonWidth, 150};
    // Half of 410 + 40 is 225: the buttons stand 40 apart and span 860 of the box's 940.
    const float x = (ResumeButtonWidth + 40) / 2;
    GameObject& fresh = UiAt("ButtonResumeNew", box.GetTransform(), {0.5f, 0.5f}, {-x, -170}, buttonSize);
    GameObject& go = UiAt("ButtonResumeContinue", box.GetTransform(), {0.5f, 0.5f}, {x, -170}, buttonSize);
    auto& offer = panel.AddComponent<ResumeOffer>();
    offer.ButtonNewGame = &AddButton(fresh, "ButtonRed", "", 0, "", ResumeLabelSize);
    offer.ButtonContinue = &AddButton(go, "ButtonGreen", "", 0, "", ResumeLabelSize);
    for (GameObject* b : {&fresh, &go}) {
        auto* label = b->GetTransform().Find("Label");
        auto* rt = label->GetGameObject().GetComponent<UI::RectTransform>();
        rt->SetOffsetMin({20, 0});
        rt->SetOffsetMax({-20, 0});
        // AddButton lets long labels shrink; turning that off keeps both answers at
        // ResumeLabelSize.
        label->GetGameObject().GetComponent<UI::Text>()->SetBestFit(false);
    }
    offer.TextMessage = &msg;
    // The panel blocks touches across the whole canvas, so it must start aside or it would cover
    // the menu.
    panel.GetTransform().SetLocalPosition(Vec3(ResumeOffer::HiddenX, 0, 0));
    return offer;
}

}  // namespace MenuSceneParts
