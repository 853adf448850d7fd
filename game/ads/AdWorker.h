// AdWorker.h — the one background thread that runs the providers' slow work.
//
// Contract:
//   - Submit() queues a job from the main thread. Jobs run one at a time on the worker: urgent
//     ones first (in order), then ordinary ones (in order). A rewarded request is urgent: the
//     player is waiting for it, while a banner or an interstitial is only wanted for later.
//   - An urgent job asks the ordinary job running at that moment to stop (its LoadStop); a job
//     that stops early answers Stopped and runs again, ahead of the other ordinary jobs, once the
//     urgent ones are done. A job that does not watch its LoadStop simply finishes first.
//   - A job that answers Again is under way (a request in flight): it is called again, and no
//     other job runs meanwhile, until it answers Done or Stopped — at once on the desktop's
//     thread, on a later turn of the event loop in a page. Its LoadStop asks it to stop as for
//     any running job; one given up is called once more with its LoadStop requested.
//   - The Ticket that Submit() returns gives a job up: a waiting job is dropped, a running one is
//     asked to stop and is not run again.
//   - WaitIdle() blocks until every job submitted before the call has finished or been given up
//     (the deterministic providers' per-frame delivery uses it; their jobs never answer Again —
//     in a page, where nothing can block, it returns early at a job that does).
//   - Stop() (also the destructor) lets the running job finish, drops the waiting ones and joins.
//     Call the provider's Cancel() first so that a blocking job returns soon.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "AdProvider.h"

namespace Ads {

// How soon a job should run.
enum class JobPriority { Ordinary, Urgent };

// What a call of a job answers.
enum class JobStep {
    Done,     // finished
    Stopped,  // stopped early at its LoadStop's request
    Again,    // under way: call it again
};

// The worker thread.
class AdWorker {
public:
    // A job (see JobStep).
    using Job = std::function<JobStep(const LoadStop&)>;

    // One submitted job, for giving it up (any thread).
    class Ticket {
    public:
        void Cancel() { _cancelled = true; }
        bool Cancelled() const { return _cancelled; }

    private:
        friend class AdWorker;
        std::atomic<bool> _preempted{false};
        std::atomic<bool> _cancelled{false};
    };

    AdWorker();
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Queues a job (null ticket once the worker is stopping).
    std::shared_ptr<Ticket> Submit(Job job, JobPriority priority = JobPriority::Ordinary);
    // Waits until the jobs submitted so far have run or been given up.
    void WaitIdle();
    // Stops the thread (idempotent).
    void Stop();
    // The worker's thread id (tests check where callbacks run).
    std::thread::id ThreadId() const { return _thread.get_id(); }
    // Jobs that stopped early for an urgent one and ran again (tests).
    uint64_t Preemptions() const { return _preemptions.load(); }

private:
    struct Entry {
        Job job;
        std::shared_ptr<Ticket> ticket;
    };
    // The desktop: the thread's loop. A page: one turn; false when it found nothing to do now.
    bool Run();
    // A page: asks the browser for a turn in `ms` milliseconds (one at a time).
    void AskTurn(int ms);

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<Entry> _urgent, _ordinary;
    std::shared_ptr<Ticket> _running;  // the ordinary job running now, if any
    Entry _current;                    // a page: the job under way across turns (job empty: none)
    bool _turnAsked = false;           // a page: a turn of the event loop is on its way
    uint64_t _submitted = 0, _finished = 0;
    std::atomic<uint64_t> _preemptions{0};
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace Ads
