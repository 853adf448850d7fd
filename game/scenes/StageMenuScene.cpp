// StageMenuScene.cpp — the stage select's objects: one scroll view per stage set with a cell per
// stage (path piece, locked button with its star strip and number), the header with the title and
// the back button, the click player and the StageMenuManager.
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "menu/GridPanelControl.h"
#include "menu/MenuSupport.h"
#include "menu/PanelButton.h"
#include "menu/StageGrid.h"
#include "menu/StageMenuManager.h"
#include "menu/VerticalScrollControl.h"
#include "scenes/MenuSceneParts.h"
#include "scenes/MenuScenes.h"
#include "scenes/SceneKit.h"

using namespace Engine;
using namespace SceneKit;
using namespace MenuSceneParts;

namespace {

constexpr float HeaderHeight = 190;
constexpr float CellSize = 200;  // path pieces meet edge to edge
constexpr float GridTop = 200, GridBottom = 170;
// The stage number on a cell's button, canvas units; best fit never goes below the minimum.
constexpr float NumberSize = 62, NumberMinSize = 36;

void BuildCell(Transform& content, int c) {
    const int p = c % ItemsPerRow, r = c / ItemsPerRow;
    GameObject& cell =
        UiAt("Cell", content, {0.5f, 0},
             {(float(p) - 2) * CellSize, GridBottom + (float(r) + 0.5f) * CellSize}, {CellSize, CellSize});
    AddImage(cell, nullptr, {1, 1, 1, 1}).SetRaycastTarget(false);
    cell.AddComponent<GridPanelControl>();

    GameObject& b = UiAt("Button", cell.GetTransform(), {0.5f, 0.5f}, {0, 0}, {150, 150});
    AddImage(b, SceneSprite("ButtonLocked"));
    b.AddComponent<UI::Button>().SetEnabled(false);  // a locked stage takes no clicks
    b.AddComponent<Animator>().AddState(Pulse("StageNext", 1.2f, 0.1f));
    b.AddComponent<PanelButton>();
    GameObject& stars = UiAt("Stars", b.GetTransform(), {0.5f, 0.5f}, {0, -42}, {118, 42});
    auto& starImage = AddImage(stars, nullptr);
    starImage.SetRaycastTarget(false);
    starImage.SetEnabled(false);
    GameObject& number = UiAt("Number", b.GetTransform(), {0.5f, 0.5f}, {0, 20}, {130, 80});
    auto& text = AddText(number, "", NumberSize, {1, 1, 1, 1});
    // A number stays on one line: three digits ("100") shrink to the label's width instead of
    // wrapping onto the stars; one and two digits keep the full size (and their exact place).
    text.SetBestFit(true);
    text.SetBestFitMinSize(NumberMinSize);
    text.SetEnabled(false);
}

void BuildGrid(const char* name, Transform& canvas, int stages) {
    UI::ScrollView& view = AddVerticalScrollView(name, canvas, HeaderHeight);
    for (int c = 0; c < stages; ++c) BuildCell(view.Content->GetTransform(), c);
    // Axis 1 is the height. It can be set after the cells are built because they are anchored to
    // the bottom edge and move with it. The scroll control below must get the same height.
    view.Content->SetSizeWithCurrentAnchors(1, StageGridHeight(stages));
    view.GetGameObject().AddComponent<VerticalScrollControl>().GridHeight = StageGridHeight(stages);
}

}  // namespace

// Rounds up, so a partly filled row counts as a whole one. Three rows give 170 + 600 + 200 = 970;
// no stages leave the margins, 370.
float StageGridHeight(int stageCount) {
    const int rows = (stageCount + ItemsPerRow - 1) / ItemsPerRow;
    return GridBottom + float(rows) * CellSize + GridTop;
}

void BuildStageMenuScene(Scene&) {
    Transform& canvas = BeginMenuScene();
    GameCore::Core& core = GameCore::Core::Instance();
    BuildGrid(ObjectNames::ScrollViewOneBall, canvas,
              int(core.StagesOf(GameCore::GameModeType::OneBall).size()));
    BuildGrid(ObjectNames::ScrollViewMulti, canvas,
              int(core.StagesOf(GameCore::GameModeType::MultiStream).size()));

    Header header = AddHeader(canvas, HeaderHeight, ObjectNames::ButtonBack);
    header.title->SetText(
        GameText(core.GameMode() == GameCore::GameModeType::MultiStream ? "main_menu_3" : "main_menu_1"));

    ResumeOffer& offer = AddResumeOffer(canvas);
    AddClickSource();
    auto& manager = CreateObject(ObjectNames::MenuManager).AddComponent<StageMenuManager>();
    manager._btnBack = header.back;
    manager.Resume = &offer;
}
