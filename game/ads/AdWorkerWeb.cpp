// AdWorkerWeb.cpp — the advert worker in a page, where there are no threads: its jobs run one at a
// time, in order, on turns of the browser's event loop between frames (each Submit asks for a
// turn), or all at once in WaitIdle. A job under way (a fetch in flight) is called again on later
// turns, about every frame, until it ends; the frames go on meanwhile. The contract is
// AdWorker.h's; the thread is never started, so ThreadId() is the id of no thread.
#include <emscripten/emscripten.h>

#include <exception>
#include <set>
#include <string>

#include "AdWorker.h"
#include "platform/Log.h"

namespace Ads {

namespace {

// How often a job under way is called again: about once a frame.
constexpr int AgainMs = 16;

// The workers alive: a turn of the event loop that comes after its worker is gone does nothing.
std::set<AdWorker*>& LiveWorkers() {
    static std::set<AdWorker*> live;
    return live;
}

// Runs one call of a job.
JobStep RunJob(const AdWorker::Job& job, const LoadStop& stop) {
    try {
        return job(stop);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("adverts: a provider job failed: ") + e.what());
    } catch (...) {
        Engine::LogError("adverts: a provider job failed with an unknown exception");
    }
    return JobStep::Done;
}

}  // namespace

AdWorker::AdWorker() {
    LiveWorkers().insert(this);
}

AdWorker::~AdWorker() {
    Stop();
    LiveWorkers().erase(this);
}

void AdWorker::AskTurn(int ms) {
    if (_turnAsked) return;
    _turnAsked = true;
    emscripten_async_call(
        [](void* self) {
            auto* worker = static_cast<AdWorker*>(self);
            if (!LiveWorkers().count(worker)) return;
            worker->_turnAsked = false;
            worker->Run();
        },
        this, ms);
}

std::shared_ptr<AdWorker::Ticket> AdWorker::Submit(Job job, JobPriority priority) {
    if (_stopping) return nullptr;
    auto ticket = std::make_shared<Ticket>();
    if (priority == JobPriority::Urgent) {
        _urgent.push_back({std::move(job), ticket});
        // The ordinary load under way yields: it runs again after this one.
        if (_running) _running->_preempted = true;
    } else {
        _ordinary.push_back({std::move(job), ticket});
    }
    ++_submitted;
    AskTurn(0);
    return ticket;
}

void AdWorker::WaitIdle() {
    while (!_stopping && _finished < _submitted && Run()) {
    }
}

void AdWorker::Stop() {
    _stopping = true;
    _urgent.clear();
    _ordinary.clear();
    _current = {};
    _running.reset();
}

// One call: of the job under way, else of the oldest urgent job, else of the oldest ordinary
// one (a turn whose job WaitIdle already ran finds none); a given-up job that has not started is
// skipped. Then a turn for what is left.
bool AdWorker::Run() {
    if (_stopping) return false;
    bool urgent = false;
    if (!_current.job) {
        if (_urgent.empty() && _ordinary.empty()) return false;
        urgent = !_urgent.empty();
        std::deque<Entry>& from = urgent ? _urgent : _ordinary;
        _current = std::move(from.front());
        from.pop_front();
        if (_current.ticket->Cancelled()) {
            _current = {};
            ++_finished;
            if (!_urgent.empty() || !_ordinary.empty()) AskTurn(0);
            return true;
        }
        _current.ticket->_preempted = false;
        _running = urgent ? nullptr : _current.ticket;
    } else {
        urgent = _running != _current.ticket;
    }
    const JobStep step =
        RunJob(_current.job, LoadStop(_current.ticket->_preempted, _current.ticket->_cancelled));
    if (_stopping) return false;  // the job stopped the worker (its client went away)
    if (step == JobStep::Again) {
        AskTurn(AgainMs);
        return false;
    }
    Entry entry = std::move(_current);
    _current = {};
    _running.reset();
    if (step == JobStep::Stopped && !urgent && !entry.ticket->Cancelled()) {
        // Stopped for an urgent job: first in line again among the ordinary ones.
        _ordinary.push_front(std::move(entry));
        ++_preemptions;
    } else {
        ++_finished;
    }
    if (!_urgent.empty() || !_ordinary.empty()) AskTurn(0);
    return true;
}

}  // namespace Ads
