// BotBoard.h — what the bot sees of the board before a shot: bricks (cell, hits), items (cell,
// kind), where the launcher can stand and the sizes that turn cells into world positions.
//
// Contract: ReadBotBoard() reads the running play scene through GameControl's and BaseControl's
// public accessors only; it changes nothing. Bricks and items queued for destruction are left out.
// Slot 0 is the cell row just above the floor (the end line), 14 the top one.
#pragma once

#include <vector>

#include "platform/Vec.h"

namespace Engine {
class GameObject;
}

struct BotBoard {
    struct Brick {
        Engine::Vec2 position;  // world centre
        int column = 0;
        int slot = 0;
        int hits = 1;
        const Engine::GameObject* object = nullptr;  // to recognise what a ray hit
    };
    struct Item {
        Engine::Vec2 position;
        int column = 0;
        int slot = 0;
        int id = 0;  // stage item id, 1 to 17
    };
    std::vector<Brick> bricks;
    std::vector<Item> items;
    Engine::Vec2 brickSize{0.5f, 0.5f};
    float launchY = 0;  // height of the launch point (the floor's top + 0.1)
    float launchMinX = -2.7f, launchMaxX = 2.7f;
    float launcherX = 0;  // where the last launcher stood (0 before the first shot)
    int columns = 12;
    int lowestSlot[12] = {};          // per column: lowest slot holding a brick (99: none)
    Engine::Vec2 cellOrigin;          // world corner of column 0, slot 0 (bottom-left)
    static constexpr int Slots = 16;  // slots 0..15 (15: a row entering)
    int brickIndex[Slots][12] = {};   // index into bricks of the brick in a cell, -1: none

    // The brick whose cell holds a world point (nullptr: none, or outside the board).
    const Brick* BrickIn(Engine::Vec2 p) const;
};

// Reads the board of the running play scene; false when there is no play scene.
bool ReadBotBoard(BotBoard& board);
