#include "ui/ClickEvent.h"

#include <algorithm>
#include <exception>

namespace Engine::UI {

ClickEvent::Handle ClickEvent::AddListener(Handler handler) {
    Handle h = _next++;
    _entries.push_back({h, std::make_shared<Handler>(std::move(handler))});
    return h;
}

bool ClickEvent::RemoveListener(Handle handle) {
    auto it =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.handle == handle; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
}

void ClickEvent::RemoveAllListeners() {
    _entries.clear();
}

void ClickEvent::Invoke() {
    if (_entries.empty()) return;
    // A snapshot keeps the iteration valid while handlers edit the list; the handle check skips
    // handlers removed by an earlier handler of this same call.
    std::vector<Entry> snapshot = _entries;
    std::exception_ptr first;
    for (const Entry& e : snapshot) {
        bool stillThere = std::any_of(_entries.begin(), _entries.end(),
                                      [&](const Entry& x) { return x.handle == e.handle; });
        if (!stillThere || !*e.fn) continue;
        try {
            (*e.fn)();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace Engine::UI
