// Event.h — a multicast list of handlers: the game's events (a sensor line's EnterBrick,
// LeaveBrick, EnterItem, and the like).
//
// Contract:
//   - Add() appends a handler and returns its id (never 0); Remove(id) takes exactly that handler
//     away (unknown ids are ignored).
//   - Raise() calls the handlers in the order they were added. With no handlers it does nothing.
//     A handler may add or remove handlers (itself included) while Raise() runs: one removed during
//     the call is not called afterwards, one added during the call waits for the next Raise().
//   - The list owns copies of the handlers. A handler that captures a component must be removed
//     before that component dies, or capture an Engine::Ref to it and test it.
//   - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... A>
class Event {
public:
    // The handler type.
    using Handler = std::function<void(A...)>;

    // Appends a handler; returns its id for Remove.
    int Add(Handler handler) {
        int id = _next++;
        _entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // Removes the handler with this id (no-op when it is not in the list).
    void Remove(int id) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->id == id) {
                *it->alive = false;
                _entries.erase(it);
                return;
            }
        }
    }
    // Removes every handler.
    void Clear() {
        for (auto& e : _entries) *e.alive = false;
        _entries.clear();
    }
    // Number of handlers.
    size_t Count() const { return _entries.size(); }
    // Calls every handler in order (see the contract for changes during the call).
    void Raise(A... a) const {
        if (_entries.empty()) return;
        // A snapshot keeps the iteration safe when handlers change the list.
        std::vector<Entry> snapshot = _entries;
        for (const Entry& e : snapshot)
            if (*e.alive) (*e.fn)(a...);
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> fn;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    };
    std::vector<Entry> _entries;
    int _next = 1;
};
