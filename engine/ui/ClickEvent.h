// ClickEvent.h — a multicast list of parameterless handlers (a button's onClick).
//
// Contract:
//   - AddListener returns a handle; RemoveListener(handle) takes exactly that handler away.
//   - Invoke calls the handlers in the order they were added. Handlers may add or remove
//     handlers while it runs: a handler removed during the call is not called afterwards, one
//     added during the call waits for the next Invoke.
//   - Invoke with no handlers does nothing.
//   - A handler that throws does not stop the others: Invoke calls every handler and then
//     rethrows the first exception, so that the engine reports it with the object's name.
// The list owns copies of the handlers; a handler that captures a component must be removed
// before that component dies, or capture a Ref to it and test it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::UI {

class ClickEvent {
public:
    using Handler = std::function<void()>;
    using Handle = std::uint64_t;

    // Adds a handler at the end of the list; returns its handle (never 0).
    Handle AddListener(Handler handler);
    // Removes the handler with this handle; false when it is not in the list.
    bool RemoveListener(Handle handle);
    // Removes every handler.
    void RemoveAllListeners();
    // Number of handlers in the list.
    std::size_t ListenerCount() const { return _entries.size(); }
    // Calls every handler in order (see the contract for changes during the call).
    void Invoke();

private:
    struct Entry {
        Handle handle;
        std::shared_ptr<Handler> fn;
    };
    std::vector<Entry> _entries;
    Handle _next = 1;
};

}  // namespace Engine::UI
