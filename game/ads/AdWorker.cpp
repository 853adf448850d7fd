// AdWorker.cpp — the job loop of the advert thread.
#include "AdWorker.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace Ads {

// Runs queued jobs one at a time on a thread that starts in the constructor. Submit, Run, WaitIdle
// and Stop share the queue, the counters and the stop flag under _mutex. The thread must stay the
// last member declared, since Run uses the others as soon as it starts.
AdWorker::AdWorker() : _thread([this] { Run(); }) {}

AdWorker::~AdWorker() {
    Stop();
}

void AdWorker::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _jobs.push_back(std::move(job));
        ++_submitted;
    }
    _wake.notify_one();
}

void AdWorker::WaitIdle() {
    std::unique_lock lock(_mutex);
    // Jobs finish in order, so a count is enough: with 3 submitted, the wait ends at 3 finished,
    // even if a fourth was queued meanwhile.
    uint64_t target = _submitted;
    _idle.wait(lock, [&] { return _finished >= target || _stopping; });
}

void AdWorker::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stopping && !_thread.joinable()) return;
        _stopping = true;
        // Dropped jobs never raise _finished, which is why WaitIdle also wakes on _stopping.
        _jobs.clear();
    }
    _wake.notify_all();
    _idle.notify_all();
    if (_thread.joinable()) _thread.join();
}

void AdWorker::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // An exception leaving the thread function would end the process.
        try {
            job();
        } catch (const std::exception& e) {
            Engine::LogError(std::string("adverts: a provider job failed: ") + e.what());
        } catch (...) {
            Engine::LogError("adverts: a provider job failed with an unknown exception");
        }
        {
            std::lock_guard lock(_mutex);
            ++_finished;
        }
        _idle.notify_all();
    }
}

}  // namespace Ads
