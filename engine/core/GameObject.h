// GameObject.h — game objects, templates (code recipes that build objects), cloning, destruction
// and look-up by name and tag.
//
// Contract:
//   - The running scene owns its objects. CreateObject() and Instantiate() return a reference that
//     is valid for the current call; keep a Ref<GameObject> (or Ref<T> of a component) beyond it.
//   - Instantiate(template) runs the recipe, places the clone, then runs Awake (and OnEnable) of
//     every component of the clone before returning, so the caller configures it right after
//     ("clone, then SetData"). Start runs before the clone's first FixedUpdate/Update.
//   - Objects created by code outside any recipe or scene build get Awake as each component is
//     added. Objects built by a scene builder get Awake after the whole scene exists.
//   - Destroy(object, delay) takes effect at the end of the frame in which the delay (scaled game
//     time) has passed; until then the object is still there and still found by Find. Children go
//     with their parent. Destroying twice is harmless.
//   - Find/FindWithTag see active objects only, in creation order.
//   - DontDestroyOnLoad keeps a root object (and its children) across scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Transform.h"

namespace Engine {

// `c` as a T, or null: dynamic_cast's answer, found once per dynamic type. (A dynamic_cast that
// misses compares type names character by character; UI walks ask it of every component of every
// object each frame.) Main thread only, like the objects.
template <typename T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        if (!c) return nullptr;
        static std::unordered_map<const std::type_info*, bool> isT;
        const std::type_info* type = &typeid(*c);
        auto it = isT.find(type);
        if (it == isT.end()) it = isT.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
        return it->second ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);  // an interface beside Component: a cross-cast
    }
}

// A node of the scene: name, tag, layer, active flag, transform and components.
class GameObject : public Object {
public:
    ~GameObject() override;

    // The object's name.
    const std::string& Name() const { return _name; }
    // Renames the object.
    void SetName(std::string name) { _name = std::move(name); }
    // The tag ("Untagged" by default).
    const std::string& Tag() const { return _tag; }
    // Sets the tag.
    void SetTag(std::string tag) { _tag = std::move(tag); }
    // True when the tag equals tag.
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Physics layer 0..31 (0 by default); also the layer of the object's physics body.
    int Layer() const { return _layer; }
    // Sets the layer (0..31; other values are refused and logged).
    void SetLayer(int layer);

    // The object's own active flag.
    bool ActiveSelf() const { return _activeSelf; }
    // True when this object and all its parents are active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activates or deactivates the object (OnEnable/OnDisable down the hierarchy; deactivating
    // stops the routines of its components and of its children's).
    void SetActive(bool active);
    // True once Destroy() has been called on it or a parent.
    bool IsDestroyQueued() const { return _destroyQueued; }

    // The transform.
    Transform& GetTransform() { return _transform; }
    // The transform.
    const Transform& GetTransform() const { return _transform; }

    // Adds a component constructed from args; see the contract for when Awake runs.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    // The first component of type T (nullptr when none).
    template <typename T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    // Every component of type T, in the order they were added.
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // The first T on this object or its children, depth-first; inactive objects are skipped
    // unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform._children)
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Every T on this object and its children, depth-first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The first T on this object or its parents.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o;
             o = o->_transform._parent ? &o->_transform._parent->GetGameObject() : nullptr)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // All components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend class PhysicsBinding;
    friend void DontDestroyOnLoad(GameObject&);
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : _transform._children)
            child->GetGameObject().CollectInChildren<T>(out, includeInactive);
    }

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
    bool _persistent = false;  // DontDestroyOnLoad
    bool _removed = false;     // torn down, deleted at the end of the frame's clean-up
    Transform _transform{this};
    std::vector<std::unique_ptr<Component>> _components;
    int _bodySlot = -1;  // physics binding record, engine internal
};

// An object template: a recipe that adds components and children to a fresh object, plus the
// template's own placement. Copyable; an empty template (no recipe) tests false.
struct Template {
    std::string name;                        // the clone's name
    std::function<void(GameObject&)> build;  // the recipe: components, sprites, colliders, children
    Vec3 position;                           // placement when cloned without a position
    float rotation = 0;                      // z rotation (degrees) when cloned without one
    Vec3 scale{1, 1, 1};                     // the clone's local scale
    // True when the template has a recipe.
    explicit operator bool() const { return bool(build); }
};

// Creates an empty active object (under parent when given); Awake rules as in the contract.
GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
// Clones a template at its own position and rotation.
GameObject& Instantiate(const Template& t);
// Clones a template under parent, at the template's position/rotation taken as local values.
GameObject& Instantiate(const Template& t, Transform* parent);
// Clones a template at a world position and z rotation (degrees), optionally under a parent.
GameObject& Instantiate(const Template& t, Vec3 position, float rotation = 0, Transform* parent = nullptr);

// Destroys an object (with its children) or a component at the end of the frame once `delay`
// seconds of game time have passed. Null is ignored.
void Destroy(Object* object, float delay = 0);
// Destroys an object or a component (see above).
inline void Destroy(Object& object, float delay = 0) {
    Destroy(&object, delay);
}
// Destroys the object or component a reference points to (ignored when already gone).
template <typename T>
void Destroy(const Ref<T>& ref, float delay = 0) {
    Destroy(static_cast<Object*>(ref.Get()), delay);
}
// Keeps a root object and its children alive across scene loads (a child is refused, logged).
void DontDestroyOnLoad(GameObject& object);

// The first active object with this name ("a/b" walks children from the root "a").
GameObject* Find(std::string_view name);
// The first active object with this tag.
GameObject* FindWithTag(std::string_view tag);
// Every active object with this tag, in creation order.
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
// Every object of the scene (active or not), in creation order; for tools and tests.
std::vector<GameObject*> AllObjects();

// The first component of type T on an active object, in creation order.
template <typename T>
T* FindObjectOfType() {
    for (GameObject* o : AllObjects())
        if (o->ActiveInHierarchy())
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}
// Every component of type T on active objects, in creation order.
template <typename T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* o : AllObjects())
        if (o->ActiveInHierarchy())
            for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace Engine
