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

void RunJob(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& e) {
        Engine::LogError(std::string("adverts: a provider job failed: ") + e.what());
    } catch (...) {
        Engine::LogError("adverts: a provider job failed with an unknown exception");
    }
}

}  // namespace

AdWorker::AdWorker() {
    LiveWorkers().insert(this);
}

AdWorker::~AdWorker() {
    Stop();
    LiveWorkers().erase(this);
}

void AdWorker::Submit(std::function<void()> job) {
    if (_stopping) return;
    _jobs.push_back(std::move(job));
    ++_submitted;
    emscripten_async_call(
        [](void* self) {
            auto* worker = static_cast<AdWorker*>(self);
            if (LiveWorkers().count(worker)) worker->Run();
        },
        this, 0);
}

void AdWorker::WaitIdle() {
    while (!_stopping && _finished < _submitted) Run();
}

void AdWorker::Stop() {
    _stopping = true;
    _jobs.clear();
}

// One job: the oldest waiting, if any (a turn whose job WaitIdle already ran finds none).
void AdWorker::Run() {
    if (_stopping || _jobs.empty()) return;
    std::function<void()> job = std::move(_jobs.front());
    _jobs.pop_front();
    RunJob(job);
    ++_finished;
}

}  // namespace Ads
