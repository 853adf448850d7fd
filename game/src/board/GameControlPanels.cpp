// GameControlPanels.cpp — the play panels GameControl owns: pause, the mini map and the
// all-stages-clear panel. Each opens at its shown place and parks at its own x when closed.
//
// Sections: pause · mini map · all stages clear.
#include <algorithm>

#include "AdManager.h"
#include "GameCore/PlayLayout.h"
#include "GameCore/SoundIndex.h"
#include "board/GameControl.h"
#include "pieces/LineLimit.h"

using namespace Engine;
namespace PanelX = GamePlayLayout::PanelX;
using Panel = GameControlView::Panel;

namespace {
// The banner leaves the screen while a panel covers the board and comes back when it closes.
void ShowBanner(bool show) {
    Ads::AdManager& ads = Ads::AdManager::Instance();
    if (show)
        ads.ShowBanner();
    else
        ads.HideBanner();
}
}  // namespace

// ==== pause =================================================================================

void GameControl::OnClickPauseButton() {
    if (_activePanel == PanelType::RewardedAd) return;
    PlaySound(GameCore::SoundIndex::Button);
    if (_audioBrickImpact) _audioBrickImpact->Stop();
    _gamePaused = !_gamePaused;
    ShowBanner(!_gamePaused);
    _view.ShowPanel(Panel::Pause, _gamePaused, _gamePaused ? PanelX::Shown : PanelX::PauseHidden);
    Time::SetTimeScale(_gamePaused ? 0.f : 1.f);
    _activePanel = _gamePaused ? PanelType::PauseMenu : PanelType::None;
}

// ==== mini map ==============================================================================

void GameControl::OnClickMiniMapPanelOpen() {
    // An open map is not opened again: its list holds the map's cells, not the alert markers.
    if (_activePanel == PanelType::RewardedAd || _activePanel == PanelType::MiniMap) return;
    ShowBanner(false);
    if (_audioBrickImpact) _audioBrickImpact->Stop();
    PlaySound(GameCore::SoundIndex::Button);
    _view.ShowPanel(Panel::MiniMap, true, PanelX::ShownExact);
    // The cells keep their places (each moves down with its row); the frame covers every place
    // they can reach in this stage, so no row slides out of it as the stage goes on.
    const auto [frameMin, frameMax] = _miniMap.ReachableArea(_miniBrickSize);
    _view.LayOutMiniMapFrame(frameMin, frameMax);
    // The list is about to hold the map's own cells only. The alert markers stay on the board under
    // the panel, and nothing is stopped (the map's own click is playing): they are only set aside.
    _alertMarkersAside = std::move(_listObjects);
    _listObjects.clear();

    const GameCore::IntGrid& bricks = _miniMap.Bricks();
    const GameCore::IntGrid& items = _miniMap.Items();
    if (MiniBrick) {
        for (int i = bricks.Rows() - 1; i >= _miniMap.FirstRowShown(int(_scrollCounter)); --i) {
            for (int j = 0; j < bricks.Cols(); ++j) {
                const Vec2 at = _miniMap.CellPosition(i, j, _scrollCounter, _miniBrickSize);
                const int v = bricks(i, j);
                if (v > 0 && v <= GameCore::MaxBrickValue && !_miniMapSprites.empty()) {
                    const auto& e = _brickMiniMapLookup[size_t(v - 1)];
                    GameObject& cell = Instantiate(MiniBrick, Vec3(at.x, at.y, 0), float(e[1]));
                    if (auto* sr = cell.GetComponent<SpriteRenderer>())
                        sr->SetSprite(
                            _miniMapSprites[size_t(std::min<int>(e[0], int(_miniMapSprites.size()) - 1))]);
                    _listObjects.push_back(&cell);
                }
                const int id = items(i, j);
                if (id > 0 && size_t(id) <= _itemSprites.size()) {
                    GameObject& cell = Instantiate(MiniBrick, Vec3(at.x, at.y, 0));
                    if (auto* sr = cell.GetComponent<SpriteRenderer>())
                        sr->SetSprite(_itemSprites[size_t(id - 1)]);
                    const float scale = GamePlayLayout::MiniMap::ItemScale;
                    cell.GetTransform().SetLocalScale(Vec3(scale, scale, 0));
                    _listObjects.push_back(&cell);
                }
            }
        }
    }
    if (MiniMapTarget)
        _listObjects.push_back(&Instantiate(MiniMapTarget, Vec3(0, GamePlayLayout::MiniMap::TargetY, 0)));
    Time::SetTimeScale(0);
    _gamePaused = true;
    _activePanel = PanelType::MiniMap;
}

void GameControl::OnClickMiniMapPanelClose() {
    if (_activePanel == PanelType::RewardedAd) return;
    PlaySound(GameCore::SoundIndex::Button);
    for (auto& o : _listObjects) Destroy(o);
    _listObjects.clear();
    // The alert line raises no new enter while a brick stays on it: a brick still there keeps the
    // markers it had, listed again so that the line's leave removes them. Without one they go.
    const bool stillOnLine = LineAlert && LineAlert->ContactBrick();
    for (auto& marker : _alertMarkersAside) {
        if (!marker) continue;
        if (stillOnLine)
            _listObjects.push_back(marker);
        else
            Destroy(marker);
    }
    _alertMarkersAside.clear();
    _view.ShowPanel(Panel::MiniMap, false, PanelX::MiniMapHidden);
    Time::SetTimeScale(1);
    _gamePaused = false;
    _activePanel = PanelType::None;
    ShowBanner(true);
}

void GameControl::EraseMiniMapCell(int row, int col, bool brick) {
    _miniMap.Erase(row, col, brick);
}

// ==== all stages clear ======================================================================

void GameControl::OnClickButtonCloseAllStagesClear() {
    if (_activePanel == PanelType::RewardedAd) return;
    _view.ShowPanel(Panel::AllStagesClear, false, PanelX::AllStagesClearHidden);
    GoToNextStage();
    ShowBanner(true);
}
