// Runtime.cpp — the object model and the frame loop.
//
// Sections: ids and the current runtime · Component · GameObject · free functions (create, clone,
// destroy, find) · Runtime set-up · lifecycle helpers · the frame · end of frame and scenes ·
// Time, Input, SceneManager facades · error reporting.
#include "core/Runtime.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <map>
#include <stdexcept>
#include <typeinfo>

#include "core/Animator.h"
#include "core/Camera.h"
#include "core/Engine.h"
#include "core/Resources.h"
#include "core/internal/PhysicsBinding.h"
#include "core/internal/RuntimeImpl.h"
#include "io/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace Engine {

// ==== ids and the current runtime ==========================================================

namespace {
// Frames an image's unpacked pixels stay after their last use (as long as an unused variant).
constexpr uint64_t IdleArtFrames = 300;
// Counts up from 1 and is never wound back, so id 0 belongs to no object and an id is not used
// again after its object goes.
uint64_t g_nextInstanceId = 1;
// Set as the last step of the Runtime constructor and cleared as the last step of its destructor,
// so callbacks run during the teardown still find a runtime.
Runtime* g_current = nullptr;

Runtime::Impl& Rt() {
    return Runtime::Current().Internal();
}

// A function-local static is built on first use, so scenes can be registered from static
// initialisers whatever their order. The transparent std::less<> lets a string_view be looked up
// without building a string.
std::map<std::string, SceneBuilder, std::less<>>& SceneRegistry() {
    static std::map<std::string, SceneBuilder, std::less<>> registry;
    return registry;
}

// Checked when a scene is asked for, so a wrong name throws at the caller rather than at the end
// of the frame, when the request is carried out.
void RequireScene(std::string_view name) {
    if (!IsSceneRegistered(name))
        throw std::invalid_argument("unknown scene '" + std::string(name) + "' (not registered)");
}
}  // namespace

Object::Object() : _life(std::make_shared<detail::LifeToken>()), _instanceId(g_nextInstanceId++) {}
Object::~Object() {
    // Queues keep a raw pointer together with this shared token. The token outlives the object, so
    // they can test it without touching freed memory.
    _life->alive = false;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no engine Runtime is running");
    return *g_current;
}
Runtime* Runtime::CurrentOrNull() {
    return g_current;
}

// Gives the bare class name of the dynamic type. "Game::Pool<Engine::Sprite>" becomes
// "Pool<Engine::Sprite>": the cut moves to 6 after "Game::", and the "::" inside the angle
// brackets is passed over because depth is 1 there.
std::string ClassName(const Component& c) {
    const char* raw = typeid(c).name();
    int status = 0;
    char* d = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : raw;
    // __cxa_demangle returns a malloc'ed buffer the caller must free; it is null on failure, which
    // free accepts.
    std::free(d);
    // Drop namespaces ("Engine::", "(anonymous namespace)::") but keep template arguments whole.
    size_t cut = std::string::npos, depth = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '<')
            ++depth;
        else if (out[i] == '>' && depth)
            --depth;
        else if (!depth && out[i] == ':' && out[i + 1] == ':')
            cut = i + 2;
    }
    return cut == std::string::npos ? out : out.substr(cut);
}

// ==== Component ============================================================================

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}
const std::string& Component::Name() const {
    return _gameObject->Name();
}
const std::string& Component::Tag() const {
    return _gameObject->Tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return _gameObject->CompareTag(tag);
}

// Before Awake, or while the object is inactive, only the flag changes; AwakeNow or Activated
// sends OnEnable later. Disabling a component does not stop its routines, whereas deactivating its
// object does.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_awoken || !_gameObject->_activeInHierarchy) return;
    Runtime::Impl& rt = Rt();
    if (enabled)
        rt.SendEnable(this);
    else
        rt.SendDisable(this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject->_activeInHierarchy;
}

// The routine runs up to its first wait before this returns, so the handle may name one that has
// already finished. An inactive object or a removed component gets an empty handle.
RoutineHandle Component::StartRoutine(Routine routine) {
    return Rt().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    Rt().StopRoutine(this, handle);
}
void Component::StopAllRoutines() {
    Rt().StopRoutines(this);
}

// ==== GameObject ===========================================================================

GameObject::GameObject(std::string name) : _name(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Physics::World::LayerCount) {
        LogError("GameObject::SetLayer: '" + _name + "': layer " + std::to_string(layer) + " is not 0..31");
        return;
    }
    if (layer == _layer) return;
    _layer = layer;
    // The physics binding is told only about objects that hold a body slot; for the others the new
    // layer is just stored.
    if (_bodySlot >= 0) Rt().physics->LayerChanged(*this);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // The object's own flag and its state in the hierarchy differ under an inactive parent:
    // switching such a child on changes _activeSelf alone, and its callbacks come when Activated
    // on the parent reaches it.
    bool parentActive = !_transform._parent || _transform._parent->_owner->_activeInHierarchy;
    bool now = active && parentActive;
    if (now == _activeInHierarchy) return;
    if (now)
        Rt().Activated(*this);
    else
        Rt().Deactivated(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back pointer must be set before Register, OnAttached and Awake run, since they may ask
    // for the object. The object owns the component; every other list holds a plain pointer.
    c->_gameObject = this;
    _components.push_back(std::move(component));
    Runtime::Impl& rt = Rt();
    rt.Register(c);
    rt.Guard(c, "OnAttached", [c] { c->OnAttached(); });
    // A non-empty stack means a template recipe or scene builder is running. Its components are
    // collected and awoken once the whole tree stands, so Awake can find siblings attached after
    // it. On an inactive object outside a build, Awake waits for Activated.
    if (!rt.awakeStack.empty())
        rt.awakeStack.back().push_back(c);
    else if (_activeInHierarchy)
        rt.AwakeNow(c);
}

// ==== free functions =======================================================================

GameObject& CreateObject(std::string name, Transform* parent) {
    return Rt().NewObject(std::move(name), parent);
}

GameObject& Instantiate(const Template& t) {
    // Without a parent the template's own position and rotation are used as world values.
    return Rt().Clone(t, std::nullopt, std::nullopt, nullptr, true);
}
GameObject& Instantiate(const Template& t, Transform* parent) {
    // Here the template's placement is local to the parent: position (1, 0, 0) under an unrotated,
    // unscaled parent at (5, 0, 0) ends up at (6, 0, 0).
    return Rt().Clone(t, std::nullopt, std::nullopt, parent, false);
}
GameObject& Instantiate(const Template& t, Vec3 position, float rotation, Transform* parent) {
    // The given position and rotation are world values even with a parent, unlike in the overload
    // that takes a parent alone.
    return Rt().Clone(t, position, rotation, parent, true);
}

// Nothing is deleted here. The request is queued and carried out in EndOfFrame, so pointers to the
// object stay valid for the rest of the frame.
void Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    Rt().QueueDestroy(object, delay);
}

void DontDestroyOnLoad(GameObject& object) {
    // BuildScene reads the persistent flag on root objects only, so setting it on a child would
    // not keep that child.
    if (object.GetTransform().Parent()) {
        LogError("DontDestroyOnLoad: '" + object.Name() + "' is not a root object");
        return;
    }
    object._persistent = true;
}

// Returns the first active match in creation order. For "Hud/Panel/Score" it looks for a root
// named "Hud" and lets its transform find "Panel/Score"; if that fails, the search goes on with
// the next root of the same name.
GameObject* Find(std::string_view name) {
    Runtime::Impl& rt = Rt();
    size_t slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    for (auto& o : rt.objects) {
        if (!o || !o->ActiveInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (o->Name() == name) return o.get();
        } else if (!o->GetTransform().Parent() && o->Name() == first) {
            Transform* t = o->GetTransform().Find(name.substr(slash + 1));
            if (t && t->GetGameObject().ActiveInHierarchy()) return &t->GetGameObject();
        }
    }
    return nullptr;
}

GameObject* FindWithTag(std::string_view tag) {
    for (auto& o : Rt().objects)
        if (o && o->ActiveInHierarchy() && o->CompareTag(tag)) return o.get();
    return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& o : Rt().objects)
        if (o && o->ActiveInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
    return out;
}

// Unlike the searches above, this includes inactive objects.
std::vector<GameObject*> AllObjects() {
    std::vector<GameObject*> out;
    for (auto& o : Rt().objects)
        if (o) out.push_back(o.get());
    return out;
}

// ==== Runtime set-up =======================================================================

Runtime::Runtime(RuntimeOptions options) : _impl(std::make_unique<Impl>()) {
    // Throwing here leaves the running Runtime untouched: a constructor that throws never gets its
    // own destructor run, so g_current is not cleared.
    if (g_current) throw std::logic_error("an engine Runtime is already running");
    // The baseline that LoggedErrors subtracts, taken before the set-up below can log anything.
    _impl->loggedErrorsAtStart = LoggedErrorCount();
    _impl->options = options;
    _impl->self = this;
    _impl->viewSize = options.viewSize;
    _impl->mixer = options.deviceAudio ? Io::Mixer::CreateDevice() : Io::Mixer::CreateSilent();
    _impl->world = std::make_unique<Physics::World>();
    // The binding is built on the world, so the world comes first here and is released last in the
    // destructor.
    _impl->physics = std::make_unique<PhysicsBinding>(*_impl->world);
    if (options.seed) Random::Shared().Seed(*options.seed);
    g_current = this;
}

Runtime::~Runtime() {
    Impl& rt = *_impl;
    // Everything goes, persistent objects too; callbacks still see a running engine.
    for (size_t i = 0; i < rt.objects.size(); ++i) {
        // Walking the roots is enough, as DestroyObjectTree takes the children along. The index
        // loop also reaches objects that an OnDestroy creates, because they are appended.
        GameObject* o = rt.objects[i].get();
        if (o && !o->_transform._parent) rt.DestroyObjectTree(*o);
    }
    // Kill lowers the owner's routine count, and coroutine frames may use their component while
    // being destroyed, so the tasks must go before Finalize deletes the owners.
    for (auto& t : rt.tasks) rt.Kill(*t);
    rt.tasks.clear();
    rt.Finalize();
    rt.objects.clear();
    rt.physics.reset();
    rt.world.reset();
    g_current = nullptr;
}

Io::InputState& Runtime::Input() {
    return _impl->input;
}
Io::Mixer& Runtime::Mixer() {
    return *_impl->mixer;
}
Physics::World& Runtime::PhysicsWorld() {
    return *_impl->world;
}
Vec2 Runtime::ViewSize() const {
    return _impl->viewSize;
}
void Runtime::SetViewSize(Vec2 size) {
    _impl->viewSize = size;
}
void Runtime::SetArtAheadBudget(double seconds) {
    _impl->artAheadBudget = seconds;
}
uint64_t Runtime::FrameCount() const {
    return _impl->frameCount;
}
const Scene& Runtime::ActiveScene() const {
    return _impl->scene;
}
int Runtime::CallbackErrors() const {
    return _impl->errors;
}
uint64_t Runtime::LoggedErrors() const {
    return LoggedErrorCount() - _impl->loggedErrorsAtStart;
}
const std::string& Runtime::LastCallbackError() const {
    return _impl->lastError;
}
size_t Runtime::ObjectCount() const {
    return size_t(
        std::count_if(_impl->objects.begin(), _impl->objects.end(), [](auto& o) { return bool(o); }));
}

void Runtime::LoadSceneNow(std::string_view name) {
    // Inside a frame the old scene's objects are still being iterated: tearing them down here
    // would pull the floor from under the callback that asked. SceneManager::LoadScene queues it.
    if (_impl->inFrame)
        throw std::logic_error("LoadSceneNow('" + std::string(name) +
                               "') inside a frame; use SceneManager::LoadScene to switch at its end");
    RequireScene(name);
    // Earlier requests are dropped, or they would replace this scene at the end of the next frame.
    // An AsyncOperation a caller still holds then stays undone.
    _impl->pendingScene.reset();
    _impl->async.reset();
    _impl->BuildScene(std::string(name));
}

// ==== lifecycle helpers ====================================================================

GameObject& Runtime::Impl::NewObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& o = *owned;
    // The list owns the object through a pointer, so the returned reference stays good when the
    // list grows.
    objects.push_back(std::move(owned));
    if (parent) {
        o._transform._parent = parent;
        parent->_children.push_back(&o._transform);
        // A child made under an inactive parent starts inactive, which keeps its components from
        // waking until the parent is activated.
        o._activeInHierarchy = parent->_owner->_activeInHierarchy;
    }
    return o;
}

// The typed lists let the frame visit animators, renderables and cameras without casting each
// time. They are in attach order, hold plain pointers, and must be cleared of an entry before it
// is deleted; Finalize does that.
void Runtime::Impl::Register(Component* c) {
    components.push_back(c);
    if (auto* a = dynamic_cast<Animator*>(c)) animators.push_back(a);
    if (auto* r = dynamic_cast<Renderable*>(c)) renderables.push_back(r);
    if (auto* cam = dynamic_cast<Camera*>(c)) cameras.push_back(cam);
}

void Runtime::Impl::AwakeNow(Component* c) {
    if (c->_awoken || c->_destroyQueued) return;
    // Set before the callback, so that an Awake which deactivates and reactivates its object does
    // not run twice.
    c->_awoken = true;
    Guard(c, "Awake", [&] { CallAwake(c); });
    // Awake may have disabled the component or deactivated its object, so both are read
    // afterwards. If it already caused an OnEnable, the flag in SendEnable stops a second one.
    if (c->_enabled && c->_gameObject->_activeInHierarchy) SendEnable(c);
    // Queued even when disabled: RunStarts leaves the entry in place until the component is
    // enabled and its object active.
    pendingStart.push_back(c);
}

// _enableSent keeps the callbacks strictly paired: no second OnEnable without an OnDisable between
// them, and no OnDisable for a component that never had OnEnable.
void Runtime::Impl::SendEnable(Component* c) {
    if (c->_enableSent) return;
    c->_enableSent = true;
    Guard(c, "OnEnable", [&] { CallOnEnable(c); });
}

void Runtime::Impl::SendDisable(Component* c) {
    if (!c->_enableSent) return;
    c->_enableSent = false;
    Guard(c, "OnDisable", [&] { CallOnDisable(c); });
}

// Wakes or enables the object's own components first, then goes down to the children, so a
// parent's callbacks come before those of its children.
void Runtime::Impl::Activated(GameObject& o) {
    o._activeInHierarchy = true;
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < o._components.size(); ++i) {
        Component* c = o._components[i].get();
        if (!c->_awoken) {
            bool constructing = false;
            // A component still listed in a segment belongs to a recipe or builder that has not
            // finished, for instance one that switches its object off and on again. It is awoken
            // with the rest when that build ends.
            for (auto& seg : awakeStack)
                if (std::find(seg.begin(), seg.end(), c) != seg.end()) constructing = true;
            if (!constructing) AwakeNow(c);
        } else if (c->_enabled) {
            SendEnable(c);
        }
        if (!o._activeInHierarchy) return;  // a callback deactivated it again
    }
    for (size_t i = 0; i < o._transform._children.size(); ++i) {
        GameObject& child = *o._transform._children[i]->_owner;
        // A child switched off by its own flag stays off with everything below it. One that a
        // callback has already activated is not visited twice.
        if (child._activeSelf && !child._activeInHierarchy) Activated(child);
    }
}

void Runtime::Impl::Deactivated(GameObject& o) {
    // Cleared before the callbacks, so StartRoutine refuses anything an OnDisable tries to start
    // on this object. Components stay awoken, and a later activation sends them OnEnable without a
    // second Awake.
    o._activeInHierarchy = false;
    for (size_t i = 0; i < o._components.size(); ++i) {
        Component* c = o._components[i].get();
        StopRoutines(c);
        SendDisable(c);
    }
    for (size_t i = 0; i < o._transform._children.size(); ++i) {
        GameObject& child = *o._transform._children[i]->_owner;
        if (child._activeInHierarchy) Deactivated(child);
    }
}

GameObject& Runtime::Impl::Clone(const Template& t, std::optional<Vec3> position,
                                 std::optional<float> rotation, Transform* parent, bool worldPlacement) {
    // Every clone has its own segment. When a recipe instantiates another template, the inner
    // clone's components are therefore awoken as soon as that one is complete, before the outer
    // ones.
    awakeStack.emplace_back();
    GameObject& o = NewObject(t.name, parent);
    o._transform._localScale = t.scale;
    if (t.build) {
        try {
            t.build(o);
        } catch (const std::exception& e) {
            // A failed recipe is logged and counted, but the object is kept with whatever was
            // built so far, then placed and awoken like any other.
            LogError("Instantiate: the recipe of template '" + t.name + "' failed: " + e.what());
            ++errors;
            lastError = e.what();
        }
    }
    // The placement follows the recipe and precedes Awake, so it overrides a position the recipe
    // gave the root, and Awake already sees the final one.
    Vec3 pos = position.value_or(t.position);
    float rot = rotation.value_or(t.rotation);
    if (worldPlacement) {
        o._transform.SetPosition(pos);
        o._transform.SetRotation(rot);
    } else {
        o._transform.SetLocalPosition(pos);
        o._transform.SetLocalRotation(rot);
    }
    // The segment is taken off the stack before the Awakes. Left there, it would swallow
    // components attached during an Awake, and they would never be awoken.
    std::vector<Component*> created = std::move(awakeStack.back());
    awakeStack.pop_back();
    for (Component* c : created)
        if (c->_gameObject->_activeInHierarchy) AwakeNow(c);
    return o;
}

void Runtime::Impl::QueueDestroy(Object* target, float delay) {
    if (delay > 0) {
        // The due time is game time, so a time scale of 0 holds it: a delay of 2 asked for at 10 s
        // falls due at 12 s. The target is not marked yet and goes on receiving callbacks. The
        // token covers its being destroyed earlier.
        delayed.push_back({target, target->LifeToken(), gameTime + double(delay)});
        return;
    }
    if (auto* o = dynamic_cast<GameObject*>(target)) {
        if (o->_destroyQueued) return;
        // Mark the whole tree so it stops receiving callbacks at once.
        std::vector<GameObject*> stack{o};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->_destroyQueued = true;
            for (Transform* ch : g->_transform._children) stack.push_back(ch->_owner);
        }
        // Only the root of the marked tree is queued; DestroyObjectTree gathers the children
        // afresh. A child queued earlier on its own is skipped there once it is marked as removed.
        destroyQueue.emplace_back(o, o->LifeToken());
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->_destroyQueued) return;
        c->_destroyQueued = true;
        destroyQueue.emplace_back(c, c->LifeToken());
    }
}

void Runtime::Impl::RunStarts() {
    bool any = false;
    // The size is read anew each round, so components that a Start creates are started in this
    // same pass. With A and a disabled B waiting, and A attaching C, the list goes from [A, B] to
    // [null, B, C], then [null, B, null], and ends as [B].
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i];
        if (!c) continue;
        if (c->_destroyQueued || c->_gameObject->_destroyQueued) continue;
        if (!c->_enabled || !c->_gameObject->_activeInHierarchy) continue;
        // The slot is emptied before the call so Start cannot run twice; erasing only after the
        // loop keeps the indices steady while callbacks append.
        pendingStart[i] = nullptr;
        any = true;
        c->_started = true;
        Guard(c, "Start", [&] { CallStart(c); });
    }
    if (any) std::erase(pendingStart, nullptr);
}

// Runs the farewell callbacks and marks the component, but frees nothing. With objectGoing the
// owning object's deletion takes it along; otherwise it is listed as doomed and Finalize removes
// it from its object.
void Runtime::Impl::DestroyComponent(Component* c, bool objectGoing) {
    if (c->_removed) return;
    SendDisable(c);
    StopRoutines(c);
    Guard(c, "OnDestroy", [&] { CallOnDestroy(c); });
    StopRoutines(c);  // OnDestroy may have started one
    // From here on StartRoutine refuses this component, and a second call returns at the top.
    c->_removed = true;
    // If a recipe or builder is still running, this keeps it from waking a component that has
    // already been torn down.
    for (auto& seg : awakeStack) std::erase(seg, c);
    objectsRemoved = true;
    if (!objectGoing) doomedComponents.push_back(c);
}

void Runtime::Impl::DestroyObjectTree(GameObject& root) {
    if (root._removed) return;
    // Collect the tree (parents first); every OnDestroy runs before anything is deleted.
    std::vector<GameObject*> tree{&root};
    // The list grows while it is walked, giving level order: a root with children A and B, where A
    // has a child C, yields root, A, B, C.
    for (size_t i = 0; i < tree.size(); ++i) {
        tree[i]->_destroyQueued = true;
        for (Transform* ch : tree[i]->_transform._children) tree.push_back(ch->_owner);
    }
    for (GameObject* g : tree)
        for (size_t i = 0; i < g->_components.size(); ++i) DestroyComponent(g->_components[i].get(), true);
    // Unlinked only after the callbacks, so an OnDestroy can still reach the parent. A parent that
    // lives on must not keep a pointer to a transform about to be deleted.
    if (Transform* p = root._transform._parent) std::erase(p->_children, &root._transform);
    root._transform._parent = nullptr;
    for (GameObject* g : tree) {
        if (g->_bodySlot >= 0) physics->ObjectGone(*g);
        g->_removed = true;
    }
    objectsRemoved = true;
}

// Torn-down objects and components are deleted here, away from the loops that iterate them. The
// flag makes the call nearly free when nothing was removed.
void Runtime::Impl::Finalize() {
    if (!objectsRemoved) return;
    objectsRemoved = false;
    // Reads the component and its object, so all the plain-pointer lists have to be filtered while
    // both still exist; the objects are deleted last for that reason.
    auto gone = [](const Component* c) { return c && (c->_removed || c->_gameObject->_removed); };
    std::erase_if(components, [&](Component* c) { return !c || gone(c); });
    std::erase_if(pendingStart, [&](Component* c) { return !c || gone(c); });
    std::erase_if(animators, [&](Animator* c) { return !c || gone(c); });
    std::erase_if(renderables, [&](Renderable* c) { return !c || gone(c); });
    std::erase_if(cameras, [&](Camera* c) { return !c || gone(c); });
    for (Component* c : doomedComponents) {
        GameObject* o = c->_gameObject;
        if (o->_removed) continue;                                             // goes with its object
        std::erase_if(o->_components, [c](auto& p) { return p.get() == c; });  // deletes c
    }
    doomedComponents.clear();
    std::erase_if(objects, [](auto& p) { return !p || p->_removed; });  // deletes objects and components
}

// Runs the callbacks and marks the target as removed; the memory stays valid until Finalize.
void Runtime::Impl::DestroyNow(Object* target) {
    if (auto* o = dynamic_cast<GameObject*>(target)) {
        DestroyObjectTree(*o);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponent(c, false);
    }
}

// ==== the frame ============================================================================

void Runtime::Frame(float realDelta, Render::Renderer* renderer) {
    Impl& rt = *_impl;
    const auto started = std::chrono::steady_clock::now();
    // While this is set, a routine's wait cannot end in the current frame, and LoadSceneNow
    // refuses to run.
    rt.inFrame = true;
    if (realDelta < 0) realDelta = 0;
    rt.unscaledDelta = realDelta;
    rt.realTime += realDelta;
    // After a 2 s stall, real time moves on by 2 s, but game time by at most MaximumDeltaTime
    // times the time scale, which also bounds the number of fixed steps below.
    float scaled = std::min(realDelta, Time::MaximumDeltaTime) * rt.timeScale;
    rt.delta = scaled;
    rt.gameTime += scaled;
    // Sound advances by real time, so it plays on at time scale 0.
    rt.mixer->Advance(realDelta);

    rt.RunStarts();

    // Fixed steps.
    int steps = rt.clock.Advance(scaled);
    for (int s = 0; s < steps; ++s) {
        rt.inFixed = true;
        rt.fixedTime += rt.fixedDelta;
        // The count is fixed before the loop, so components attached during the pass wait for the
        // next one. The list does not shrink meanwhile, because entries are erased only in
        // Finalize.
        for (size_t i = 0, n = rt.components.size(); i < n; ++i) {
            Component* c = rt.components[i];
            if (Impl::Updatable(c)) rt.Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        rt.physics->Sync();
        rt.world->Step(rt.fixedDelta);
        rt.physics->AfterStep();
        rt.physics->Dispatch(rt);
        // Counted after the contacts and before the resume. A routine that began its wait in this
        // step's FixedUpdate was stamped with, say, 7, and goes on now at 8; if it waits again it
        // is stamped 8 and needs another step.
        ++rt.fixedStepCount;
        rt.ResumeFixedWaits();
        rt.inFixed = false;
        // Components made during the step get their Start before the next step. inFixed is already
        // off, so Time gives them frame values.
        rt.RunStarts();
    }
    // Catches what the first pass left behind, such as a component early in the list that was
    // enabled by the Start of a later one.
    if (steps == 0) rt.RunStarts();

    Io::PollLinkOpeners();  // a link the browser could not open shows why in this frame's updates

    // Updates.
    for (size_t i = 0, n = rt.components.size(); i < n; ++i) {
        Component* c = rt.components[i];
        if (Impl::Updatable(c)) rt.Guard(c, "Update", [&] { c->Update(); });
    }

    // Comes before animation and LateUpdate, so both see in the same frame what a routine has
    // changed.
    rt.ResumeFrameWaits();

    // Animation.
    for (size_t i = 0, n = rt.animators.size(); i < n; ++i) {
        Animator* a = rt.animators[i];
        // Advances by the scaled time, so animations stand still at time scale 0.
        if (Impl::Updatable(a)) rt.Guard(a, "animation", [&] { a->Advance(scaled); });
    }

    for (size_t i = 0, n = rt.components.size(); i < n; ++i) {
        Component* c = rt.components[i];
        if (Impl::Updatable(c)) rt.Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
    }

    if (renderer) RenderPass(*renderer);
    // Art nobody asked for yet, in frames with time to spare, so that the first advert or scene
    // that needs it does not stall on loading it; not while a new scene is still baking its look.
    if (rt.artAheadBudget > 0 && !rt.artAheadDone && renderer && !renderer->Stats().held) {
        // What is left of the budget after the work so far: 0.012 s allowed and 0.009 s used
        // leaves 0.003 s. LoadArtAhead loads at least one piece per call, so it is not called at
        // all when nothing is left.
        const double spare =
            rt.artAheadBudget -
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (spare > 0) rt.artAheadDone = !Resources::LoadArtAhead(spare);
    }
    // Art whose looks are all baked (or on the GPU) keeps only its packed pixels until a new look
    // needs it: a scene's atlases do not stay unpacked through the scenes that do not draw them.
    Render::ReleaseIdlePixels(IdleArtFrames);

    const int loadBefore = rt.scene._loadIndex;
    // Deletion and scene changes wait until here, when none of the loops above is still walking
    // the lists.
    rt.EndOfFrame();
    // A scene built just now is drawn next frame for the first time, after its Start pass: bake
    // ahead what it would draw as it stands, so that frame mostly finds its images cached.
    if (renderer && rt.scene._loadIndex != loadBefore) PrepareNewScene(*renderer);
    // Raised while inFrame is still set. A wait begun in an Awake of a scene built just now is
    // stamped frameCount + 1, which is the very next frame.
    ++rt.frameCount;
    rt.inFrame = false;
}

namespace {
// The renderer's camera follows the scene's main camera (a default view without one).
void AimCamera(Render::Renderer& renderer, Camera* cam) {
    // Only the centre and half height are set; the viewport belongs to the renderer and is left
    // alone.
    Render::Camera2D& rc = renderer.Camera();
    if (cam) {
        Render::Camera2D c2 = cam->ToCamera2D();
        rc.center = c2.center;
        rc.halfHeight = c2.halfHeight;
    } else {
        rc.center = {0, 0};
        // Without a camera the view is 10 units high around the origin.
        rc.halfHeight = 5;
    }
}
}  // namespace

void Runtime::RenderPass(Render::Renderer& renderer) {
    Impl& rt = *_impl;
    Camera* cam = Camera::Main();
    Render::Camera2D& rc = renderer.Camera();
    AimCamera(renderer, cam);
    // The load index also rises when the same scene is loaded again, so a reload counts as new.
    // Both triggers are used up here, and the hold is requested once.
    if (rt.scene._loadIndex != rt.drawnLoad || rt.holdDrawing) {
        // A new scene's images are many and all new: let the renderer bake them over a few frames
        // (if its host allows) rather than stall on the first one.
        rt.drawnLoad = rt.scene._loadIndex;
        rt.holdDrawing = false;
        renderer.HoldUntilReady(SceneWarmUpFrames);
    }
    renderer.BeginFrame(cam ? cam->BackgroundColor() : Color(0, 0, 0, 1));
    Vec2 view{float(rc.viewport.w), float(rc.viewport.h)};
    // The last value is 1 for a viewport 1920 high and 0.5 for one 960 high.
    RenderContext ctx{renderer, rc, view, view.y / 1920.f};
    for (size_t i = 0, n = rt.renderables.size(); i < n; ++i) {
        Renderable* r = rt.renderables[i];
        if (r && !r->_removed && r->_enabled && r->_awoken && r->_gameObject->_activeInHierarchy)
            rt.Guard(r, "Submit", [&] { r->Submit(ctx); });
    }
    renderer.BeginPrepare();
    for (size_t i = 0, n = rt.renderables.size(); i < n; ++i) {
        Renderable* r = rt.renderables[i];
        // Unlike Submit, this does not ask for the object to be active: something hidden after its
        // Awake can have its images ready before it is shown.
        if (r && !r->_removed && r->_enabled && r->_awoken) rt.Guard(r, "Prepare", [&] { r->Prepare(ctx); });
    }
    renderer.EndPrepare();
    renderer.EndFrame();
}

void Runtime::PrepareNewScene(Render::Renderer& renderer) {
    Impl& rt = *_impl;
    // The renderer is still aimed by the scene drawn in this frame, while the looks must be
    // prepared for the new scene's camera.
    AimCamera(renderer, Camera::Main());
    const Render::Camera2D& rc = renderer.Camera();
    Vec2 view{float(rc.viewport.w), float(rc.viewport.h)};
    RenderContext ctx{renderer, rc, view, view.y / 1920.f};
    // Everything the scene shows and prepares, queued as prepared looks: baking them never
    // changes a pixel, and a look its Start pass changes is simply made again when drawn.
    renderer.BeginPrepare();
    for (size_t i = 0, n = rt.renderables.size(); i < n; ++i) {
        Renderable* r = rt.renderables[i];
        if (r && !r->_removed && r->_enabled && r->_awoken && r->_gameObject->_activeInHierarchy)
            rt.Guard(r, "Submit", [&] { r->Submit(ctx); });
    }
    for (size_t i = 0, n = rt.renderables.size(); i < n; ++i) {
        Renderable* r = rt.renderables[i];
        if (r && !r->_removed && r->_enabled && r->_awoken) rt.Guard(r, "Prepare", [&] { r->Prepare(ctx); });
    }
    renderer.EndPrepare();
    renderer.BakePreparedNow(NewSceneBakeBudget);
}

void Runtime::HoldDrawingUntilReady() {
    // Takes effect once, at the next RenderPass, which clears it.
    _impl->holdDrawing = true;
}

// ==== end of frame and scenes ==============================================================

void Runtime::Impl::EndOfFrame() {
    // Delayed destructions that are due (game time; a tiny tolerance for frame rounding).
    if (!delayed.empty()) {
        std::vector<Delayed> due;
        std::erase_if(delayed, [&](const Delayed& d) {
            // Entries whose target is already gone are dropped by looking at the token alone; the
            // target pointer may dangle by now.
            if (!d.life->alive) return true;
            if (d.time <= gameTime + 1e-5) {
                due.push_back(d);
                return true;
            }
            return false;
        });
        for (auto& d : due)
            if (d.life->alive) QueueDestroy(d.target, 0);
    }
    // Destructions queued during the frame (and those their OnDestroy queues).
    for (size_t i = 0; i < destroyQueue.size(); ++i) {
        // Copied, not referenced: an OnDestroy may queue more, and the growing vector would move
        // its elements. The index loop then handles those additions in the same frame.
        auto [o, life] = destroyQueue[i];
        if (life->alive) DestroyNow(o);  // torn-down objects stay alive until Finalize
    }
    destroyQueue.clear();
    // The frames of killed routines go before Finalize deletes their owners, so no task is left
    // pointing at a deleted component.
    SweepTasks();
    Finalize();

    // Background scene load.
    if (async) {
        if (async->_framesLoaded < SceneManager::AsyncLoadFrames) {
            ++async->_framesLoaded;
            // Progress is a count of frames: 0.45 halfway and 0.9 at the end, where it stays until
            // activation is allowed. It becomes 1 only after the scene has been built.
            async->_progress = 0.9f * float(async->_framesLoaded) / float(SceneManager::AsyncLoadFrames);
        }
        if (async->_framesLoaded >= SceneManager::AsyncLoadFrames && async->_allowActivation)
            pendingScene = async->_scene;
    }
    if (pendingScene) {
        std::string name = std::move(*pendingScene);
        // The request is cleared before building, so that a scene change asked for by the new
        // scene's Awake is kept for the end of the next frame.
        pendingScene.reset();
        std::shared_ptr<AsyncOperation> op = std::move(async);
        BuildScene(name);
        if (op && op->_scene == name) {
            // Set after the build, so whoever polls the operation sees it done only when the
            // scene's objects exist and have been awoken.
            op->_progress = 1;
            op->_done = true;
        }
    }
    Finalize();
}

void Runtime::Impl::BuildScene(const std::string& name) {
    auto it = SceneRegistry().find(name);
    if (it == SceneRegistry().end())
        throw std::invalid_argument("unknown scene '" + name + "' (not registered)");
    SceneBuilder builder = it->second;  // a copy: the builder may register scenes
    // The old scene goes, except the objects kept across loads.
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i].get();
        // Roots decide for their whole tree: the children of a persistent root stay with it. New
        // roots made by an OnDestroy are appended and go as well, unless marked persistent.
        if (o && !o->_transform._parent && !o->_persistent) DestroyObjectTree(*o);
    }
    destroyQueue.clear();
    SweepTasks();
    Finalize();
    // Must follow Finalize, which ends the life tokens of the old scene's objects; timed
    // destructions of persistent objects remain.
    std::erase_if(delayed, [](const Delayed& d) { return !d.life->alive; });

    scene._name = name;
    scene._loadIndex = ++loadCount;
    // Collects everything the builder attaches, so no Awake runs before the whole scene stands and
    // each can find the others.
    awakeStack.emplace_back();
    try {
        builder(scene);
    } catch (const std::exception& e) {
        // A failing builder leaves a partial scene in place: what it made before the exception is
        // awoken and used.
        LogError("scene '" + name + "': its builder failed: " + e.what());
        ++errors;
        lastError = e.what();
    }
    std::vector<Component*> created = std::move(awakeStack.back());
    awakeStack.pop_back();
    for (Component* c : created)
        if (c->_gameObject->_activeInHierarchy) AwakeNow(c);
}

void RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    SceneRegistry()[std::move(name)] = std::move(builder);
}

bool IsSceneRegistered(std::string_view name) {
    return SceneRegistry().find(name) != SceneRegistry().end();
}

std::vector<std::string> RegisteredScenes() {
    std::vector<std::string> out;
    for (auto& [k, v] : SceneRegistry()) out.push_back(k);
    return out;
}

void SceneManager::LoadScene(std::string_view name) {
    RequireScene(name);
    Runtime::Impl& rt = Rt();
    // The latest request wins: a direct load cancels a background one, and LoadSceneAsync cancels
    // a direct one in turn.
    rt.async.reset();
    rt.pendingScene = std::string(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    RequireScene(name);
    Runtime::Impl& rt = Rt();
    rt.pendingScene.reset();
    auto op = std::make_shared<AsyncOperation>();
    op->_scene = std::string(name);
    // Shared with the caller, who can watch its progress and hold back the activation while
    // EndOfFrame counts the frames.
    rt.async = op;
    return op;
}

const Scene& SceneManager::ActiveScene() {
    return Rt().scene;
}

// ==== facades ==============================================================================

float Time::DeltaTime() {
    Runtime::Impl& rt = Rt();
    // Inside a fixed step this is the full step even at time scale 0.5, since slower time makes
    // the steps rarer, not shorter. It is 0 only at scale 0.
    return rt.inFixed ? rt.fixedDelta * (rt.timeScale > 0 ? 1.f : 0.f) : rt.delta;
}
float Time::UnscaledDeltaTime() {
    return Rt().unscaledDelta;
}
float Time::GameTime() {
    Runtime::Impl& rt = Rt();
    // Kept as double and narrowed only here, so small frame times do not get lost in a large sum.
    return float(rt.inFixed ? rt.fixedTime : rt.gameTime);
}
float Time::UnscaledTime() {
    return float(Rt().realTime);
}
float Time::TimeScale() {
    return Rt().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative values and NaN fail the comparison and become 0.
    Rt().timeScale = scale > 0 ? scale : 0;
}
float Time::FixedDeltaTime() {
    return Rt().fixedDelta;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN is refused too; the old step then stays in
    // force.
    if (!(seconds >= 0.001f)) {
        LogError("Time::SetFixedDeltaTime: " + std::to_string(seconds) + " s is too short");
        return;
    }
    Rt().fixedDelta = seconds;
    // The clock decides how many steps a frame runs, and fixedDelta how far each one moves the
    // world, so both must change together.
    Rt().clock.SetStep(seconds);
}
uint64_t Time::FrameCount() {
    return Rt().frameCount;
}
int Time::TargetFrameRate() {
    return Rt().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    // Zero and all negative values are stored as -1.
    Rt().targetFrameRate = fps <= 0 ? -1 : fps;
}

int Input::TouchCount() {
    return Rt().input.TouchCount();
}
const Touch& Input::GetTouch(int i) {
    return Rt().input.GetTouch(i);
}
bool Input::BackKeyReleased() {
    return Rt().input.BackKeyReleased();
}
float Input::WheelDelta() {
    return Rt().input.WheelDelta();
}
Vec2 Input::PointerPosition() {
    return Rt().input.PointerPosition();
}
bool Input::PointerDown() {
    return Rt().input.PointerDown();
}

// ==== error reporting ======================================================================

void Runtime::Impl::Report(const Component* c, const char* callback, const char* message) {
    // Builds text such as "'Star' (Spinner.Update): bad index"; without a component, only the
    // callback name stands before the colon.
    std::string where = c && c->_gameObject
                            ? "'" + c->_gameObject->Name() + "' (" + ClassName(*c) + "." + callback + ")"
                            : std::string(callback);
    lastError = where + ": " + message;
    ++errors;
    LogError(lastError);
}

}  // namespace Engine
