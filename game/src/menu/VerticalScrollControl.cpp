#include "menu/VerticalScrollControl.h"

#include <algorithm>

#include "GameCore/Core.h"
#include "menu/StageGrid.h"
#include "ui/UI.h"

using namespace Engine;

void VerticalScrollControl::Start() {
    auto* view = GetComponent<UI::ScrollView>();
    if (!view || !view->Content) return;
    _contenRectTransform = view->Content;
    GameCore::Core& core = GameCore::Core::Instance();
    // A grid shorter than the view still fills it, so that its first row sits at the bottom.
    auto* viewport = GetComponent<UI::RectTransform>();
    const float height = std::max(GridHeight, viewport ? viewport->GetRect().height : 0.f);
    _contenRectTransform->SetSizeWithCurrentAnchors(1, height);
    _startOffset = InitialScrollOffset(height, core.GetGameModeStagesCount(), core.GetLastStage());
    view->SetContentOffset({0, _startOffset}, true);
}
