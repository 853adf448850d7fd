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
    if (_panels.AdvertHolds()) return;
    PlaySound(GameCore::SoundIndex::Button);
    if (_audioBrickImpact) _audioBrickImpact->Stop();
    const bool paused = !_panels.Paused();
    _panels.SetPaused(paused);
    ShowBanner(!paused);
    _view.ShowPanel(Panel::Pause, paused, paused ? PanelX::Shown : PanelX::PauseHidden);
    Time::SetTimeScale(paused ? 0.f : 1.f);
    _panels.Show(paused ? PanelType::PauseMenu : PanelType::None);
}

// ==== mini map ==============================================================================

void GameControl::OnClickMiniMapPanelOpen() {
    // An open map is not opened again: its list holds the map's cells, not the alert markers.
    if (_panels.AdvertHolds() || _panels.Active() == PanelType::MiniMap) return;
    ShowBanner(false);
    if (_audioBrickImpact) _audioBrickImpact->Stop();
    PlaySound(GameCore::SoundIndex::Button);
    _view.ShowPanel(Panel::MiniMap, true, PanelX::ShownExact);
    // The cells keep their places (each moves down with its row); the frame covers every place
    // they can reach in this stage, so no row slides out of it as the stage goes on.
    const float cellSize = _geometry.MiniBrickSize();
    const auto [frameMin, frameMax] = _miniMap.ReachableArea(cellSize);
    _view.LayOutMiniMapFrame(frameMin, frameMax);
    // The list is about to hold the map's own cells only. The alert markers stay on the board under
    // the panel, and nothing is stopped (the map's own click is playing): they are only set aside.
    _pieces.SetMarkersAside();

    const GameCore::IntGrid& bricks = _miniMap.Bricks();
    const GameCore::IntGrid& items = _miniMap.Items();
    if (MiniBrick) {
        const float scrolled = _cursor.scrollCounter;
        const auto& itemSprites = _art.ItemSprites();
        for (int i = bricks.Rows() - 1; i >= _miniMap.FirstRowShown(int(scrolled)); --i) {
            for (int j = 0; j < bricks.Cols(); ++j) {
                const Vec2 at = _miniMap.CellPosition(i, j, scrolled, cellSize);
                const int v = bricks(i, j);
                if (v > 0 && v <= GameCore::MaxBrickValue && !_art.MiniMapSprites().empty()) {
                    const float rotation = float(BoardArt::MiniMapLookup[size_t(v - 1)][1]);
                    GameObject& cell = Instantiate(MiniBrick, Vec3(at.x, at.y, 0), rotation);
                    if (auto* sr = cell.GetComponent<SpriteRenderer>()) sr->SetSprite(_art.MiniMapSprite(v));
                    _pieces.AddMarker(&cell);
                }
                const int id = items(i, j);
                if (id > 0 && size_t(id) <= itemSprites.size()) {
                    GameObject& cell = Instantiate(MiniBrick, Vec3(at.x, at.y, 0));
                    if (auto* sr = cell.GetComponent<SpriteRenderer>())
                        sr->SetSprite(itemSprites[size_t(id - 1)]);
                    const float scale = GamePlayLayout::MiniMap::ItemScale;
                    cell.GetTransform().SetLocalScale(Vec3(scale, scale, 0));
                    _pieces.AddMarker(&cell);
                }
            }
        }
    }
    if (MiniMapTarget)
        _pieces.AddMarker(&Instantiate(MiniMapTarget, Vec3(0, GamePlayLayout::MiniMap::TargetY, 0)));
    Time::SetTimeScale(0);
    _panels.SetPaused(true);
    _panels.Show(PanelType::MiniMap);
}

void GameControl::OnClickMiniMapPanelClose() {
    if (_panels.AdvertHolds()) return;
    PlaySound(GameCore::SoundIndex::Button);
    _pieces.DestroyMarkers();
    // The alert line raises no new enter while a brick stays on it: a brick still there keeps the
    // markers it had, listed again so that the line's leave removes them. Without one they go.
    const bool stillOnLine = LineAlert && LineAlert->ContactBrick();
    for (auto& marker : _pieces.TakeMarkersAside()) {
        if (!marker) continue;
        if (stillOnLine)
            _pieces.AddMarker(marker);
        else
            Destroy(marker);
    }
    _view.ShowPanel(Panel::MiniMap, false, PanelX::MiniMapHidden);
    Time::SetTimeScale(1);
    _panels.Release();
    ShowBanner(true);
}

void GameControl::EraseMiniMapCell(int row, int col, bool brick) {
    _miniMap.Erase(row, col, brick);
}

// ==== all stages clear ======================================================================

void GameControl::OnClickButtonCloseAllStagesClear() {
    if (_panels.AdvertHolds()) return;
    _view.ShowPanel(Panel::AllStagesClear, false, PanelX::AllStagesClearHidden);
    GoToNextStage();
    ShowBanner(true);
}
