// Object.h — the base of game objects and components, and Ref<T>, the checked weak reference
// through which code keeps hold of them across frames.
//
// Contract:
//   - The scene owns every GameObject and a GameObject owns its components. Code never deletes
//     them: it calls Destroy(), which takes effect at the end of the frame (or after a delay).
//   - Raw pointers and references are for the duration of one call. Anything kept across frames is
//     a Ref<T>: it tests false once its target has been destroyed (from the end of the frame of the
//     Destroy() call), and dereferencing a dead Ref throws DestroyedObjectError.
//   - Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Engine {

namespace detail {
// Shared flag that outlives its object so that weak references can ask whether it is gone.
struct LifeToken {
    bool alive = true;
};
}  // namespace detail

// Thrown when code dereferences a Ref<T> whose object was destroyed.
class DestroyedObjectError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Common base of GameObject and Component: a process-unique id and the life flag.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Process-unique id, increasing in creation order (also the draw order tie-breaker).
    uint64_t InstanceId() const { return _instanceId; }
    // False once the object has been destroyed (its memory is already gone for raw pointers).
    bool IsAlive() const { return _life->alive; }
    // The life flag shared with Ref<T>; not for game code.
    const std::shared_ptr<detail::LifeToken>& LifeToken() const { return _life; }

protected:
    Object();

private:
    friend class Runtime;
    std::shared_ptr<detail::LifeToken> _life;
    uint64_t _instanceId;
};

// A checked weak reference to a GameObject or Component (or any Object). Copyable, cheap.
template <typename T>
class Ref {
public:
    // An empty reference (tests false).
    Ref() = default;
    // An empty reference (tests false).
    Ref(std::nullptr_t) {}  // NOLINT: implicit like a pointer
    // A reference to p (empty when p is null).
    Ref(T* p) : _ptr(p) {  // NOLINT: implicit like a pointer
        if (p) _life = static_cast<const Object*>(p)->LifeToken();
    }
    // A reference to p.
    Ref(T& p) : Ref(&p) {}  // NOLINT: implicit like a pointer
    // Converts from a reference to a derived class.
    template <typename U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : Ref(other.Get()) {}  // NOLINT: implicit like a pointer

    // The target, or nullptr when empty or destroyed.
    T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    // True while the target exists.
    explicit operator bool() const { return Get() != nullptr; }
    // Member access; throws DestroyedObjectError when the target is gone.
    T* operator->() const { return Checked(); }
    // The target; throws DestroyedObjectError when it is gone.
    T& operator*() const { return *Checked(); }
    // Same target (two dead references compare equal, like two nulls).
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    // True when empty or destroyed.
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // Same target as a raw pointer.
    bool operator==(const T* p) const { return Get() == p; }
    // Drops the target.
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) throw DestroyedObjectError("access to a destroyed or unset object reference");
        return p;
    }
    T* _ptr = nullptr;
    std::shared_ptr<detail::LifeToken> _life;
};

}  // namespace Engine
