// BoardPieces.cpp — the board's lists (see BoardPieces.h).
#include "board/BoardPieces.h"

#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"

using namespace Engine;

// Empties the lists without calling Destroy on the pieces; the markers stay, and the fired counts
// restart at 0.
void BoardPieces::ClearStage() {
    _bricks.clear();
    _looks.clear();
    _items.clear();
    _itemsFired.fill(0);
}

// Unlike ClearStage, drops the markers too but keeps the fired counts and the markers set aside.
void BoardPieces::ClearAll() {
    _markers.clear();
    _bricks.clear();
    _looks.clear();
    _items.clear();
}

void BoardPieces::AddBrick(BrickControl* brick, int value, int sprite) {
    // Both lists grow together, so a brick and its look share one index.
    _bricks.emplace_back(brick);
    _looks.push_back({value, sprite});
}

void BoardPieces::AddItem(ItemControl* item) {
    _items.emplace_back(item);
}

void BoardPieces::DestroyMarkers() {
    for (auto& o : _markers) Destroy(o);
    _markers.clear();
}

void BoardPieces::SetMarkersAside() {
    _markersAside = std::move(_markers);
    // A moved-from vector has unspecified contents, so clear() makes it surely empty.
    _markers.clear();
}

// Hands the set-aside markers to the caller; a second call returns an empty list.
std::vector<Ref<GameObject>> BoardPieces::TakeMarkersAside() {
    std::vector<Ref<GameObject>> aside = std::move(_markersAside);
    _markersAside.clear();
    return aside;
}

void BoardPieces::CountItemFired(GameCore::ItemKind kind) {
    if (int(kind) >= 0 && int(kind) < GameCore::ItemKindCount) ++_itemsFired[size_t(kind)];
}

int BoardPieces::ItemsFired(GameCore::ItemKind kind) const {
    return int(kind) >= 0 && int(kind) < GameCore::ItemKindCount ? _itemsFired[size_t(kind)] : 0;
}
