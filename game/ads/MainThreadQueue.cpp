// MainThreadQueue.cpp — the locked task list between the advert worker and the main thread.
#include "MainThreadQueue.h"

#include <string>
#include <vector>

#include "platform/Log.h"

namespace Ads {

MainThreadQueue::MainThreadQueue() : _mainThread(std::this_thread::get_id()) {}

// Takes the lock only to append, so a task may call this from inside Drain(), which holds no lock
// while tasks run.
void MainThreadQueue::Post(std::function<void()> task, uint64_t due) {
    std::lock_guard lock(_mutex);
    _tasks.emplace_back(due, std::move(task));
}

int MainThreadQueue::Drain(uint64_t now) {
    // Due tasks are moved out under the lock and run after it is released; running them under it
    // would deadlock a task that posts. With dues 0, 7 and 5, Drain(5) runs the first and third
    // and keeps the second.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        std::deque<std::pair<uint64_t, std::function<void()>>> later;
        for (auto& [due, task] : _tasks) {
            if (due <= now)
                batch.push_back(std::move(task));
            else
                later.emplace_back(due, std::move(task));
        }
        _tasks.swap(later);
    }
    for (auto& task : batch) task();
    return int(batch.size());
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(_mutex);
    return _tasks.size();
}

// Tasks that a running Drain() has already taken out are not reached and still run.
void MainThreadQueue::Clear() {
    std::lock_guard lock(_mutex);
    _tasks.clear();
}

bool MainThreadQueue::AssertMainThread(std::string_view where) {
    if (IsMainThread()) return true;
    ++_offThreadCalls;
    Engine::LogError(std::string("adverts: ") + std::string(where) + " ran off the main thread");
    return false;
}

}  // namespace Ads
