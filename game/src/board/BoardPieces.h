// BoardPieces.h — the pieces drawn on the board in this stage: every brick with the look it was
// drawn with, every item cell, the transient markers (alert markers, mini-map cells), and the item
// effects fired since the stage was laid out.
//
// Contract:
//   - Owned by GameControl. Lists keep entries of destroyed pieces (they test false); skip them,
//     never erase: a brick's index is its look's index.
//   - The markers list holds either the alert markers or, while the mini map is open, the map's
//     cells; SetMarkersAside / TakeMarkersAside keep the alert markers meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "GameCore/ItemTable.h"
#include "core/Engine.h"

class BrickControl;
class ItemControl;

class BoardPieces {
public:
    // The stage value and the sprite index a brick was drawn with.
    using Look = std::array<int32_t, 2>;

    // Forgets every piece of the stage and the items fired (a new stage is laid out).
    void ClearStage();
    // Forgets the markers too (a new scene).
    void ClearAll();

    void AddBrick(BrickControl* brick, int value, int sprite);
    void AddItem(ItemControl* item);
    const std::vector<Engine::Ref<BrickControl>>& Bricks() const { return _bricks; }
    const Look& LookOf(size_t brickIndex) const { return _looks[brickIndex]; }
    const std::vector<Engine::Ref<ItemControl>>& Items() const { return _items; }

    // Transient markers.
    const std::vector<Engine::Ref<Engine::GameObject>>& Markers() const { return _markers; }
    void AddMarker(Engine::Ref<Engine::GameObject> marker) { _markers.push_back(std::move(marker)); }
    // Destroys every listed marker and empties the list.
    void DestroyMarkers();
    // The list is about to hold the mini map's cells: the alert markers go aside, untouched.
    void SetMarkersAside();
    // The alert markers set aside, handed back once (the list of them is empty afterwards).
    std::vector<Engine::Ref<Engine::GameObject>> TakeMarkersAside();

    // Counts one item effect of `kind`; kinds outside the table are ignored.
    void CountItemFired(GameCore::ItemKind kind);
    // Effects of `kind` fired since the stage was laid out (0 outside the table).
    int ItemsFired(GameCore::ItemKind kind) const;

private:
    std::vector<Engine::Ref<BrickControl>> _bricks;
    std::vector<Look> _looks;
    std::vector<Engine::Ref<ItemControl>> _items;
    std::vector<Engine::Ref<Engine::GameObject>> _markers;
    std::vector<Engine::Ref<Engine::GameObject>> _markersAside;
    std::array<int32_t, GameCore::ItemKindCount> _itemsFired{};
};
