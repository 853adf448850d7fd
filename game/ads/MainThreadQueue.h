// MainThreadQueue.h — hands work from the advert worker thread to the main thread.
//
// Contract:
//   - Post() is safe from any thread; Drain() runs the posted tasks in posting order and must be
//     called on the main thread only (the AdManager's per-frame pump does it).
//   - A task posted while Drain() runs waits for the next Drain(), so one frame never loops.
//   - A task may be due at a later pump: Drain(now) runs the tasks due at or before `now` and keeps
//     the rest, in posting order.
//   - The main thread is the thread that created the queue; IsMainThread() tells whether the
//     caller is on it, and OffThreadCalls() counts tasks that code ran off it (AssertMainThread).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace Ads {

// The queue.
class MainThreadQueue {
public:
    MainThreadQueue();
    // Queues a task for the main thread (any thread), due at pump `due` (0: the next drain).
    void Post(std::function<void()> task, uint64_t due = 0);
    // Runs the tasks queued so far that are due at or before pump `now` (main thread). Returns how
    // many ran.
    int Drain(uint64_t now = UINT64_MAX);
    // Tasks waiting.
    size_t Pending() const;
    // Drops every waiting task without running it.
    void Clear();
    // True on the thread that created the queue.
    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }
    // Logs an error naming `where` and counts it when called off the main thread; true when on it.
    bool AssertMainThread(std::string_view where);
    // Calls AssertMainThread refused so far.
    int OffThreadCalls() const { return _offThreadCalls.load(); }

private:
    std::thread::id _mainThread;
    mutable std::mutex _mutex;
    std::deque<std::pair<uint64_t, std::function<void()>>> _tasks;
    std::atomic<int> _offThreadCalls{0};
};

}  // namespace Ads
