// AdEvent.h — a multicast list of parameterless handlers that any thread may change.
//
// Contract:
//   - Handlers are keyed by their owner (usually the subscribing component's `this`): Add replaces
//     the owner's earlier handler, so one owner is never subscribed twice; Remove takes it away.
//   - Add and Remove publish a new immutable list with a compare-and-swap loop: safe from any
//     thread, never blocking a Raise running at the same time.
//   - Raise calls a snapshot of the list in the order the owners first subscribed; raising with no
//     handler does nothing. The AdManager raises its events on the main thread only.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ads {

// The handler list.
class AdEvent {
public:
    using Handler = std::function<void()>;

    // Subscribes `handler` for `owner`, replacing any handler that owner had.
    void Add(const void* owner, Handler handler) {
        Update([&](List& list) {
            for (auto& entry : list)
                if (entry.first == owner) {
                    entry.second = handler;
                    return;
                }
            list.emplace_back(owner, handler);
        });
    }
    // Removes the handler of `owner` (nothing when it has none).
    void Remove(const void* owner) {
        Update([&](List& list) { std::erase_if(list, [&](const auto& e) { return e.first == owner; }); });
    }
    // Calls every handler (a snapshot: handlers may add or remove during the call).
    void Raise() const {
        std::shared_ptr<const List> list = _list.load();
        if (!list) return;
        for (const auto& entry : *list)
            if (entry.second) entry.second();
    }
    // Number of handlers.
    size_t Count() const {
        std::shared_ptr<const List> list = _list.load();
        return list ? list->size() : 0;
    }
    // True when `owner` has a handler.
    bool Contains(const void* owner) const {
        std::shared_ptr<const List> list = _list.load();
        if (!list) return false;
        for (const auto& entry : *list)
            if (entry.first == owner) return true;
        return false;
    }

private:
    using List = std::vector<std::pair<const void*, Handler>>;

    template <typename F>
    void Update(F&& change) {
        std::shared_ptr<const List> current = _list.load();
        for (;;) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            change(*next);
            std::shared_ptr<const List> published = std::move(next);
            if (_list.compare_exchange_weak(current, published)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> _list;
};

}  // namespace Ads
