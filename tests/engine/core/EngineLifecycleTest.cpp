// Object model: callback order within a frame, creation inside the clone call, Start before the
// first update, destruction (end of frame, delayed) with references going null, activation,
// look-ups, and exceptions contained per callback.
#include <stdexcept>

#include "EngineTestSupport.h"

using namespace Engine;
using namespace EngineTest;

namespace {

// Fails in every Update, to show that the runtime catches the exception and keeps calling. The
// counter goes up before the throw, so failed calls are counted too.
class Thrower : public Component {
public:
    int updates = 0;

protected:
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

// Records the value that Awake and Start each saw. A record of -1 means the callback has not run,
// which differs from the default value 0.
class Configurable : public Component {
public:
    int awakeValue = -1, startValue = -1, value = 0;
    void SetData(int v) { value = v; }

protected:
    void Awake() override { awakeValue = value; }
    void Start() override { startValue = value; }
};

using EngineObjects = EngineFixture;

}  // namespace

TEST_F(EngineObjects, EngineCallbackOrderWithinAFrame) {
    GameObject& o = CreateObject("P");
    o.AddComponent<Probe>(&log);
    // Two frames of 0.02 s each give exactly one fixed step per frame.
    Frames(2, 0.02f);
    // AddComponent itself logs Awake and OnEnable. Start comes once, ahead of even the first fixed
    // step, and the second frame repeats only the three update callbacks.
    Log expected = {"P.Awake",      "P.OnEnable",    "P.Start",  "P.FixedUpdate", "P.Update",
                    "P.LateUpdate", "P.FixedUpdate", "P.Update", "P.LateUpdate"};
    EXPECT_EQ(log, expected);
    // This only queues the object. Clearing the log afterwards leaves just what the next frame
    // adds.
    Destroy(&o);
    log.clear();
    Frames(1, 0.02f);
    // Queued objects get no more updates; they go at the end of the frame.
    EXPECT_EQ(log, (Log{"P.OnDisable", "P.OnDestroy"}));
}

TEST_F(EngineObjects, EngineCloneRunsAwakeInsideTheCallAndStartBeforeFirstUpdate) {
    // The recipe builds the whole object, children included. Awake waits until it has finished, so
    // a component can count on its siblings being there.
    Template t{"Thing", [&](GameObject& o) {
                   o.AddComponent<Probe>(&log, "first");
                   o.AddComponent<Configurable>();
                   GameObject& child = CreateObject("Child", &o.GetTransform());
                   child.AddComponent<Probe>(&log, "child");
               }};
    GameObject& clone = Instantiate(t, Vec3(1, 2, 0), 30);
    // Awake/OnEnable of every component, in creation order, before Instantiate returns.
    EXPECT_EQ(log, (Log{"first.Awake", "first.OnEnable", "child.Awake", "child.OnEnable"}));
    EXPECT_EQ(clone.GetTransform().Position(), Vec3(1, 2, 0));
    EXPECT_FLOAT_EQ(clone.GetTransform().Rotation(), 30);
    auto* cfg = clone.GetComponent<Configurable>();
    // Awake ran inside Instantiate, before the SetData below, so it saw the default 0.
    EXPECT_EQ(cfg->awakeValue, 0);
    cfg->SetData(7);  // "clone, then SetData": Start sees it
    log.clear();
    Frames(1);
    EXPECT_EQ(cfg->startValue, 7);
    // There is no FixedUpdate in the list because one frame of 1/60 s is shorter than the fixed
    // step of 0.02 s.
    EXPECT_EQ(Only(log, "first."), (Log{"first.Start", "first.Update", "first.LateUpdate"}));
}

TEST_F(EngineObjects, EngineOnAttachedRunsInsideAddComponentBeforeADeferredAwake) {
    // Notes OnAttached in the shared log, then behaves as a Probe.
    struct Attached : Probe {
        using Probe::Probe;
        // The awake state goes into the text, so the log shows both when the call came and that
        // Awake had not run yet.
        void OnAttached() override { Note(std::string("OnAttached, awake ") + (IsAwake() ? "yes" : "no")); }
    };
    Template t{"Thing", [&](GameObject& o) {
                   o.AddComponent<Attached>(&log, "a");
                   log.push_back("recipe goes on");
                   o.AddComponent<Attached>(&log, "b");
               }};
    // Both OnAttached calls fall within the recipe, on either side of its own log line, and both
    // Awakes come after its end.
    Instantiate(t);
    EXPECT_EQ(log, (Log{"a.OnAttached, awake no", "recipe goes on", "b.OnAttached, awake no", "a.Awake",
                        "a.OnEnable", "b.Awake", "b.OnEnable"}));
    log.clear();
    // With no recipe to wait for, Awake and OnEnable follow within the same AddComponent call.
    CreateObject("Loose").AddComponent<Attached>(&log, "c");
    EXPECT_EQ(log, (Log{"c.OnAttached, awake no", "c.Awake", "c.OnEnable"})) << "outside a recipe too";
}

TEST_F(EngineObjects, EngineObjectCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        Log* log = nullptr;
        bool done = false;
        void Update() override {
            // Without this guard a new object would appear every frame and the log checks would
            // fail.
            if (done) return;
            done = true;
            CreateObject("Late").AddComponent<Probe>(log);
        }
    };
    // The pointer is set after AddComponent returns, which is early enough because only Update
    // reads it.
    CreateObject("S").AddComponent<Spawner>().log = &log;
    Frames(1);
    // The new object wakes inside the call but gets no Start or Update in this frame, although it
    // was made in the middle of the update pass.
    EXPECT_EQ(log, (Log{"Late.Awake", "Late.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Only(log, "Late.Start").size(), 1u);
    // Entries 0 and 1 are left from the first frame, so index 2 is the first thing the second
    // frame logs for the object.
    EXPECT_EQ(log[2], "Late.Start");
}

TEST_F(EngineObjects, EngineDestroyAtEndOfFrameAndAfterDelayTurnsRefsNull) {
    GameObject& a = CreateObject("A");
    GameObject& child = CreateObject("AChild", &a.GetTransform());
    Ref<GameObject> refA = a;
    // A Ref can follow a component as well, and it goes null when the component is destroyed along
    // with its object.
    Ref<Probe> refChildProbe = child.AddComponent<Probe>(&log);
    GameObject& b = CreateObject("B");
    Ref<GameObject> refB = b;

    Destroy(&a);
    EXPECT_TRUE(refA);  // still there until the end of the frame
    EXPECT_EQ(Find("A"), &a);
    Destroy(&b, 0.1f);  // 0.1 s of game time: six frames of 1/60 s
    Frames(1);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChildProbe);  // children go with their parent
    EXPECT_EQ(Find("AChild"), nullptr);
    // Using a null Ref throws instead of reaching into a destroyed object.
    EXPECT_THROW(refA->Name(), DestroyedObjectError);
    // Five frames so far make about 0.083 s, short of the 0.1 s delay. The sixth frame reaches it.
    Frames(4);
    EXPECT_TRUE(refB);
    Frames(1);
    EXPECT_FALSE(refB);
}

TEST_F(EngineObjects, EngineDestroyedComponentLeavesItsObject) {
    GameObject& o = CreateObject("O");
    Ref<Probe> p = o.AddComponent<Probe>(&log);
    o.AddComponent<Configurable>();
    // Passing a component instead of an object removes that component alone, again at the end of
    // the frame.
    Destroy(p.Get());
    Frames(1);
    EXPECT_FALSE(p);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_NE(o.GetComponent<Configurable>(), nullptr);
}

TEST_F(EngineObjects, EngineDeactivationSendsDisableAndStopsUpdates) {
    GameObject& parent = CreateObject("Parent");
    GameObject& child = CreateObject("Child", &parent.GetTransform());
    child.AddComponent<Probe>(&log);
    Frames(1);
    log.clear();
    parent.SetActive(false);
    // The child's own flag stays on. It is inactive only because its parent is, so switching the
    // parent on again is enough to bring it back.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    Frames(1);
    // A whole frame has run since, and the inactive child got no update callback from it.
    EXPECT_EQ(log, (Log{"Child.OnDisable"}));
    EXPECT_EQ(FindWithTag("Untagged"), nullptr);
    parent.SetActive(true);
    // OnEnable arrives inside SetActive, without waiting for a frame.
    EXPECT_EQ(log.back(), "Child.OnEnable");
}

TEST_F(EngineObjects, EngineInactiveTemplateDefersAwakeUntilActivated) {
    Template t{"Hidden", [&](GameObject& o) {
                   o.AddComponent<Probe>(&log);
                   // The recipe switches the object off before the deferred Awake is due, so Awake
                   // is held back for as long as the object stays inactive.
                   o.SetActive(false);
               }};
    GameObject& o = Instantiate(t);
    Frames(1);
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    // The first activation makes up for the missed Awake, and it comes before OnEnable.
    EXPECT_EQ(log, (Log{"Hidden.Awake", "Hidden.OnEnable"}));
}

TEST_F(EngineObjects, EngineLookupsByNameTagAndHierarchy) {
    GameObject& root = CreateObject("Root");
    GameObject& mid = CreateObject("Mid", &root.GetTransform());
    GameObject& leaf = CreateObject("Leaf", &mid.GetTransform());
    leaf.SetTag("brick");
    CreateObject("Other").SetTag("brick");
    auto& probe = leaf.AddComponent<Probe>(&log);
    auto& cfg = root.AddComponent<Configurable>();

    EXPECT_EQ(Find("Leaf"), &leaf);
    EXPECT_EQ(Find("Root/Mid/Leaf"), &leaf);
    EXPECT_EQ(Find("Nope"), nullptr);
    // Two objects carry the tag, and the single look-up returns the one created first.
    EXPECT_EQ(FindWithTag("brick"), &leaf);
    EXPECT_EQ(FindGameObjectsWithTag("brick").size(), 2u);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &probe);
    EXPECT_EQ(leaf.GetComponentInParent<Configurable>(), &cfg);
    EXPECT_EQ(root.GetTransform().Find("Mid/Leaf"), &leaf.GetTransform());
    // Switching off the middle object hides everything below it from look-ups. Passing true to the
    // child search brings inactive objects back in, while Find skips them.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &probe);
    EXPECT_EQ(Find("Leaf"), nullptr);
}

TEST_F(EngineObjects, EngineTransformHierarchyComposesAndKeepsWorldPlacement) {
    GameObject& parent = CreateObject("Parent");
    parent.GetTransform().SetPosition({1, 1, 0});
    parent.GetTransform().SetRotation(90);
    parent.GetTransform().SetLocalScale({2, 2, 1});
    GameObject& child = CreateObject("Child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by the
    // parent's (1, 1), which gives (1, 3).
    EXPECT_EQ(child.GetTransform().Position(), Vec3(1, 3, 0));  // rotated 90°, scaled 2
    EXPECT_FLOAT_EQ(child.GetTransform().Rotation(), 90);
    child.GetTransform().SetParent(nullptr);  // keeps its world placement
    EXPECT_EQ(child.GetTransform().Position(), Vec3(1, 3, 0));
    // To keep its world size without a parent, the child takes over the parent's scale of 2 as its
    // own.
    EXPECT_EQ(child.GetTransform().LocalScale(), Vec3(2, 2, 1));
    // A cycle is refused.
    parent.GetTransform().SetParent(&child.GetTransform());
    // The parent has just become a child of this object, so this call would close a loop. It is
    // ignored, and the object stays at the top level.
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_EQ(child.GetTransform().Parent(), nullptr);
}

TEST_F(EngineObjects, EngineExceptionInCallbackIsReportedAndOthersStillRun) {
    CreateObject("Bad").AddComponent<Thrower>();
    CreateObject("Good").AddComponent<Probe>(&log);
    Frames(2);
    // One error for each of the two frames: a component that throws isn't switched off and is
    // called again in the next frame.
    EXPECT_EQ(runtime->CallbackErrors(), 2);
    // The report names the object, the component's type and the callback, and carries the
    // exception's own text.
    EXPECT_NE(runtime->LastCallbackError().find("'Bad' (Thrower.Update)"), std::string::npos);
    EXPECT_NE(runtime->LastCallbackError().find("boom"), std::string::npos);
    EXPECT_EQ(Only(log, "Good.Update").size(), 2u);
    EXPECT_EQ(Only(log, "Good.LateUpdate").size(), 2u);
}

TEST_F(EngineObjects, EngineTimeScaleStopsGameTimeAndFixedSteps) {
    GameObject& o = CreateObject("P");
    o.AddComponent<Probe>(&log);
    // Update keeps running at scale 0, and unscaled time goes on to 10 / 60 s. Only game time and
    // the fixed steps, which depend on it, stand still.
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_TRUE(Only(log, "P.FixedUpdate").empty());
    EXPECT_EQ(Only(log, "P.Update").size(), 10u);
    EXPECT_FLOAT_EQ(Time::GameTime(), 0);
    EXPECT_NEAR(Time::UnscaledTime(), 10.f / 60.f, 1e-5);
    Time::SetTimeScale(1);
    Frames(6);
    EXPECT_EQ(Only(log, "P.FixedUpdate").size(), 5u);  // 0.1 s of game time
}

TEST(EngineFixedStepClock, StepsPerFrameFollowScaledTime) {
    struct Case {
        double frame;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {0.02, 10, 10},        // one per frame
        {1.0 / 60.0, 6, 5},    // 60 Hz: five steps in six frames
        {1.0 / 120.0, 12, 5},  // 120 Hz
        {0.0, 10, 0},          // time scale 0
        {1.0, 1, 8},           // a long hitch is capped at 8 steps
    };
    for (const Case& c : cases) {
        // Each case starts with a new clock, because time left over from one frame carries into
        // the next.
        FixedStepClock clock(0.02, 8);
        int steps = 0;
        // At 60 Hz the first frame's 0.0167 s is less than a step of 0.02 and gives none. The
        // second brings the sum to 0.033, which gives one step and leaves 0.013. The one-second
        // frame would need 50 steps, hence the cap.
        for (int i = 0; i < c.frames; ++i) steps += clock.Advance(c.frame);
        EXPECT_EQ(steps, c.expectedSteps) << "frame " << c.frame;
    }
}
