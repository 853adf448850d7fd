// Time.h — frame time, game time, the time scale, the fixed step and the target frame rate, plus
// FixedStepClock, the pure time-stepping policy the frame loop uses.
//
// Contract:
//   - Game time is scaled: DeltaTime() = min(real frame time, MaximumDeltaTime) × TimeScale().
//     Time scale 0 stops game time, game-time waits, fixed steps (so physics and its callbacks) and
//     animation; frame updates, NextFrame and realtime waits go on.
//   - A time scale above 1 fast-forwards: the fixed step stays the same and a frame runs more
//     steps (x4 at 60 Hz: 3 or 4 steps of 0.02 s), so whatever goes by fixed steps plays out the
//     same at every speed. FixedStepClock's cap (8 steps a frame) holds x4 down to 25 frames a
//     second; below that the game slows rather than skip steps.
//   - Inside FixedUpdate and contact callbacks, DeltaTime() is the fixed step and GameTime() is the
//     time of that step.
//   - The values are those of the running engine (Runtime::Current()); set them from the main thread.
#pragma once

#include <cstdint>

namespace Engine {

// Static access to the running engine's clock.
class Time {
public:
    // Longest real frame time that counts as one frame of game time (longer hitches are cut).
    static constexpr float MaximumDeltaTime = 1.f / 3.f;

    // Scaled seconds of this frame (the fixed step inside fixed-step callbacks).
    static float DeltaTime();
    // Real seconds of this frame, unscaled.
    static float UnscaledDeltaTime();
    // Scaled seconds since the engine started (the fixed-step time inside fixed-step callbacks).
    static float GameTime();
    // Real seconds since the engine started.
    static float UnscaledTime();
    // The game time scale (1 normal, 0 stopped).
    static float TimeScale();
    // Sets the time scale (negative values are taken as 0).
    static void SetTimeScale(float scale);
    // Seconds of game time per fixed step (0.02 by default).
    static float FixedDeltaTime();
    // Sets the fixed step (values below 0.001 s are refused and logged).
    static void SetFixedDeltaTime(float seconds);
    // Frames run so far (0 during the first frame).
    static uint64_t FrameCount();
    // The target frame rate of the window host; -1 lets the platform choose (vsync).
    static int TargetFrameRate();
    // Sets the target frame rate (-1: platform default).
    static void SetTargetFrameRate(int fps);
};

// Decides how many fixed steps a frame runs: scaled time accumulates, each step consumes one
// fixed delta, and at most maxStepsPerFrame steps run per frame (the surplus is dropped so that a
// slow machine does not spiral). Pure and deterministic: tests drive it directly.
class FixedStepClock {
public:
    // A clock with the given step (seconds) and per-frame cap.
    explicit FixedStepClock(double fixedStep = 0.02, int maxStepsPerFrame = 8)
        : _step(fixedStep), _maxSteps(maxStepsPerFrame) {}
    // Adds one frame of scaled time and returns the number of steps due now.
    int Advance(double scaledDelta) {
        _accumulated += scaledDelta > 0 ? scaledDelta : 0;
        int steps = 0;
        // A small tolerance so that 0.02 s frames give exactly one step each despite rounding.
        while (_accumulated + 1e-9 >= _step && steps < _maxSteps) {
            _accumulated -= _step;
            ++steps;
        }
        if (steps == _maxSteps && _accumulated >= _step) _accumulated = 0;
        if (_accumulated < 0) _accumulated = 0;
        return steps;
    }
    // Changes the step length (keeps the accumulated time).
    void SetStep(double fixedStep) { _step = fixedStep; }
    // The step length.
    double Step() const { return _step; }
    // Scaled time waiting for the next step.
    double Accumulated() const { return _accumulated; }

private:
    double _step;
    int _maxSteps;
    double _accumulated = 0;
};

}  // namespace Engine
