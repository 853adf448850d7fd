// AdWorker.cpp — the job loop of the advert thread: urgent jobs first, preemption, give-ups.
#include "AdWorker.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace Ads {

AdWorker::AdWorker() : _thread([this] { Run(); }) {}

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

void AdWorker::Run() {
    for (;;) {
        Entry entry;
        bool urgent = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_urgent.empty() || !_ordinary.empty(); });
            if (_stopping) return;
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
        bool done = true;
        try {
            done = entry.job(LoadStop(entry.ticket->_preempted, entry.ticket->_cancelled));
        } catch (const std::exception& e) {
            Engine::LogError(std::string("adverts: a provider job failed: ") + e.what());
        } catch (...) {
            Engine::LogError("adverts: a provider job failed with an unknown exception");
        }
        {
            std::lock_guard lock(_mutex);
            _running.reset();
            if (!done && !urgent && !entry.ticket->Cancelled() && !_stopping) {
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
