// RuntimeImpl.h — the Runtime's internal state, shared by the engine's own .cpp files. Not for game
// code: nothing here is stable.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Routine.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "platform/Coroutine.h"

namespace Engine {

class Animator;
class Renderable;
class Camera;
class PhysicsBinding;

namespace detail {

// Wait kinds, as stored by Routine::WaitAwaiter.
enum WaitKind : int {
    WaitSeconds = 0,
    WaitRealtime = 1,
    WaitNextFrame = 2,
    WaitFixed = 3,
    WaitUntilKind = 4,
    WaitWhileKind = 5,
    WaitNone = -1
};

// One started routine: its top coroutine, where it is suspended, and on what.
struct RoutineTask {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine top;
    std::coroutine_handle<> resumePoint;
    int kind = WaitNone;
    double until = 0;    // game or real time at which a timed wait is over
    uint64_t stamp = 0;  // first frame that may end the wait (fixed waits: the step count)
    std::function<bool()> condition;
    bool dead = false;     // stopped; destroyed at the next sweep
    bool running = false;  // being resumed right now
};

}  // namespace detail

struct Runtime::Impl {
    RuntimeOptions options;
    Runtime* self = nullptr;

    // Objects and components, in creation order (null where removed; compacted at frame end).
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> components;
    std::vector<Animator*> animators;
    std::vector<Renderable*> renderables;
    std::vector<Camera*> cameras;
    bool objectsRemoved = false;
    std::vector<std::vector<Component*>> awakeStack;  // open constructions (recipe or scene build)
    std::vector<Component*> pendingStart;             // awoken, not yet started

    // Destruction.
    struct Delayed {
        Object* target;
        std::shared_ptr<detail::LifeToken> life;
        double time;
    };
    std::vector<Delayed> delayed;
    std::vector<std::pair<Object*, std::shared_ptr<detail::LifeToken>>> destroyQueue;
    std::vector<Component*> doomedComponents;  // torn down, on objects that stay

    // Clock.
    double gameTime = 0, realTime = 0, fixedTime = 0;
    float delta = 0, unscaledDelta = 0, timeScale = 1, fixedDelta = 0.02f;
    bool inFixed = false;
    bool inFrame = false;  // inside Runtime::Frame
    uint64_t frameCount = 0, fixedStepCount = 0;
    int targetFrameRate = -1;
    FixedStepClock clock{0.02, 8};

    // Routines.
    std::vector<std::unique_ptr<detail::RoutineTask>> tasks;
    uint64_t nextTaskId = 1;

    // Scenes.
    Scene scene;
    int loadCount = 0;
    int drawnLoad = 0;
    bool holdDrawing = false;   // HoldDrawingUntilReady: the next render pass is held
    double artAheadBudget = 0;  // seconds per frame (SetArtAheadBudget)
    bool artAheadDone = false;  // the scene load the renderer last drew (a new one first warms its images up)
    std::optional<std::string> pendingScene;
    std::shared_ptr<AsyncOperation> async;

    // Subsystems.
    Io::InputState input;
    std::unique_ptr<Io::Mixer> mixer;
    std::unique_ptr<Physics::World> world;
    std::unique_ptr<PhysicsBinding> physics;
    Vec2 viewSize{540, 960};

    // Caught exceptions.
    int errors = 0;
    uint64_t loggedErrorsAtStart = 0;  // LoggedErrorCount() when the Runtime was made
    std::string lastError;

    // --- object model (Runtime.cpp) ---
    GameObject& NewObject(std::string name, Transform* parent);
    void Register(Component* c);
    void AwakeNow(Component* c);
    void Activated(GameObject& o);    // o became active in the hierarchy
    void Deactivated(GameObject& o);  // o became inactive in the hierarchy
    void SendEnable(Component* c);
    void SendDisable(Component* c);
    void QueueDestroy(Object* o, float delay);
    void RunStarts();
    void DestroyNow(Object* o);
    void DestroyObjectTree(GameObject& o);
    void DestroyComponent(Component* c, bool objectGoing);
    void EndOfFrame();
    void Finalize();  // deletes what was torn down (lists compacted first)
    void BuildScene(const std::string& name);
    GameObject& Clone(const Template& t, std::optional<Vec3> position, std::optional<float> rotation,
                      Transform* parent, bool worldPlacement);

    // --- routines (Routine.cpp) ---
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineHandle h);
    void StopRoutines(Component* owner);
    void ResumeFrameWaits();
    void ResumeFixedWaits();
    void Resume(detail::RoutineTask& t);
    void SweepTasks();
    void Kill(detail::RoutineTask& t);  // marks a task stopped

    // --- errors ---
    // Logs "<object> (<Class>.<callback>): <message>" and counts it.
    void Report(const Component* c, const char* callback, const char* message);
    // Runs f, catching and reporting anything it throws.
    template <typename F>
    void Guard(Component* c, const char* callback, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Report(c, callback, e.what());
        } catch (...) {
            Report(c, callback, "unknown exception");
        }
    }
    // Calls a protected callback of a component (friend access lives here).
    static void CallAwake(Component* c) { c->Awake(); }
    static void CallStart(Component* c) { c->Start(); }
    static void CallOnEnable(Component* c) { c->OnEnable(); }
    static void CallOnDisable(Component* c) { c->OnDisable(); }
    static void CallOnDestroy(Component* c) { c->OnDestroy(); }

    // True when updates may run on c this frame.
    static bool Updatable(const Component* c) {
        return c && c->_started && c->_enabled && !c->_destroyQueued && c->_gameObject->_activeInHierarchy &&
               !c->_gameObject->_destroyQueued;
    }
};

// The class name of a component, demangled ("BallControl").
std::string ClassName(const Component& c);

}  // namespace Engine
