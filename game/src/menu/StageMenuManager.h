// StageMenuManager.h — the stage select "StageMenu": the grid of the current stage set's cells
// along a snaking path (stars from the save, locks, the next stage animated), the back button and
// back key, and the background load of "GamePlay" for the chosen stage.
//
// Contract:
//   - One live controller at a time (Instance); a second one removes itself at creation.
//   - Creation hides the other set's scroll view, binds the back button, refreshes the registry's
//     star list and fills the grid from the visible view's "Content": cell c shows stage
//     StageOrder(n)[c] (StageGrid.h), is named after it, and is playable when that stage is at most
//     the last won stage number (so the next one to play is playable too, and animated).
//   - Bad scene data logs an error naming it instead of crashing: too few cells, a cell without
//     its three images, a stage set whose last row would name stages that do not exist (those
//     cells stay locked).
//   - The keys' and the pad's focus moves over the back button and the playable cells (the next
//   stage first), or over the resume offer while it is shown.
//   - PlayableCount()/LockedCount() and ScrollOffset() describe the grid for the play report.
#pragma once

#include "core/Engine.h"
#include "menu/MenuSupport.h"
#include "menu/ResumeOffer.h"
#include "ui/UIFwd.h"

class StageMenuManager : public Engine::Component {
public:
    // The live stage-select controller.
    static Engine::Ref<StageMenuManager> Instance;

    Engine::Ref<Engine::UI::Button> _btnBack;  // the back button (set by the scene)
    Engine::Ref<ResumeOffer> Resume;           // the offer of the stage in progress (set by the scene)

    // Loads "GamePlay" in the background behind the indicator (Core.PlayStage is set already); a
    // game in progress at that stage is offered first.
    void LoadScene();
    // Back to the main menu at once.
    void OnClickBackButton();

    // Cells playable and locked in the visible grid.
    int PlayableCount() const { return _playable; }
    int LockedCount() const { return _locked; }
    // The visible view's vertical offset (canvas units from the top of the grid).
    float ScrollOffset() const;
    // The visible scroll view (nullptr before creation or when missing).
    Engine::UI::ScrollView* VisibleView() const { return _view.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FillGrid(Engine::GameObject& content);
    Engine::Routine LoadSceneAsync();
    void BeginLoad();

    Engine::Ref<Engine::AudioSource> _audioSource;
    Engine::Ref<Engine::UI::ScrollView> _view;
    Engine::Ref<Engine::GameObject> _canvas;
    Engine::Ref<Engine::UI::Button> _nextCell;  // the next stage to play, focused first
    LoadIndicator _progress;
    int _playable = 0, _locked = 0;
    bool _loading = false;
};
