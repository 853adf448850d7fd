// StageMenuManager.cpp — the stage select's start-up, grid, back key and scene load.
#include "menu/StageMenuManager.h"

#include "GameCore/Core.h"
#include "SceneNames.h"
#include "board/GameResource.h"
#include "menu/PanelButton.h"
#include "menu/StageGrid.h"
#include "platform/Log.h"
#include "ui/UI.h"

using namespace Engine;

// Awake claims this and OnDestroy clears it, so it is unset while no controller lives.
Ref<StageMenuManager> StageMenuManager::Instance;

namespace {
constexpr const char* Who = "StageMenuManager";
}

void StageMenuManager::Awake() {
    // A duplicate leaves before it touches the scene, so the grid is filled once, by the first
    // controller.
    if (Instance && Instance.Get() != this) {
        Destroy(this);
        return;
    }
    Instance = this;
    GameCore::Core& core = GameCore::Core::Instance();
    GameResource* res = GameResource::instance.Get();
    if (GameObject* a = FindRequired(Who, ObjectNames::AudioSourceObject)) {
        _audioSource = a->GetComponent<AudioSource>();
        if (_audioSource && res && !res->AudioClips().empty()) _audioSource->SetClip(res->AudioClips()[0]);
    }

    const bool oneBall = core.GameMode() == GameCore::GameModeType::OneBall;
    GameObject* hidden =
        FindRequired(Who, oneBall ? ObjectNames::ScrollViewMulti : ObjectNames::ScrollViewOneBall);
    GameObject* shown =
        FindRequired(Who, oneBall ? ObjectNames::ScrollViewOneBall : ObjectNames::ScrollViewMulti);
    if (hidden) hidden->SetActive(false);

    UI::BindClick(_btnBack, *this, &StageMenuManager::OnClickBackButton);
    _canvas = CanvasObjectOf(_btnBack.Get());
    // Has to run before FillGrid, which reads the refreshed list through DataStars().
    if (res) res->UpdatePlayerStarsMenu();

    if (!shown) return;
    _view = shown->GetComponent<UI::ScrollView>();
    Transform* content = shown->GetTransform().Find(ObjectNames::Content);
    if (!content) {
        LogError(std::string(Who) + ": scroll view \"" + shown->Name() + "\" has no \"Content\"");
        return;
    }
    FillGrid(content->GetGameObject());
}

// Walks the cells in child order. Each cell gets its path piece, name and click sound, and those
// up to the last stage are then opened with number and stars. Whatever is not set here keeps the
// look the scene gave it.
void StageMenuManager::FillGrid(GameObject& content) {
    GameCore::Core& core = GameCore::Core::Instance();
    GameResource* res = GameResource::instance.Get();
    const int n = int(core.Stage().size());
    const std::vector<int> order = StageOrder(n);
    const int last = core.GetLastStage();
    // With 38 stages, row 7 runs right to left and its cells 35, 36 and 37 name stages 39, 38 and
    // 37. The first two do not exist, so 35 is reported and the lock test below catches both.
    if (int bad = FirstMisnamedCell(n); bad >= 0)
        LogError(std::string(Who) + ": a set of " + std::to_string(n) +
                 " stages ends in a part-filled right-to-left row: from cell " + std::to_string(bad) +
                 " on, cells would show stages that do not exist (they stay locked)");
    const int cells = content.GetTransform().ChildCount();
    if (cells < n)
        LogError(std::string(Who) + ": \"" + content.GetTransform().Parent()->GetGameObject().Name() +
                 "\" holds " + std::to_string(cells) + " cells for " + std::to_string(n) + " stages");
    // One flat list for the whole grid, inactive objects included: cell c owns entries 3c (path
    // piece), 3c + 1 (button face) and 3c + 2 (stars), so cell 7 uses 21 to 23. An extra image
    // inside one cell would shift every later cell.
    auto images = content.GetComponentsInChildren<UI::Image>(true);
    _playable = _locked = 0;
    for (int c = 0; c < n && c < cells; ++c) {
        GameObject& cell = content.GetTransform().GetChild(c).GetGameObject();
        const int stage = order[size_t(c)];
        // Stops the loop instead of skipping the cell, because later cells need even higher
        // indices. Cells from here on count neither as playable nor as locked.
        if (size_t(3 * c + 2) >= images.size()) {
            LogError(std::string(Who) + ": cell " + std::to_string(c) + " lacks its three images");
            break;
        }
        UI::Image* piece = images[size_t(3 * c)];
        UI::Image* face = images[size_t(3 * c + 1)];
        UI::Image* stars = images[size_t(3 * c + 2)];
        // Names carry the 0-based stage while the label shows one more: the cell named "7" reads
        // "8".
        cell.SetName(std::to_string(stage));
        if (res && size_t(PathPiece(c, n)) < res->GridMenuStreaks().size())
            piece->SetSprite(res->GridMenuStreaks()[size_t(PathPiece(c, n))]);
        UI::Button* button = face->GetGameObject().GetComponent<UI::Button>();
        if (!button) {
            LogError(std::string(Who) + ": cell " + std::to_string(c) + " has no button");
            continue;
        }
        GameObject& bo = button->GetGameObject();
        bo.SetName(std::to_string(stage));
        if (auto* pb = bo.GetComponent<PanelButton>()) pb->SetAudioSource(_audioSource.Get());
        // With last = 7, stages 0 to 7 open and 8 onwards stay locked.
        if (stage > last || stage >= n) {
            ++_locked;
            continue;
        }
        ++_playable;
        button->SetEnabled(true);
        // When last is n or more, no cell matches and _nextCell stays unset.
        if (stage == last) _nextCell = button;
        if (auto* anim = bo.GetComponent<Animator>(); anim && stage == last && anim->HasState("StageNext"))
            anim->Play("StageNext");
        if (res) face->SetSprite(res->SpriteButton());
        if (UI::Text* number = bo.GetComponentInChildren<UI::Text>(true)) {
            number->SetEnabled(true);
            number->SetText(std::to_string(stage + 1));
        }
        stars->SetEnabled(true);
        if (res) {
            const auto& data = res->DataStars();
            // A stage beyond the end of the star list counts as 0 stars.
            const int s = size_t(stage) < data.size() ? data[size_t(stage)] : 0;
            if (s >= 0 && size_t(s) < res->GridMenuStars().size())
                stars->SetSprite(res->GridMenuStars()[size_t(s)]);
        }
    }
}

void StageMenuManager::Start() {
    _progress.SetUp(Who, MenuProgressBack, MenuProgressFront);
}

void StageMenuManager::Update() {
    // Set again each frame, so the focus follows the offer as it opens and closes.
    if (Resume && Resume->IsShown())
        UI::Focus::SetScope(&Resume->GetGameObject(), Resume->ButtonContinue.Get());
    else
        UI::Focus::SetScope(_canvas.Get(), _nextCell.Get());
    if (!Input::BackKeyReleased()) return;
    // The back key closes an open offer first; it takes a second press to leave the menu.
    if (Resume && Resume->IsShown())
        Resume->Close();
    else
        OnClickBackButton();
}

void StageMenuManager::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here and must not clear the live controller's
    // entry.
    if (Instance.Get() == this) Instance.Reset();
}

float StageMenuManager::ScrollOffset() const {
    return _view ? _view->ContentOffset().y : 0.f;
}

void StageMenuManager::OnClickBackButton() {
    if (_audioSource) _audioSource->Play();
    SceneManager::LoadScene(SceneNames::SelectGameMode);
}

void StageMenuManager::LoadScene() {
    if (_loading || (Resume && Resume->IsShown())) return;
    const GameCore::Core& core = GameCore::Core::Instance();
    // When Offer returns true the load is left to the callback; otherwise it starts at once.
    if (Resume && Resume->Offer(core.GameMode(), core.PlayStage(), [this] { BeginLoad(); })) return;
    BeginLoad();
}

void StageMenuManager::BeginLoad() {
    // The offer's callback arrives here without passing LoadScene's test. _loading is never
    // cleared, so one controller starts at most one load.
    if (_loading) return;
    _loading = true;
    StartRoutine(LoadSceneAsync());
}

Routine StageMenuManager::LoadSceneAsync() {
    _progress.Show();
    auto op = SceneManager::LoadSceneAsync(SceneNames::GamePlay);
    // Polls once a frame, handing control back in between so that the indicator can move.
    while (!op->IsDone()) {
        _progress.SetProgress(op->Progress());
        co_await NextFrame{};
    }
    _progress.Hide();
}
