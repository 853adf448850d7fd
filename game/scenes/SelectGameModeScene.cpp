// SelectGameModeScene.cpp — the main menu's objects: title, the three mode buttons and the options
// button, the exit confirmation and the options panel (both aside until shown), the click player
// and the SelectGameManager.
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "menu/MenuSupport.h"
#include "menu/SelectGameManager.h"
#include "scenes/MenuSceneParts.h"
#include "scenes/MenuScenes.h"
#include "scenes/SceneKit.h"

using namespace Engine;
using namespace SceneKit;
using namespace MenuSceneParts;

namespace {

// Centres of the two panel boxes, canvas units from the canvas centre.
constexpr float ExitBoxY = -130;
constexpr float OptionsBoxY = 100;

void BuildTitle(Transform& canvas) {
    GameObject& logo = UiAt("Logo", canvas, {0.5f, 0.5f}, {0, 560}, {300, 300});
    AddImage(logo, SceneSprite("AppIcon")).SetRaycastTarget(false);
    auto& title =
        AddText(UiAt("TextTitle", canvas, {0.5f, 0.5f}, {0, 300}, {960, 150}), "BRICK VOLLEY", 110, Gold);
    title.SetBestFit(true);
    title.SetWrap(false);
}

GameObject& BuildExitPanel(Transform& canvas, Ref<UI::Button>& no, Ref<UI::Button>& yes) {
    GameObject& panel = PanelRoot(ObjectNames::PanelExit, canvas);
    // Below the title, over the three mode buttons: the question stays under the game's name.
    GameObject& box = PanelBox("PanelExitBox", panel.GetTransform(), {0, ExitBoxY}, {880, 640});
    auto& msg =
        AddText(UiAt(ObjectNames::TextMessage, box.GetTransform(), {0.5f, 0.5f}, {0, 110}, {780, 240}), "",
                60, PanelText);
    msg.SetBestFit(true);
    msg.SetBestFitMinSize(30);
    GameObject& n =
        UiAt(ObjectNames::ButtonExitNo, box.GetTransform(), {0.5f, 0.5f}, {-200, -160}, {340, 150});
    // Leaving is the answer that ends something: it takes the warning colour, staying the calm one.
    no = &AddButton(n, "ButtonGreen", "", 0, "", 56);
    GameObject& y =
        UiAt(ObjectNames::ButtonExitYes, box.GetTransform(), {0.5f, 0.5f}, {200, -160}, {340, 150});
    yes = &AddButton(y, "ButtonRed", "", 0, "", 56);
    panel.GetTransform().SetLocalPosition(Vec3(SelectGameManager::ExitHiddenX, 0, 0));
    return panel;
}

GameObject& BuildOptionsPanel(Transform& canvas) {
    GameObject& panel = PanelRoot(ObjectNames::PanelOptions, canvas);
    // Over the logo and the title, above the options button that opened it.
    GameObject& box = PanelBox("PanelOptionsBox", panel.GetTransform(), {0, OptionsBoxY}, {880, 1240});
    auto& title = AddText(UiAt("TextOptions", box.GetTransform(), {0.5f, 0.5f}, {0, 500}, {780, 120}),
                          GameText("main_menu_4"), 72, Gold);
    title.SetBestFit(true);
    title.SetWrap(false);
    struct Entry {
        const char* name;
        const char* face;
        const char* icon;
        float y;
    };
    const Entry entries[] = {
        {ObjectNames::ButtonSound, "Button", "IconOptions", 370},
        {ObjectNames::ButtonColourMarks, "Button", "IconColourMarks", 215},
        {ObjectNames::ButtonReview, "Button", "IconReview", 60},
        {ObjectNames::ButtonShare, "Button", "IconShare", -95},
        {ObjectNames::ButtonPrivacy, "Button", "IconPrivacy", -250},
        {ObjectNames::ButtonMenu, "ButtonGreen", "IconBack", -520},
    };
    for (const Entry& e : entries) {
        GameObject& o = UiAt(e.name, box.GetTransform(), {0.5f, 0.5f}, {0, e.y}, {720, 140});
        MenuButton(o, e.face, e.icon, 720, 140, 50);
    }
    // The keyboard's keys, once, above the way back (the manager writes the text).
    auto& keys = AddText(UiAt(ObjectNames::TextKeys, box.GetTransform(), {0.5f, 0.5f}, {0, -385}, {780, 110}),
                         "", 30, {1, 1, 1, 0.85f});
    keys.SetBestFit(true);
    keys.SetBestFitMinSize(18);
    // The sound icon shows the stored setting from the start (the toggle keeps it current).
    if (Transform* icon = box.GetTransform().Find(std::string(ObjectNames::ButtonSound) + "/Icon"))
        icon->GetGameObject().GetComponent<UI::Image>()->SetSprite(
            Resources::Load<Sprite>(GameCore::Core::Instance().GetSound() ? "Sound1" : "SoundOff1"));
    panel.GetTransform().SetLocalPosition(Vec3(SelectGameManager::OptionsHiddenX, 0, 0));
    return panel;
}

}  // namespace

void BuildSelectGameModeScene(Scene&) {
    Transform& canvas = BeginMenuScene();
    BuildTitle(canvas);

    GameObject& managerObj = CreateObject(ObjectNames::MenuManager);
    auto& m = managerObj.AddComponent<SelectGameManager>();
    struct ModeButton {
        const char* name;
        const char* face;
        const char* icon;
        float y;
        Ref<UI::Button>* field;
    };
    const ModeButton modes[] = {
        {ObjectNames::ButtonOneBall, "ButtonGreen", "IconPlay", 40, &m.ButtonOneBall},
        {ObjectNames::ButtonEndless, "ButtonRed", "IconEndless", -160, &m.ButtonEndless},
        {ObjectNames::ButtonMultiThrows, "Button", "IconMultiStream", -360, &m.ButtonMultiThrows},
        {ObjectNames::ButtonOptions, "ButtonGold", "IconOptions", -600, &m.ButtonOptions},
    };
    for (const ModeButton& b : modes) {
        GameObject& o = UiAt(b.name, canvas, {0.5f, 0.5f}, {0, b.y}, {760, 160});
        *b.field = &MenuButton(o, b.face, b.icon, 760, 160, 58);
    }
    BuildOptionsPanel(canvas);
    BuildExitPanel(canvas, m.ButtonExitNo, m.ButtonExitYes);
    // Below the title, as the exit question is: the game's name stays whole above the offer.
    m.Resume = &AddResumeOffer(canvas, ExitBoxY);
    AddClickSource();
}
