// The runtime's promises: callback order, deferred destruction, handles, delayed calls, time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// Probes write here whichever runtime they belong to, and the list outlives each test. SetUp
// clears it, so events left by an earlier test cannot reach the next one's expectations.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Records every callback as "<object>:<callback>".
class Probe : public Behaviour {
  public:
    int calls = 0;
    std::string spawnOnCreate;  // when set, creates an object of that name in OnCreate
    bool destroySelfInFrame = false;

    // The frame number goes into the event, so a test can check in which frame a delayed call ran
    // as well as its order, as in "A:Ping@7".
    void Ping() {
        ++calls;
        Events().push_back(Name() + ":Ping@" + std::to_string(GetRuntime().FrameCount()));
    }
    void Chain() {
        Events().push_back(Name() + ":Chain");
        Invoke("Ping", 0);  // must not run inside this call
    }
    void Reschedule() {
        Events().push_back(Name() + ":Reschedule");
        Invoke("Reschedule", 1);
    }
    // Registered under another name than its own: typed calls must use the registered one.
    void Pong() { Events().push_back(Name() + ":Pong@" + std::to_string(GetRuntime().FrameCount())); }
    // Left out of TestRegistry on purpose for the test that schedules it through its member
    // pointer: there is no registered name to find for it.
    void NotRegistered() {}

  protected:
    void Record(const char* what) { Events().push_back(Name() + ":" + what); }
    void OnWake() override { Record("Wake"); }
    void OnEnable() override { Record("Enable"); }
    void OnCreate() override {
        Record("Create");
        // The new probe wakes and enables inside this call, in the middle of the creation step.
        // Its own spawnOnCreate is empty, so the spawning stops after one object.
        if (!spawnOnCreate.empty()) GetRuntime().CreateObject(spawnOnCreate)->AddComponent<Probe>();
    }
    void OnFrame() override {
        Record("Frame");
        if (destroySelfInFrame) GetRuntime().Destroy(&GetGameObject());
    }
    void OnAfterFrame() override { Record("After"); }
    void OnDisable() override { Record("Disable"); }
    void OnDestroy() override { Record("Destroy"); }
};

// Created before probes within one creation step.
class EarlyProbe : public Probe {};

Registry& TestRegistry() {
    static Registry reg = [] {
        Registry r;
        // Delayed calls by name find their method through these entries, and typed calls are
        // turned into the same names. Pong is entered as "Beep", so code that used the C++ name
        // would fail the tests.
        r.Register<Probe>("Probe")
            .Method("Ping", &Probe::Ping)
            .Method("Chain", &Probe::Chain)
            .Method("Reschedule", &Probe::Reschedule)
            .Method("Beep", &Probe::Pong);
        // Lower priorities are created earlier, so -10 goes ahead of Probe, which sets none. No
        // methods are listed here: Ping and the others are found through the Probe base.
        r.Register<EarlyProbe, Probe>("EarlyProbe").Priority(-10);
        return r;
    }();
    return reg;
}

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { Events().clear(); }
    // Returns the events since the last call and empties the list, so an expectation covers just
    // the steps in between. Tests also call it without using the result, to drop events from their
    // setup.
    std::vector<std::string> Take() {
        auto e = Events();
        Events().clear();
        return e;
    }
    // The null pointer means there is no content database; objects are made in code. A frame of
    // 0.25 s is exact in binary, so sums such as 0.5 and 0.75 meet the due times of delayed calls
    // without rounding error.
    Runtime rt{TestRegistry(), nullptr, [] {
                   RuntimeOptions o;
                   o.frameTime = 0.25f;
                   o.maxFrameTime = 1.0f;
                   return o;
               }()};
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(RuntimeTest, AddedComponentWakesAndEnablesAtOnceAndIsCreatedBeforeItsFirstFrame) {
    GameObject* a = rt.CreateObject("A");
    a->AddComponent<Probe>();
    EXPECT_EQ(Take(), (Lines{"A:Wake", "A:Enable"}));
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"A:Create", "A:Frame", "A:After"}));
}

TEST_F(RuntimeTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* a = rt.CreateObject("A");
    a->SetActive(false);
    // On an inactive object the component gets no callback at all, not even the wake. The step
    // that follows must not create it either, and both are made up for once the object is
    // activated.
    a->AddComponent<Probe>();
    rt.Step();
    EXPECT_TRUE(Take().empty());
    a->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"A:Wake", "A:Enable"}));
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"A:Create", "A:Frame", "A:After"}));
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"A:Disable", "A:Enable"}));  // no second wake or creation
}

TEST_F(RuntimeTest, DeactivatingAParentDisablesTheWholeTreeAndChildWaitsForActiveAncestors) {
    GameObject* parent = rt.CreateObject("P");
    GameObject* child = rt.CreateObject("C", parent);
    parent->SetActive(false);
    // The child's own flag stays true, but an inactive parent is enough to hold back the wake.
    // Activating the parent alone then wakes the child's component, although the child itself was
    // not touched.
    child->AddComponent<Probe>();
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C:Wake", "C:Enable"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"C:Disable"}));
}

TEST_F(RuntimeTest, CreationOrderIsPriorityThenCreationOrder) {
    rt.CreateObject("A")->AddComponent<Probe>();
    rt.CreateObject("B")->AddComponent<EarlyProbe>();
    rt.CreateObject("C")->AddComponent<Probe>();
    // Drops the wake and enable events, which come in the order the components were added. The
    // creation events after them must put B first by priority and then keep A before C.
    Take();
    rt.Step();
    Lines e = Take();
    Lines creates;
    for (auto& s : e)
        if (s.find(":Create") != std::string::npos) creates.push_back(s);
    EXPECT_EQ(creates, (Lines{"B:Create", "A:Create", "C:Create"}));
}

TEST_F(RuntimeTest, ObjectMadeDuringCreationIsCreatedInTheSameStep) {
    auto* p = rt.CreateObject("A")->AddComponent<Probe>();
    p->spawnOnCreate = "B";
    Take();
    rt.Step();
    // B joins the creation step that is already running and is created before the first frame
    // callback of either object. From then on both go through the frame together, A first.
    EXPECT_EQ(Take(), (Lines{"A:Create", "B:Wake", "B:Enable", "B:Create", "A:Frame", "B:Frame", "A:After",
                             "B:After"}));
}

TEST_F(RuntimeTest, DisabledComponentGetsNoFrameCallbacksAndIsCreatedOnlyWhenEnabled) {
    auto* p = rt.CreateObject("A")->AddComponent<Probe>();
    // The component was enabled when added, so it has already had its wake, enable and now disable
    // events. Take() drops them, and the step must add neither a creation nor a frame.
    p->SetEnabled(false);
    Take();
    rt.Step();
    EXPECT_EQ(Take(), (Lines{}));
    p->SetEnabled(true);
    rt.Step();
    // The enable event comes at once from SetEnabled. The creation that was held back follows in
    // the next step, ahead of the first frame callback.
    EXPECT_EQ(Take(), (Lines{"A:Enable", "A:Create", "A:Frame", "A:After"}));
}

TEST_F(RuntimeTest, DestroyIsDeferredToTheEndOfTheFrameThenDisableThenDestroyOnce) {
    GameObject* a = rt.CreateObject("A");
    a->AddComponent<Probe>();
    GameObject* child = rt.CreateObject("Child", a);
    child->AddComponent<Probe>();
    rt.Step();
    Take();
    // Handles are taken before the request, to show that they stay valid until the frame ends and
    // turn empty by themselves afterwards. The raw pointers must not be followed after that step.
    ObjectRef ra = a, rc = child;
    rt.Destroy(a);
    rt.Destroy(a);  // twice is harmless
    // Until the end of the frame everything still works.
    EXPECT_TRUE(ra);
    EXPECT_TRUE(rc);
    EXPECT_EQ(rt.Find("Child"), child);
    EXPECT_TRUE(a->IsDestroyPending());
    rt.Step();
    // The doomed objects still get their full frame. At its end the whole tree is disabled before
    // the first destroy callback runs, parent before child in both rounds, and the second request
    // adds no further events.
    EXPECT_EQ(Take(), (Lines{"A:Frame", "Child:Frame", "A:After", "Child:After", "A:Disable", "Child:Disable",
                             "A:Destroy", "Child:Destroy"}));
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_EQ(rt.Find("Child"), nullptr);
}

TEST_F(RuntimeTest, DestroyingOneComponentLeavesTheObject) {
    GameObject* a = rt.CreateObject("A");
    auto* p = a->AddComponent<Probe>();
    Ref<Probe> ref = p;
    rt.Step();
    Take();
    rt.Destroy(p);
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"A:Frame", "A:After", "A:Disable", "A:Destroy"}));
    EXPECT_FALSE(ref);
    // Destroying a component goes through the same delayed path as destroying an object, but it
    // ends with the object alive and without that component.
    EXPECT_TRUE(ObjectRef(a));
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
}

TEST_F(RuntimeTest, StaleHandleStaysEmptyAfterItsSlotIsReused) {
    GameObject* a = rt.CreateObject("A");
    ObjectRef old = a;
    Ref<Probe> oldComp = a->AddComponent<Probe>();
    rt.Destroy(a);
    rt.Step();
    // Allocate until the freed slots come back.
    std::vector<ObjectRef> fresh;
    bool reused = false;
    // Which creation gets the freed slot back is left open, so up to eight objects are tried. If
    // none gets it, the check below fails, because the stale handles would then have proved
    // nothing.
    for (int i = 0; i < 8 && !reused; ++i) {
        GameObject* o = rt.CreateObject("N");
        fresh.push_back(o);
        reused = o->Id().index == old.Id().index;
    }
    EXPECT_TRUE(reused);
    // The slot is now in use by a new object with the same index, yet the old handle must stay
    // empty. An index alone could not tell the two apart, so a handle has to carry more than that.
    EXPECT_FALSE(old);
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_FALSE(oldComp);
    EXPECT_FALSE(ObjectRef());
}

TEST_F(RuntimeTest, ParentingKeepsWorldPoseOrLocalValues) {
    GameObject* p = rt.CreateObject("P");
    p->GetTransform().SetPosition({10, 0, 0});
    p->GetTransform().SetEulerAngles({0, 90, 0});
    GameObject* c = rt.CreateObject("C");
    c->GetTransform().SetPosition({10, 0, 5});
    // With true the world position is kept and the local values are worked out anew, so C stays at
    // (10, 0, 5) although its parent is moved and turned.
    c->GetTransform().SetParent(p, true);
    Vector3 w = c->GetTransform().Position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.z, 5, 1e-4);
    // Local +z of a parent turned 90 degrees right points along world +x.
    GameObject* d = rt.CreateObject("D");
    d->GetTransform().SetLocalPosition({0, 0, 1});
    // With false the local values are kept and the world position follows from the parent: (0, 0,
    // 1) turned by 90 degrees becomes (1, 0, 0), and adding the parent's x of 10 gives 11.
    d->GetTransform().SetParent(p, false);
    Vector3 dw = d->GetTransform().Position();
    EXPECT_NEAR(dw.x, 11, 1e-4);
    EXPECT_NEAR(dw.z, 0, 1e-4);
    EXPECT_EQ(p->GetTransform().Find("D"), d);
}

// ---- delayed calls ----

TEST_F(RuntimeTest, DelayedCallsRunOnScaledTimeInDueOrderTiesInSchedulingOrder) {
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    auto* b = rt.CreateObject("B")->AddComponent<Probe>();
    rt.Step();  // frame 1, t = 0.25
    Take();
    b->Invoke("Ping", 0.5f);   // due 0.75
    a->Invoke("Ping", 0.25f);  // due 0.5
    a->Invoke("Ping", 0.5f);   // due 0.75, after B's by scheduling order
    rt.SetTimeScale(0);
    // These frames still raise the frame count, from 1 to 6, while the scaled time stays at 0.25.
    // That is why the calls due at 0.5 and 0.75 are expected in frames 7 and 8.
    rt.Run(5);  // nothing comes due while time stands still
    EXPECT_EQ(a->calls + b->calls, 0);
    rt.SetTimeScale(1);
    Take();
    rt.Step();  // t = 0.5
    rt.Step();  // t = 0.75
    Lines pings;
    for (auto& s : Take())
        if (s.find("Ping") != std::string::npos) pings.push_back(s);
    EXPECT_EQ(pings, (Lines{"A:Ping@7", "B:Ping@8", "A:Ping@8"}));
}

TEST_F(RuntimeTest, ZeroDelayNeverRunsInsideTheSchedulingCall) {
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    rt.Step();
    a->Invoke("Chain", 0);
    Take();
    rt.Step();  // frame 2: Chain runs, schedules Ping with delay 0
    Lines e = Take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "A:Chain"), 1);
    // Ping was already due when Chain scheduled it, but it has to wait for the next frame.
    // Otherwise a method that schedules itself with no delay could keep one frame running forever.
    EXPECT_EQ(a->calls, 0);
    rt.Step();  // frame 3
    EXPECT_EQ(a->calls, 1);
}

TEST_F(RuntimeTest, RepeatingCallRunsAtMostOncePerFrameAndCatchesUpOnItsOwnSchedule) {
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    a->InvokeRepeating("Ping", 0.1f, 0.1f);  // due 0.1, 0.2, 0.3 ...
    rt.Step();                               // t = 0.25: two were due, one runs
    EXPECT_EQ(a->calls, 1);
    // The calls due at 0.1 and 0.2 have now run, one in each frame, and 0.3 is next. The schedule
    // is neither moved to the current time nor worked off in one go, so half a second gives two
    // calls and not five.
    rt.Step();  // t = 0.5: next due 0.2 -> runs once more
    EXPECT_EQ(a->calls, 2);
    EXPECT_TRUE(a->IsInvoking("Ping"));
    // Calls due at 0.3, 0.4 and 0.5 were still behind schedule. Cancelling drops them too, so four
    // more frames add nothing.
    a->CancelInvoke("Ping");
    EXPECT_FALSE(a->IsInvoking("Ping"));
    rt.Run(4);
    EXPECT_EQ(a->calls, 2);
}

TEST_F(RuntimeTest, PendingCallsCountEachWaitingCallUntilItRunsOrIsCancelled) {
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    a->Invoke("Ping", 0.2f);
    a->Invoke("Ping", 0.6f);
    a->InvokeRepeating("Beep", 0.1f, 0.1f);
    EXPECT_EQ(rt.PendingCalls(*a, "Ping"), 2u);
    EXPECT_EQ(rt.PendingCalls(*a, "Beep"), 1u);  // a repeating call is one call
    rt.Step();                                   // t = 0.25: the first has run
    EXPECT_EQ(rt.PendingCalls(*a, "Ping"), 1u);
    // Cancelling by name removes the remaining Ping, due at 0.6, and leaves the repeating Beep of
    // the same component waiting.
    a->CancelInvoke("Ping");
    EXPECT_EQ(rt.PendingCalls(*a, "Ping"), 0u);
    EXPECT_EQ(rt.PendingCalls(*a, "Beep"), 1u);
}

TEST_F(RuntimeTest, DisablingDoesNotCancelDestroyingDoes) {
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    auto* b = rt.CreateObject("B")->AddComponent<Probe>();
    a->Invoke("Ping", 0.2f);
    b->Invoke("Ping", 0.2f);
    // The component is switched off and its object made inactive as well. Neither stops the call
    // due at 0.2, which still runs in the first frame and counts once.
    a->SetEnabled(false);
    a->GetGameObject().SetActive(false);
    rt.Destroy(&b->GetGameObject());
    // The component is still there to be asked, because destruction waits for the end of the
    // frame, but its waiting calls are already gone. After Run(2) it no longer exists, so only the
    // other counter is read.
    EXPECT_FALSE(b->IsInvoking("Ping"));  // cancelled at the request
    b->Invoke("Ping", 0.0f);              // and a doomed component takes no new ones
    EXPECT_FALSE(b->IsInvoking("Ping"));
    rt.Run(2);
    EXPECT_EQ(a->calls, 1);
}

TEST_F(RuntimeTest, TypedDelayedCallsShareTheQueueAndOrderOfCallsByName) {
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    auto* early = rt.CreateObject("E")->AddComponent<EarlyProbe>();
    rt.Step();  // t = 0.25
    Take();
    a->Invoke(&Probe::Ping, 0.5f);        // due 0.75, first by scheduling order
    a->Invoke("Beep", 0.5f);              // due 0.75
    a->Invoke(&Probe::Pong, 0.25f);       // due 0.5, scheduled as "Beep"
    // In C++ this pointer has the type of a Probe member, since EarlyProbe only inherits Ping.
    // Looking it up must therefore go from the derived type to the base where it is registered.
    early->Invoke(&EarlyProbe::Ping, 0);  // a base's method, found through the derived type
    EXPECT_TRUE(a->IsInvoking("Beep"));
    rt.Step();  // t = 0.5
    rt.Step();  // t = 0.75
    Lines calls;
    for (auto& s : Take())
        if (s.find('@') != std::string::npos) calls.push_back(s);
    // Due times come first: E at 0.25 and Pong at 0.5 both run in frame 2. The two calls due at
    // 0.75 follow in frame 3 in the order they were scheduled, typed or not.
    EXPECT_EQ(calls, (Lines{"E:Ping@2", "A:Pong@2", "A:Ping@3", "A:Pong@3"}));
}

TEST_F(RuntimeTest, TypedAndByNameDelayedCallsCancelEachOther) {
    struct Case {
        const char* label;
        bool scheduleTyped, repeating, cancelTyped;
    };
    for (const Case& c : {Case{"typed, cancelled by name", true, false, false},
                          Case{"by name, cancelled typed", false, false, true},
                          Case{"typed repeating, cancelled typed", true, true, true},
                          Case{"by name repeating, cancelled by name", false, true, false}}) {
        SCOPED_TRACE(c.label);
        auto* a = rt.CreateObject("A")->AddComponent<Probe>();
        if (c.scheduleTyped)
            c.repeating ? a->InvokeRepeating(&Probe::Ping, 0.1f, 0.1f) : a->Invoke(&Probe::Ping, 0.1f);
        else
            c.repeating ? a->InvokeRepeating("Ping", 0.1f, 0.1f) : a->Invoke("Ping", 0.1f);
        EXPECT_TRUE(a->IsInvoking(&Probe::Ping));
        EXPECT_TRUE(a->IsInvoking("Ping"));
        EXPECT_FALSE(a->IsInvoking(&Probe::Pong));
        // Pong waits beside Ping on the same component and has to survive the cancel, which shows
        // that the method is matched and not just the component.
        a->Invoke(&Probe::Pong, 0.1f);  // another method: left alone
        c.cancelTyped ? a->CancelInvoke(&Probe::Ping) : a->CancelInvoke("Ping");
        EXPECT_FALSE(a->IsInvoking(&Probe::Ping));
        EXPECT_FALSE(a->IsInvoking("Ping"));
        EXPECT_TRUE(a->IsInvoking(&Probe::Pong));
        rt.Run(3);
        EXPECT_EQ(a->calls, 0);
        // Removes this row's object, and the step carries the request out, so the next row starts
        // without an older "A" or its calls in the runtime.
        rt.Destroy(&a->GetGameObject());
        rt.Step();
    }
}

TEST_F(RuntimeTest, TypedDelayedCallOfAnUnregisteredMethodIsAProgrammingError) {
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    // In a debug build the statement runs in a child process that must die with this message. With
    // NDEBUG defined it simply runs here. In both cases the runtime of this process must be left
    // with nothing scheduled.
    EXPECT_DEBUG_DEATH(a->Invoke(&Probe::NotRegistered, 0), "not register");
    EXPECT_FALSE(a->IsInvoking(""));
}

TEST_F(RuntimeTest, UnknownMethodIsReportedNotScheduled) {
    LogCapture log;
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    // A wrong name is logged and dropped while the program goes on, unlike the typed call above,
    // which stops a debug build.
    a->Invoke("NoSuchMethod", 0);
    EXPECT_FALSE(a->IsInvoking("NoSuchMethod"));
    EXPECT_TRUE(log.Contains("NoSuchMethod"));
}

// ---- time ----

TEST_F(RuntimeTest, FrameTimeIsScaledClampedAndZeroWhenPausedButCallbacksStillRun) {
    auto* a = rt.CreateObject("A")->AddComponent<Probe>();
    rt.Step();
    EXPECT_FLOAT_EQ(rt.DeltaTime(), 0.25f);
    rt.SetTimeScale(2);
    rt.Step();
    EXPECT_FLOAT_EQ(rt.DeltaTime(), 0.5f);
    // 0.25 from the first frame plus 0.5 from the doubled second: the time since the scene load
    // adds up scaled frame times, not real ones.
    EXPECT_FLOAT_EQ(rt.TimeSinceSceneLoad(), 0.75f);
    rt.SetTimeScale(0);
    Take();
    rt.Step();
    EXPECT_FLOAT_EQ(rt.DeltaTime(), 0.0f);
    EXPECT_EQ(Take(), (Lines{"A:Frame", "A:After"}));
    // Back to scale 1, so that the result of the long frame is the clamp itself: 30 s of real time
    // is cut to the 1.0 s set in the fixture's options.
    rt.SetTimeScale(1);
    rt.StepReal(30.0f);  // a stall gives at most the maximum frame time
    EXPECT_FLOAT_EQ(rt.DeltaTime(), 1.0f);
    (void)a;
}

TEST(RandomTest, StreamIsSeededAndCoversItsStatedRanges) {
    Random::Seed(7);
    float first = Random::Value();
    Random::Seed(7);
    EXPECT_EQ(Random::Value(), first);
    struct Case {
        int min, max;
    };
    // The upper bound is exclusive, so {0, 1} can give nothing but 0. The last two rows leave no
    // value between the bounds, and there the lower bound is returned.
    for (Case c : {Case{0, 1}, Case{-3, 3}, Case{5, 5}, Case{5, 2}}) {
        for (int i = 0; i < 200; ++i) {
            int v = Random::Range(c.min, c.max);
            if (c.max <= c.min) {
                EXPECT_EQ(v, c.min);
            } else {
                EXPECT_GE(v, c.min);
                EXPECT_LT(v, c.max);
            }
        }
    }
    const float script[] = {0.0f, 1.0f, 0.5f};
    // Scripted values replace the seeded stream and are used up one per call, so the three checks
    // below depend on their order: 0.0, then 1.0, then 0.5.
    Random::Script(script, 3);
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Range(0, 4), 3);  // 1.0 maps to the top of an exclusive range, never past it
    // Float arguments pick the other overload, where 0.5 lands halfway: 2 + 0.5 * (4 - 2) = 3.
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 4.0f), 3.0f);
}

// ---- the whole frame order, with a service's hooks ----

namespace {
class OrderService : public Service {
  public:
    void BeginFrame() override { Events().push_back("input"); }
    void PhysicsStep(float step) override {
        // The comparison turns into "1" or "0" in the event text. A "1" shows that during a
        // physics step the frame time reads as the fixed step and not as the 0.25 s of the whole
        // frame.
        Events().push_back("physics dt=" + std::to_string(Runtime::Current().DeltaTime() == step));
    }
    void AdvanceAnimation(float) override { Events().push_back("animation"); }
    void AdvanceNavigation(float) override { Events().push_back("navigation"); }
    void EndFrame() override { Events().push_back("end"); }
};
}  // namespace

TEST_F(RuntimeTest, OneFrameRunsInTheDocumentedOrder) {
    rt.AddService(std::make_unique<OrderService>());
    GameObject* a = rt.CreateObject("A");
    auto* p = a->AddComponent<Probe>();
    p->Invoke("Ping", 0.1f);
    GameObject* doomed = rt.CreateObject("D");
    doomed->AddComponent<Probe>();
    Take();
    // Doomed before its first frame, D gets no creation and no frame callback in the step below,
    // just its disable and destroy at the end. Its wake and enable were dropped by Take() above.
    rt.Destroy(doomed);
    rt.Step();  // 0.25 s: twelve physics steps of 0.02 s, the rest carried over
    Lines e = Take();
    Lines expected = {"input"};
    for (int i = 0; i < 12; ++i) expected.push_back("physics dt=1");
    Lines tail = {"A:Create", "A:Frame",   "A:Ping@1",  "animation", "navigation",
                  "A:After",  "D:Disable", "D:Destroy", "end"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(e, expected);
    // Paused: no physics, no delayed calls, but per-frame and after-frame still run.
    rt.SetTimeScale(0);
    // With no scaled time added, the 0.01 s carried over from the first frame stays short of a
    // 0.02 s step, so no physics runs. The service's other hooks are still called.
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"input", "A:Frame", "animation", "navigation", "A:After", "end"}));
}

// Finding components by type answers from the runtime's per-type lists; it must answer exactly what a walk
// of every object in creation order would: object order first, then each object's own component order,
// subclasses included, inactive objects only when asked, doomed objects until the end of the frame.
TEST_F(RuntimeTest, FindComponentsAnswersInSceneWalkOrderFromThePerTypeLists) {
    GameObject* a = rt.CreateObject("A");
    GameObject* b = rt.CreateObject("B");
    GameObject* c = rt.CreateObject("C");
    Probe* b1 = b->AddComponent<Probe>();
    EarlyProbe* a1 = a->AddComponent<EarlyProbe>();  // added later, but A comes first in the walk
    Probe* c1 = c->AddComponent<Probe>();
    Probe* a2 = a->AddComponent<Probe>();
    // A comes before B because it was created first, although b1 is the oldest component. Within A
    // the order is that of adding, and the search for Probe takes in the derived EarlyProbe.
    EXPECT_EQ(rt.FindComponents<Probe>(), (std::vector<Probe*>{a1, a2, b1, c1}));
    EXPECT_EQ(rt.FindComponents<EarlyProbe>(), (std::vector<EarlyProbe*>{a1}));
    EXPECT_EQ(rt.FindComponent<Probe>(), a1);

    a->SetActive(false);
    EXPECT_EQ(rt.FindComponents<Probe>(), (std::vector<Probe*>{b1, c1}));
    EXPECT_EQ(rt.FindComponent<Probe>(), b1);
    EXPECT_EQ(rt.FindComponents<Probe>(true), (std::vector<Probe*>{a1, a2, b1, c1}));
    // The single EarlyProbe sits on the inactive object, so the search gives null instead of an
    // object that is switched off.
    EXPECT_EQ(rt.FindComponent<EarlyProbe>(), nullptr);
    a->SetActive(true);

    // One request dooms a whole object and the other a single component. Both must stay in the
    // results until the frame ends and be gone from them after the step.
    rt.Destroy(b);
    rt.Destroy(a2);
    EXPECT_EQ(rt.FindComponents<Probe>(), (std::vector<Probe*>{a1, a2, b1, c1}));  // until the frame ends
    rt.Step();
    EXPECT_EQ(rt.FindComponents<Probe>(), (std::vector<Probe*>{a1, c1}));
    EXPECT_TRUE(rt.FindComponents<EarlyProbe>().size() == 1);
}

TEST_F(RuntimeTest, StatsRecordEveryPhaseOfEveryFrameOnlyWhileOn) {
    rt.CreateObject("A")->AddComponent<Probe>();
    rt.Step();
    EXPECT_EQ(rt.Stats(), nullptr);
    rt.SetStatsEnabled(true);
    rt.Run(3);
    ASSERT_NE(rt.Stats(), nullptr);
    EXPECT_EQ(rt.Stats()->Frames(), 3u);
    for (size_t i = 0; i < FrameStats::kPhases; ++i)
        for (double s : rt.Stats()->Phase(static_cast<FramePhase>(i))) EXPECT_GE(s, 0.0);
    EXPECT_NE(rt.Stats()->Report().find("animation and navigation"), std::string::npos);
    // The samples may come in any order: sorted they are 1 to 5, with 3 in the middle and 5 at the
    // 0.99 mark. An empty sample gives 0 instead of reading past its end.
    EXPECT_DOUBLE_EQ(FrameStats::Percentile({5, 1, 4, 2, 3}, 0.5), 3);
    EXPECT_DOUBLE_EQ(FrameStats::Percentile({5, 1, 4, 2, 3}, 0.99), 5);
    EXPECT_DOUBLE_EQ(FrameStats::Percentile({}, 0.5), 0);
    rt.SetStatsEnabled(false);
    EXPECT_EQ(rt.Stats(), nullptr);

    // A run of any length keeps a bounded sample: past the cap every other frame goes, then one in two.
    FrameStats long_run;
    std::array<double, FrameStats::kPhases> frame{};
    for (size_t f = 0; f < FrameStats::kMaxKept * 2 + 3; ++f) {
        // The frame number stands in for a duration in the first phase, so the kept values
        // themselves tell which frames survived the thinning.
        frame[0] = static_cast<double>(f);
        long_run.AddFrame(frame);
    }
    EXPECT_LE(long_run.Frames(), FrameStats::kMaxKept);
    // Two more than twice the cap is enough to fill the sample twice. Each time every other entry
    // goes and the stride doubles, from 1 to 2 and then to 4.
    EXPECT_EQ(long_run.Stride(), 4u);
    EXPECT_EQ(long_run.Phase(FramePhase::Input)[1], 4.0);  // evenly spread: frames 0, 4, 8, ...
    // The frame numbers run from 0 to about twice the cap, so an evenly spread sample has its
    // median near the cap itself. The tolerance is one stride, the distance between two kept
    // frames.
    EXPECT_NEAR(FrameStats::Percentile(long_run.Phase(FramePhase::Input), 0.5), FrameStats::kMaxKept, 4.0);
}
