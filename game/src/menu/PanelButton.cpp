/*
 * Turns a click on a stage cell into a stage choice: the object's name is parsed, checked against
 * the current stage set and stored in Core before StageMenuManager is told to load. A name that
 * fails either check ends the click with a logged error.
 */
#include "menu/PanelButton.h"

#include <charconv>

#include "GameCore/Core.h"
#include "menu/StageMenuManager.h"
#include "platform/Log.h"
#include "ui/UI.h"

using namespace Engine;

std::optional<int> PanelButton::ParseStage(std::string_view name) {
    int value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name must be consumed: "12" gives 12, while "12a", an empty name or a number too
    // large for int gives nothing. "-3" does parse and is refused later by the range check in
    // OnClick.
    if (ec != std::errc() || end != name.data() + name.size() || name.empty()) return std::nullopt;
    return value;
}

void PanelButton::Start() {
    UI::BindClick(GetComponent<UI::Button>(), *this, &PanelButton::OnClick);
}

void PanelButton::OnClick() {
    if (_audioSource) _audioSource->Play();
    const std::optional<int> stage = ParseStage(GetGameObject().Name());
    if (!stage) {
        LogError("PanelButton: cell button \"" + GetGameObject().Name() +
                 "\" is not named by a stage number");
        return;
    }
    GameCore::Core& core = GameCore::Core::Instance();
    const int count = int(core.Stage().size());
    if (*stage < 0 || *stage >= count) {
        LogError("PanelButton: stage index " + std::to_string(*stage) + " of cell \"" +
                 GetGameObject().Name() + "\" is outside the set (0 to " + std::to_string(count - 1) + ")");
        return;
    }
    // The stage is stored before the load is asked for, and not at all when no manager would be
    // left with a bad index.
    core.PlayStage(*stage);
    if (StageMenuManager* m = StageMenuManager::Instance.Get()) m->LoadScene();
}
