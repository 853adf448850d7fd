// AdWorker.h — the one background thread that runs the providers' slow work.
//
// Contract:
//   - Submit() queues a job from the main thread; jobs run one at a time in order on the worker.
//   - WaitIdle() blocks until every job submitted before the call has finished (the deterministic
//     providers' per-frame delivery uses it).
//   - Stop() (also the destructor) lets the running job finish, drops the waiting ones and joins.
//     Call the provider's Cancel() first so that a blocking job returns soon.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Ads {

// The worker thread.
class AdWorker {
public:
    AdWorker();
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Queues a job.
    void Submit(std::function<void()> job);
    // Waits until the jobs submitted so far have run.
    void WaitIdle();
    // Stops the thread (idempotent).
    void Stop();
    // The worker's thread id (tests check where callbacks run).
    std::thread::id ThreadId() const { return _thread.get_id(); }

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<std::function<void()>> _jobs;
    uint64_t _submitted = 0, _finished = 0;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace Ads
