// AdEvent.h — a multicast list of parameterless handlers that any thread may change.
//
// Contract:
//   - Handlers are keyed by their owner (usually the subscribing component's `this`): Add replaces
//     the owner's earlier handler, so one owner is never subscribed twice; Remove takes it away.
//   - Add and Remove build a new immutable list from a snapshot and publish it with a
//     compare-and-swap on the list's version, retrying when another thread published first: safe
//     from any thread. The snapshot and the swap hold a tiny spin lock for a pointer copy only;
//     handlers are never called under it, so a handler may change the list it is called from.
//   - Raise calls a snapshot of the list in the order the owners first subscribed; raising with no
//     handler does nothing. The AdManager raises its events on the main thread only.
#pragma once

#include <atomic>
#include <cstdint>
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
        std::shared_ptr<const List> list = Snapshot();
        if (!list) return;
        for (const auto& entry : *list)
            if (entry.second) entry.second();
    }
    // Number of handlers.
    size_t Count() const {
        std::shared_ptr<const List> list = Snapshot();
        return list ? list->size() : 0;
    }
    // True when `owner` has a handler.
    bool Contains(const void* owner) const {
        std::shared_ptr<const List> list = Snapshot();
        if (!list) return false;
        for (const auto& entry : *list)
            if (entry.first == owner) return true;
        return false;
    }

private:
    using List = std::vector<std::pair<const void*, Handler>>;

    template <typename F>
    void Update(F&& change) {
        for (;;) {
            uint64_t version = 0;
            std::shared_ptr<const List> current = Snapshot(&version);
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            change(*next);
            Guard guard(_busy);
            if (_version != version) continue;  // someone published meanwhile: start again
            _list = std::move(next);
            ++_version;
            return;
        }
    }
    std::shared_ptr<const List> Snapshot(uint64_t* version = nullptr) const {
        Guard guard(_busy);
        if (version) *version = _version;
        return _list;
    }
    // Holds the spin lock for a pointer copy or swap.
    struct Guard {
        explicit Guard(std::atomic_flag& f) : flag(f) {
            while (flag.test_and_set(std::memory_order_acquire)) flag.wait(true, std::memory_order_relaxed);
        }
        ~Guard() {
            flag.clear(std::memory_order_release);
            flag.notify_one();
        }
        std::atomic_flag& flag;
    };

    mutable std::atomic_flag _busy;
    std::shared_ptr<const List> _list;
    uint64_t _version = 0;
};

}  // namespace Ads
