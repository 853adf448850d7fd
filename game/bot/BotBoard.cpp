/*
 * Turns the running scene into a grid snapshot that shot scoring can query without touching game
 * objects. ReadBotBoard() refills the lists, then maps each world position to a column and slot
 * measured from the camera's x and the floor line. BrickIn() goes the other way, from a world
 * point to a brick, through the index table built in the same pass. The pointers it returns point
 * into the bricks vector, so they last only until the board is read again.
 */
#include "BotBoard.h"

#include <algorithm>
#include <cmath>

#include "aim/BaseControl.h"
#include "aim/ShooterControl.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"

using namespace Engine;

const BotBoard::Brick* BotBoard::BrickIn(Vec2 p) const {
    if (brickSize.x <= 0 || brickSize.y <= 0) return nullptr;
    // Floor, not a plain cast: 0.2 cells left of the origin must give column -1, while a cast
    // would give 0.
    int column = int(std::floor((p.x - cellOrigin.x) / brickSize.x));
    int slot = int(std::floor((p.y - cellOrigin.y) / brickSize.y));
    if (column < 0 || column >= columns || slot < 0 || slot >= Slots) return nullptr;
    int i = brickIndex[slot][column];
    return i < 0 ? nullptr : &bricks[size_t(i)];
}

bool ReadBotBoard(BotBoard& board) {
    GameControl* gc = GameControl::instance.Get();
    if (!gc) return false;
    board.bricks.clear();
    board.items.clear();
    board.brickSize = gc->BrickSize();
    const Vec3 cam = gc->WpMainCamera();
    const Vec2 size = board.brickSize;
    // Positions are cell centres, so half a cell is taken off before rounding: a centre 1.25 right
    // of the origin with 0.5 wide cells gives 2.5 - 0.5 = column 2. Rounding absorbs small
    // offsets.
    auto cellOf = [&](Vec3 p, int& column, int& slot) {
        column = int(std::lround((p.x - cam.x) / size.x - 0.5f));
        slot = int(std::lround((p.y - cam.y - gc->FloorPosition()) / size.y - 0.5f));
    };
    std::fill(std::begin(board.lowestSlot), std::end(board.lowestSlot), 99);
    for (auto& row : board.brickIndex) std::fill(std::begin(row), std::end(row), -1);
    board.cellOrigin = {cam.x, cam.y + gc->FloorPosition()};
    for (const auto& ref : gc->ListScrollBrick()) {
        BrickControl* b = ref.Get();
        if (!b || b->GetGameObject().IsDestroyQueued()) continue;
        BotBoard::Brick brick;
        Vec3 p = b->GetTransform().Position();
        brick.position = {p.x, p.y};
        cellOf(p, brick.column, brick.slot);
        // At least 1, because the aim policy divides by the hits.
        brick.hits = std::max(1, b->HitCounter());
        brick.object = &b->GetGameObject();
        if (brick.column >= 0 && brick.column < board.columns) {
            board.lowestSlot[brick.column] = std::min(board.lowestSlot[brick.column], brick.slot);
            // The index is the size before the push_back below, so the two must stay in step. A
            // brick outside the grid is still listed, but BrickIn() cannot find it.
            if (brick.slot >= 0 && brick.slot < BotBoard::Slots)
                board.brickIndex[brick.slot][brick.column] = int(board.bricks.size());
        }
        board.bricks.push_back(brick);
    }
    for (const auto& ref : gc->ListScrollItem()) {
        ItemControl* i = ref.Get();
        if (!i || i->IsRemoved() || i->GetGameObject().IsDestroyQueued()) continue;
        BotBoard::Item item;
        Vec3 p = i->GetTransform().Position();
        item.position = {p.x, p.y};
        cellOf(p, item.column, item.slot);
        item.id = i->ItemId();
        board.items.push_back(item);
    }
    // The launch height is the floor's top plus a little, as the launcher is placed on a touch.
    if (GameObject* floor = Find("Floor")) {
        // Without a box collider the floor's own position counts as its top; without a floor,
        // launchY and launcherX keep their previous values.
        float top = floor->GetTransform().Position().y;
        if (auto* box = floor->GetComponent<BoxCollider2D>()) top += 0.5f * box->GetBounds().size.y;
        board.launchY = top + 0.1f;
        if (auto* base = floor->GetComponent<BaseControl>())
            if (ShooterControl* sc = base->CurrentShooter())
                board.launcherX = sc->GetTransform().Position().x;
    }
    return true;
}
