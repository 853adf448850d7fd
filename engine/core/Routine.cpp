// Routine.cpp — the routine scheduler: starting, suspending on waits, resuming, stopping.
#include "core/Routine.h"

#include "core/GameObject.h"
#include "core/internal/RuntimeImpl.h"
#include "platform/Log.h"

namespace Engine {

namespace {
// Tolerance for timed waits, so that 0.05 s at 60 Hz is three frames despite rounding.
constexpr double TimeEpsilon = 1e-5;

// Routines of objects queued for destruction are not resumed any more.
bool Gone(const Component* c) {
    return c->IsDestroyQueued() || c->GetGameObject().IsDestroyQueued();
}
}  // namespace

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    if (!task) return;  // a routine run outside the scheduler: it just stays suspended
    Runtime::Impl& rt = Runtime::Current().Internal();
    task->resumePoint = h;
    task->kind = kind;
    task->condition = std::move(condition);
    // The first frame that may end the wait: the next one when inside a frame, else the coming one.
    const uint64_t firstFrame = rt.frameCount + (rt.inFrame ? 1 : 0);
    switch (kind) {
        case detail::WaitSeconds:
            task->until = rt.gameTime + amount;
            task->stamp = firstFrame;
            break;
        case detail::WaitRealtime:
            task->until = rt.realTime + amount;
            task->stamp = firstFrame;
            break;
        case detail::WaitFixed:
            task->stamp = rt.fixedStepCount;
            break;
        default:
            task->stamp = firstFrame;
            break;
    }
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(std::coroutine_handle<> h) {
    auto& p = child.promise();
    p.task = task;
    p.continuation = h;
    return child;  // start the child now; its end resumes h
}

void Routine::NestedAwaiter::await_resume() {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

RoutineHandle Runtime::Impl::StartRoutine(Component* owner, Routine routine) {
    if (!routine) return {};
    if (!owner->_gameObject->_activeInHierarchy || owner->_removed) {
        LogError("StartRoutine: '" + owner->_gameObject->Name() + "' (" + ClassName(*owner) +
                 ") is inactive; the routine was not started");
        return {};
    }
    auto task = std::make_unique<detail::RoutineTask>();
    task->id = nextTaskId++;
    task->owner = owner;
    task->top = std::move(routine);
    task->top.GetHandle().promise().task = task.get();
    task->resumePoint = task->top.GetHandle();
    detail::RoutineTask& t = *task;
    tasks.push_back(std::move(task));
    ++owner->_routines;
    RoutineHandle h{t.id};
    Resume(t);
    return h;
}

void Runtime::Impl::Resume(detail::RoutineTask& t) {
    if (t.dead) return;
    t.kind = detail::WaitNone;
    t.condition = nullptr;
    t.running = true;
    std::coroutine_handle<> h = t.resumePoint;
    try {
        h.resume();
    } catch (...) {
        // Exceptions are stored by the promise; nothing escapes resume() in practice.
    }
    t.running = false;
    auto top = t.top.GetHandle();
    if (top.done()) {
        if (top.promise().error) {
            try {
                std::rethrow_exception(top.promise().error);
            } catch (const std::exception& e) {
                Report(t.owner, "routine", e.what());
            } catch (...) {
                Report(t.owner, "routine", "unknown exception");
            }
        }
        Kill(t);
    } else if (t.kind == detail::WaitNone) {
        // Suspended on something that is not a wait of ours: cannot be resumed meaningfully.
        Report(t.owner, "routine", "suspended without an engine wait; stopped");
        Kill(t);
    }
}

void Runtime::Impl::Kill(detail::RoutineTask& t) {
    if (t.dead) return;
    t.dead = true;
    --t.owner->_routines;
}

void Runtime::Impl::StopRoutine(Component* owner, RoutineHandle h) {
    if (owner->_routines == 0 || !h) return;
    for (auto& t : tasks)
        if (t->id == h.id && t->owner == owner) Kill(*t);
}

void Runtime::Impl::StopRoutines(Component* owner) {
    // Frames are destroyed at the next sweep, never while one of them runs.
    if (owner->_routines == 0) return;
    for (auto& t : tasks)
        if (t->owner == owner) Kill(*t);
}

void Runtime::Impl::ResumeFrameWaits() {
    for (size_t i = 0; i < tasks.size(); ++i) {
        detail::RoutineTask* t = tasks[i].get();
        if (t->dead || t->running || Gone(t->owner)) continue;
        bool ready = false;
        switch (t->kind) {
            case detail::WaitSeconds:
                ready = frameCount >= t->stamp && gameTime + TimeEpsilon >= t->until;
                break;
            case detail::WaitRealtime:
                ready = frameCount >= t->stamp && realTime + TimeEpsilon >= t->until;
                break;
            case detail::WaitNextFrame:
                ready = frameCount >= t->stamp;
                break;
            case detail::WaitUntilKind:
            case detail::WaitWhileKind:
                if (frameCount >= t->stamp) {
                    bool value = false;
                    bool failed = false;
                    try {
                        value = t->condition ? t->condition() : true;
                    } catch (const std::exception& e) {
                        Report(t->owner, "routine condition", e.what());
                        failed = true;
                    }
                    if (failed) {
                        Kill(*t);
                        break;
                    }
                    ready = t->kind == detail::WaitUntilKind ? value : !value;
                }
                break;
            default:
                break;
        }
        if (ready) Resume(*t);
    }
    SweepTasks();
}

void Runtime::Impl::ResumeFixedWaits() {
    for (size_t i = 0; i < tasks.size(); ++i) {
        detail::RoutineTask* t = tasks[i].get();
        if (!t->dead && !t->running && !Gone(t->owner) && t->kind == detail::WaitFixed &&
            fixedStepCount > t->stamp)
            Resume(*t);
    }
    SweepTasks();
}

void Runtime::Impl::SweepTasks() {
    for (auto& t : tasks)
        if (t->running) return;  // never destroy frames while a routine runs
    std::erase_if(tasks, [](const std::unique_ptr<detail::RoutineTask>& t) { return t->dead; });
}

}  // namespace Engine
