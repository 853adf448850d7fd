// AdWorker.cpp — the job loop of the advert thread: urgent jobs first, preemption, give-ups.
#include "AdWorker.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace Ads {

// Runs queued jobs one at a time on a thread that starts in the constructor. Submit, Run, WaitIdle
// and Stop share the queue, the counters and the stop flag under _mutex. The thread must stay the
// last member declared, since Run uses the others as soon as it starts.
AdWorker::AdWorker() : _thread([this] { Run(); }) {}

void AdWorker::AskTurn(int) {}  // the thread needs no turns: it waits for work itself

AdWorker::~AdWorker() {
    Stop();
}

std::shared_ptr<AdWorker::Ticket> AdWorker::Submit(Job job, JobPriority priority) {
    auto ticket = std::make_shared<Ticket>();
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return nullptr;
        if (priority == JobPriority::Urgent) {
            _urgent.push_back({std::move(job), ticket});
            // The ordinary load in progress yields: it runs again after this one.
            if (_running) _running->_preempted = true;
        } else {
            _ordinary.push_back({std::move(job), ticket});
        }
        ++_submitted;
    }
    _wake.notify_one();
    return ticket;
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
        _urgent.clear();
        _ordinary.clear();
    }
    _wake.notify_all();
    _idle.notify_all();
    if (_thread.joinable()) _thread.join();
}

bool AdWorker::Run() {
    for (;;) {
        Entry entry;
        bool urgent = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_urgent.empty() || !_ordinary.empty(); });
            if (_stopping) return false;
            urgent = !_urgent.empty();
            std::deque<Entry>& from = urgent ? _urgent : _ordinary;
            entry = std::move(from.front());
            from.pop_front();
            if (entry.ticket->Cancelled()) {
                ++_finished;
                _idle.notify_all();
                continue;
            }
            entry.ticket->_preempted = false;
            if (!urgent) _running = entry.ticket;
        }
        JobStep step = JobStep::Done;
        const LoadStop stop(entry.ticket->_preempted, entry.ticket->_cancelled);
        for (;;) {
            try {
                step = entry.job(stop);
            } catch (const std::exception& e) {
                Engine::LogError(std::string("adverts: a provider job failed: ") + e.what());
                step = JobStep::Done;
            } catch (...) {
                Engine::LogError("adverts: a provider job failed with an unknown exception");
                step = JobStep::Done;
            }
            if (step != JobStep::Again) break;
            // Under way: the job's own wait paces this loop. Shutting down ends it here (the
            // provider was cancelled first, so a request in flight is closed by now).
            std::lock_guard lock(_mutex);
            if (_stopping) break;
        }
        {
            std::lock_guard lock(_mutex);
            _running.reset();
            if (step == JobStep::Stopped && !urgent && !entry.ticket->Cancelled() && !_stopping) {
                // Stopped for an urgent job: first in line again among the ordinary ones.
                _ordinary.push_front(std::move(entry));
                _preemptions.fetch_add(1);
            } else {
                ++_finished;
            }
        }
        _idle.notify_all();
    }
}

}  // namespace Ads
