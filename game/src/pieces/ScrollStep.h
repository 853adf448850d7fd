// ScrollStep.h — the linear move that bricks and items make when the board moves down a cell, and
// that an extra-ball pickup makes to the floor. Shared so that bricks and items always arrive
// together, on the same frame.
#pragma once

#include <algorithm>

#include "core/Time.h"
#include "core/Transform.h"

// One piece's move: started by the board or the piece, stepped once a frame by the piece.
class ScrollMove {
public:
    // Starts a move from where `t` stands now to `destination` over `seconds`.
    void Start(const Engine::Transform& t, float seconds, Engine::Vec3 destination) {
        _elapsed = 0;
        _seconds = seconds;
        _destination = destination;
        _active = true;
        _start = t.Position();
    }
    // One frame of the move. Whatever the frame times were, the move ends exactly on the
    // destination and is then no longer active. True on the frame it arrives.
    bool Step(Engine::Transform& t) {
        if (!_active) return false;
        if (_elapsed < _seconds) {
            float k = std::clamp(_elapsed / _seconds, 0.f, 1.f);
            t.SetPosition(Engine::Vec3::Lerp(_start, _destination, k));
            _elapsed += Engine::Time::DeltaTime();
            return false;
        }
        t.SetPosition(_destination);
        _active = false;
        return true;
    }
    // True while a move runs.
    bool Active() const { return _active; }
    // Drops a move that has not ended (the piece stays where it is).
    void Stop() { _active = false; }

private:
    float _elapsed = 0, _seconds = 0;
    bool _active = false;
    Engine::Vec3 _start, _destination;
};
