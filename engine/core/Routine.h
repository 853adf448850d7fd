// Routine.h — resumable routines as C++20 coroutines, started by a component and resumed by the
// engine's frame loop.
//
//     Routine Flash() {
//         _material.SetFloat(HitBlendId, 0.6f);
//         co_await WaitForSeconds{0.02f};        // game time: stops while the time scale is 0
//         _material.SetFloat(HitBlendId, 0);
//     }
//     ... StartRoutine(Flash());                  // the first step runs at once
//
// Contract:
//   - A routine belongs to the component that started it (Component::StartRoutine). It stops —
//     its coroutine frame is destroyed at its current wait — when the component is destroyed, when
//     its object is deactivated, or on StopRoutine/StopAllRoutines. It never outlives its object,
//     and it is not resumed any more once its object or component is queued for destruction.
//   - Waits: WaitForSeconds (scaled game time), WaitForSecondsRealtime, NextFrame, WaitForFixedUpdate
//     (after the next fixed step's physics and contact callbacks), WaitUntil / WaitWhile (a condition
//     tested once per frame), and another Routine (runs it to its end as part of this one).
//   - Frame and timed waits are resumed in the routine phase of the frame, after the updates; a wait
//     begun during a frame is never over in that same frame (one begun between frames can end in
//     the next frame). Under time scale 0 game-time waits and
//     fixed-step waits do not finish; NextFrame, realtime and condition waits do.
//   - A routine must only co_await the wait types above (anything else does not compile).
//   - An exception escaping a routine ends that routine; it is logged with the object's name.
//   - Do not capture references to locals of the caller in a routine's parameters: the routine runs
//     later. Capture `this` (the component) only: the routine dies with it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/Coroutine.h"

namespace Engine {

namespace detail {
struct RoutineTask;
}

// Wait this many seconds of scaled game time.
struct WaitForSeconds {
    float seconds = 0;
};
// Wait this many seconds of real (unscaled) time.
struct WaitForSecondsRealtime {
    float seconds = 0;
};
// Wait until the next frame's routine phase.
struct NextFrame {};
// Wait until the next fixed step has run its physics and contact callbacks.
struct WaitForFixedUpdate {};
// Wait until the condition holds (tested in the routine phase, first in the next frame).
struct WaitUntil {
    std::function<bool()> condition;
};
// Wait while the condition holds (tested in the routine phase, first in the next frame).
struct WaitWhile {
    std::function<bool()> condition;
};

// The coroutine type of a routine. Move-only; owning its coroutine frame.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }
    // True when this holds a coroutine (a default Routine holds none).
    explicit operator bool() const { return bool(_h); }
    // The coroutine handle (engine internal).
    Handle GetHandle() const { return _h; }

    // What a co_await inside a routine suspends on.
    struct WaitAwaiter {
        detail::RoutineTask* task;
        int kind;
        double amount;
        std::function<bool()> condition;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const noexcept {}
    };
    // Awaiting a nested routine: runs it to its end, then continues (rethrows its exception).
    struct NestedAwaiter {
        Handle child;  // owned: destroyed with the awaiter
        detail::RoutineTask* task;
        NestedAwaiter(Handle c, detail::RoutineTask* t) : child(c), task(t) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})), task(o.task) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> h);
        void await_resume();
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        WaitAwaiter await_transform(WaitForSeconds w) { return {task, 0, w.seconds, {}}; }
        WaitAwaiter await_transform(WaitForSecondsRealtime w) { return {task, 1, w.seconds, {}}; }
        WaitAwaiter await_transform(NextFrame) { return {task, 2, 0, {}}; }
        WaitAwaiter await_transform(WaitForFixedUpdate) { return {task, 3, 0, {}}; }
        WaitAwaiter await_transform(WaitUntil w) { return {task, 4, 0, std::move(w.condition)}; }
        WaitAwaiter await_transform(WaitWhile w) { return {task, 5, 0, std::move(w.condition)}; }
        NestedAwaiter await_transform(Routine r) { return NestedAwaiter(std::exchange(r._h, {}), task); }
    };

private:
    explicit Routine(Handle h) : _h(h) {}
    Handle _h;
};

// Identifies a started routine, for StopRoutine. A default handle identifies none.
struct RoutineHandle {
    uint64_t id = 0;
    // True for a handle that was issued (the routine may have finished since).
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace Engine
