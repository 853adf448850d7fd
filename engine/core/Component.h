// Component.h — the base class of every behaviour attached to a GameObject.
//
// Contract:
//   - Create components only with GameObject::AddComponent<T>(); the object owns them. Remove one
//     with Destroy(component) (end of frame).
//   - Lifecycle, in order: OnAttached (inside AddComponent), Awake (inside the clone/scene-build
//     call, once the whole object or scene exists; deferred until the object is first active),
//     OnEnable, Start (before the first FixedUpdate/Update of the component), then every frame
//     FixedUpdate (per due fixed step), Update, LateUpdate; OnDisable when it or its object goes
//     inactive; OnDestroy at destruction. The full frame order is documented in core/Engine.h.
//   - Contact callbacks (OnCollisionEnter2D, OnTriggerEnter2D, and the Exit variants) arrive after
//     the physics step, on every component of the collider's object (and of the rigid body's object
//     when that is a parent), also on disabled components, as in the engine this API mirrors.
//   - Once its object is queued for destruction a component gets no more update or contact
//     callbacks (only OnDisable/OnDestroy at the end of the frame).
//   - An exception thrown from any callback is caught, logged with the object's name and the
//     component's class, and the frame goes on.
//   - Never keep a raw Component* across frames: use Ref<T>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

// A behaviour attached to a game object. Derive from it and override the callbacks you need.
class Component : public Object {
public:
    ~Component() override;

    // The object this component is attached to.
    GameObject& GetGameObject() const { return *_gameObject; }
    // The object's transform.
    Transform& GetTransform() const;
    // The object's name.
    const std::string& Name() const;
    // The object's tag.
    const std::string& Tag() const;
    // True when the object's tag equals tag.
    bool CompareTag(std::string_view tag) const;

    // The component's own enabled flag.
    bool Enabled() const { return _enabled; }
    // Enables or disables the component (OnEnable/OnDisable when its object is active).
    void SetEnabled(bool enabled);
    // True when enabled and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // True once Destroy() was called on this component (it goes at the end of the frame).
    bool IsDestroyQueued() const { return _destroyQueued || _removed; }
    // True once Awake has run.
    bool IsAwake() const { return _awoken; }

    // The first component of type T on the same object (nullptr when none).
    template <typename T>
    T* GetComponent() const;
    // The first T on the object or its children, depth-first (active ones unless includeInactive).
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // The first T on the object or its parents.
    template <typename T>
    T* GetComponentInParent() const;

    // Starts a routine owned by this component; its first step runs before this returns.
    // Refused (logged, empty handle) when the object is not active.
    RoutineHandle StartRoutine(Routine routine);
    // Stops one routine of this component (no-op for finished or foreign handles).
    void StopRoutine(RoutineHandle handle);
    // Stops every routine of this component.
    void StopAllRoutines();

protected:
    Component();

    // Right after AddComponent put the component on its object, before Awake (however late that
    // runs): for set-up that must see the object as built so far. Other components may be missing.
    virtual void OnAttached() {}
    // Creation: the object and its siblings/children (or the whole scene) exist.
    virtual void Awake() {}
    // Before the first FixedUpdate or Update.
    virtual void Start() {}
    // Once per frame.
    virtual void Update() {}
    // Once per due fixed step (0.02 s of scaled time), before the physics step.
    virtual void FixedUpdate() {}
    // Once per frame after updates, routines and animation.
    virtual void LateUpdate() {}
    // The component became enabled and active.
    virtual void OnEnable() {}
    // The component became disabled or inactive (also before OnDestroy).
    virtual void OnDisable() {}
    // The component is being destroyed (end of frame).
    virtual void OnDestroy() {}
    // A solid collider of this object started touching another one.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    // A solid contact of this object ended.
    virtual void OnCollisionExit2D(const Collision2D&) {}
    // A collider entered a trigger of this object, or this object's collider entered a trigger.
    virtual void OnTriggerEnter2D(Collider2D&) {}
    // A trigger overlap of this object ended.
    virtual void OnTriggerExit2D(Collider2D&) {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class PhysicsBinding;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;      // Awake has run
    bool _started = false;     // Start has run
    bool _enableSent = false;  // OnEnable sent without a matching OnDisable
    bool _destroyQueued = false;
    int _routines = 0;      // live routines started by this component
    bool _removed = false;  // torn down, deleted at the end of the frame's clean-up
};

}  // namespace Engine
