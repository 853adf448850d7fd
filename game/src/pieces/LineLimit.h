// LineLimit.h — a sensor line along the bottom rows: at a fixed pace it casts a ray across the
// board and reports the first brick (and, when switched on, item) that reaches the line, and the
// line being clear of bricks again.
//
// Contract:
//   - The object stands at the board's left edge at its line's height; the ray runs 10 units to the
//     right from there, on the brick layer (10) and the item layer (13) only. Objects left of the
//     sensor or farther than 10 units are not seen. The sensor has no collider of its own.
//   - Checks run on fixed steps, at most every 0.1 s (or every second step when a step is longer);
//     with 0.02 s steps the first is on the seventh step. An event is raised by a routine of the
//     sensor at the fixed point that follows the check (after that step's physics and contacts).
//   - EnterBrick / EnterItem pass the object the ray hit first (it carries BrickControl or
//     ItemControl). If that object is gone or being destroyed by then, nothing is raised and the
//     line stays clear, so the next check reports the row again.
//   - While the line stays occupied no further EnterBrick comes; LeaveBrick comes once when a check
//     finds it clear. Items raise EnterItem on arrival only; the item flag clears without an event.
//   - Handlers are GameControl's (it subscribes at creation); remove them before their owner dies.
#pragma once

#include "GameCore/PhysicsLayers.h"
#include "core/Engine.h"
#include "play/Event.h"

// The sensor line component.
class LineLimit : public Engine::Component {
public:
    // Shortest time between two checks, seconds.
    static constexpr float Interval = 0.1f;
    // Length of the ray across the board, world units.
    static constexpr float RayLength = 10.f;
    // How far left of the sensor the ray starts, so that a collider whose edge is on the sensor counts.
    static constexpr float EdgeSlack = 0.001f;

    // Raised when a brick arrives on the line, with the brick object the ray hit first.
    Event<Engine::GameObject*> EnterBrick;
    // Raised when the line is clear of bricks again.
    Event<> LeaveBrick;
    // Raised when an item arrives on the line (item watch on), with the item object hit first.
    Event<Engine::GameObject*> EnterItem;

    // Switches the item watch on or off.
    void ActiveItem(bool value) { _checkItem = value; }
    // True while a brick is known to be on the line.
    bool ContactBrick() const { return _contactBrick; }
    // True while an item is known to be on the line.
    bool ContactItem() const { return _contactItem; }
    // True when items are watched.
    bool CheckItem() const { return _checkItem; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    Engine::Routine EnterBrickRoutine(Engine::Ref<Engine::GameObject> brick);
    Engine::Routine LeaveBrickRoutine();
    Engine::Routine EnterItemRoutine(Engine::Ref<Engine::GameObject> item);
    Engine::RaycastHit2D Cast(int layerMask) const;

    float _tempInterval = Interval;
    float _timer = 0;
    int _layerMaskBrick = GameCore::PhysicsLayers::BrickMask;
    int _layerMaskItem = GameCore::PhysicsLayers::ItemMask;
    bool _contactBrick = false;
    bool _contactItem = false;
    bool _checkItem = false;
};
