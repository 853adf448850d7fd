// AdWorkerWeb.cpp — the advert worker in a page, where there are no threads: its jobs run one at a
// time, in order, on the main loop between frames (each Submit asks the browser for a turn of its
// event loop), or all at once in WaitIdle. The contract is AdWorker.h's; the thread is never
// started, so ThreadId() is the id of no thread.
#include <emscripten/emscripten.h>

#include <exception>
#include <set>
#include <string>

#include "AdWorker.h"
#include "platform/Log.h"

namespace Ads {

namespace {

// The workers alive: a turn of the event loop that comes after its worker is gone does nothing.
std::set<AdWorker*>& LiveWorkers() {
    static std::set<AdWorker*> live;
    return live;
}

// Runs one job; false when it stopped early at its LoadStop's request.
bool RunJob(const AdWorker::Job& job, const LoadStop& stop) {
    try {
        return job(stop);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("adverts: a provider job failed: ") + e.what());
    } catch (...) {
        Engine::LogError("adverts: a provider job failed with an unknown exception");
    }
    return true;
}

}  // namespace

AdWorker::AdWorker() {
    LiveWorkers().insert(this);
}

AdWorker::~AdWorker() {
    Stop();
    LiveWorkers().erase(this);
}

std::shared_ptr<AdWorker::Ticket> AdWorker::Submit(Job job, JobPriority priority) {
    if (_stopping) return nullptr;
    auto ticket = std::make_shared<Ticket>();
    // Jobs run whole, one at a time, so an urgent one never finds another running: it only goes
    // ahead of the ordinary ones still waiting.
    (priority == JobPriority::Urgent ? _urgent : _ordinary).push_back({std::move(job), ticket});
    ++_submitted;
    emscripten_async_call(
        [](void* self) {
            auto* worker = static_cast<AdWorker*>(self);
            if (LiveWorkers().count(worker)) worker->Run();
        },
        this, 0);
    return ticket;
}

void AdWorker::WaitIdle() {
    while (!_stopping && _finished < _submitted) Run();
}

void AdWorker::Stop() {
    _stopping = true;
    _urgent.clear();
    _ordinary.clear();
}

// One job: the oldest urgent one, else the oldest ordinary one, if any (a turn whose job
// WaitIdle already ran finds none); a given-up job is skipped.
void AdWorker::Run() {
    if (_stopping || (_urgent.empty() && _ordinary.empty())) return;
    std::deque<Entry>& from = _urgent.empty() ? _ordinary : _urgent;
    Entry entry = std::move(from.front());
    from.pop_front();
    if (!entry.ticket->Cancelled())
        RunJob(entry.job, LoadStop(entry.ticket->_preempted, entry.ticket->_cancelled));
    ++_finished;
}

}  // namespace Ads
