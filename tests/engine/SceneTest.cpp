// Scene loads: replacing and adding, persistence, unknown names, request order, and the callback order
// of a loaded scene and of template copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// Shared by every Tracer, in call order, so that one list shows how the callbacks of different
// objects interleave; Take() and the fixture's constructor empty it.
std::vector<std::string> gEvents;

class Tracer : public Behaviour {
  public:
    std::string _label;
    bool _persist = false;
    void LoadSecond() { GetRuntime().LoadScene("Second"); }

  protected:
    void Record(const char* what) { gEvents.push_back(_label + ":" + what); }
    // The line is recorded before the object is marked persistent, and marking happens only here,
    // so an object that is never woken is never marked either.
    void OnWake() override {
        Record("Wake");
        if (_persist) GetRuntime().MarkPersistent(&GetGameObject());
    }
    void OnEnable() override { Record("Enable"); }
    void OnCreate() override { Record("Create"); }
    void OnDisable() override { Record("Disable"); }
    void OnDestroy() override { Record("Destroy"); }
};

// Created first within a load: the match controllers must reset lists before anything registers in them.
class Controller : public Tracer {};

// Built on the first call and then shared: the content database and the runtime get the same
// registry, so a type name in the scene text means the same class to both.
Registry& SceneRegistry() {
    static Registry reg = [] {
        Registry r;
        r.Register<Tracer>("Tracer")
            .Field("_label", &Tracer::_label)
            .Field("_persist", &Tracer::_persist)
            .Method("LoadSecond", &Tracer::LoadSecond);
        // Lower priorities are created earlier: at -100 the controller `b` gets its Create before
        // `a`, although `a` comes first in the scene. Waking and enabling still follow file order.
        r.Register<Controller, Tracer>("Controller").Priority(-100);
        return r;
    }();
    return reg;
}

// Returns the JSON of one object with one component. The arguments are pasted in unescaped, and
// `extra` lands right after the label's closing quote, so it has to bring its own leading comma,
// as `,"_persist":true` does.
std::string Obj(const std::string& name, const std::string& type, const std::string& label,
                bool active = true, const std::string& extra = "") {
    return R"({"name":")" + name + R"(","active":)" + (active ? "true" : "false") +
           R"(,"components":[{"type":")" + type + R"(","_label":")" + label + "\"" + extra + "}]}";
}

class SceneTest : public ::testing::Test {
  protected:
    SceneTest() : db("/nonexistent", SceneRegistry()) {
        std::vector<ContentError> errors;
        db.AddSceneText("First",
                        "{\"objects\":[" + Obj("A", "Tracer", "a") + "," + Obj("B", "Controller", "b") + "," +
                            Obj("Off", "Tracer", "off", false) + "," +
                            Obj("Keep", "Tracer", "keep", true, R"(,"_persist":true)") + "]}",
                        errors);
        db.AddSceneText("Second", "{\"objects\":[" + Obj("C", "Tracer", "c") + "]}", errors);
        db.AddTemplateText("Things/Box",
                           R"({"name":"Box","children":[)" + Obj("Lid", "Tracer", "lid") +
                               R"(],"components":[{"type":"Tracer","_label":"box"}]})",
                           errors);
        EXPECT_TRUE(errors.empty());
        gEvents.clear();
    }
    std::vector<std::string> Take() {
        auto e = gEvents;
        gEvents.clear();
        return e;
    }
    ContentDatabase db;
    // Declared after `db`, whose address it takes, so it is built later and destroyed sooner.
    // Frames of 0.5 s add up exactly in binary, which keeps the clock checks simple: three frames
    // are 1.5 s.
    Runtime rt{SceneRegistry(), &db, [] {
                   RuntimeOptions o;
                   o.frameTime = 0.5f;
                   o.maxFrameTime = 1.0f;
                   return o;
               }()};
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(SceneTest, LoadWakesEverythingBeforeAnyEnableAndCreatesByPriorityThenFileOrder) {
    ASSERT_TRUE(rt.LoadSceneNow("First"));
    EXPECT_EQ(Take(), (Lines{"a:Wake", "b:Wake", "keep:Wake", "a:Enable", "b:Enable", "keep:Enable"}));
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"b:Create", "a:Create", "keep:Create"}));
    EXPECT_EQ(rt.CurrentSceneName(), "First");
}

TEST_F(SceneTest, ReplacingLoadDestroysAllButPersistentAndRestartsTheSceneClock) {
    rt.LoadSceneNow("First");
    rt.Run(3);
    EXPECT_FLOAT_EQ(rt.TimeSinceSceneLoad(), 1.5f);
    // Asked for inside a frame (by a delayed call), the load takes effect at the end of that frame.
    rt.FindComponent<Tracer>()->Invoke("LoadSecond", 0);
    // Drops the Wake, Enable and Create lines of the first scene, leaving only what the replacing
    // load causes.
    Take();
    rt.Step();
    Lines e = Take();
    // The inactive object was never woken, so it gets no destroy callback; the persistent one survives.
    EXPECT_EQ(e, (Lines{"a:Disable", "a:Destroy", "b:Disable", "b:Destroy", "c:Wake", "c:Enable"}));
    EXPECT_EQ(rt.CurrentSceneName(), "Second");
    // The scenes were swapped at the end of this frame, so none of its 0.5 s counts towards the
    // new scene's clock.
    EXPECT_FLOAT_EQ(rt.TimeSinceSceneLoad(), 0.0f);
    EXPECT_NE(rt.Find("Keep"), nullptr);
    EXPECT_EQ(rt.Find("A"), nullptr);
    EXPECT_EQ(rt.FindByPath("Off"), nullptr);
}

TEST_F(SceneTest, AddingLoadKeepsNameAndClockAndMayRepeat) {
    rt.LoadSceneNow("Second");
    rt.Run(2);
    // Asked for between frames, requests apply at the start of the next frame.
    rt.LoadScene("First", LoadMode::Add);
    rt.LoadScene("First", LoadMode::Add);
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Second");
    // Two frames before the additions and one with them make 3 × 0.5 s; a clock restarted by the
    // additions would show less.
    EXPECT_FLOAT_EQ(rt.TimeSinceSceneLoad(), 1.5f);
    // Each copy of `First` brings one controller, so two of them prove that the repeated request
    // was not merged into the first.
    EXPECT_EQ(rt.FindComponents<Controller>().size(), 2u);
}

TEST_F(SceneTest, ReplacingRequestDiscardsEarlierRequestsOfTheFrameAndUnknownNamesChangeNothing) {
    rt.LoadSceneNow("Second");
    LogCapture log;
    rt.LoadScene("First", LoadMode::Add);
    rt.LoadScene("Second");
    rt.Step();
    // Only `First` holds a controller, so an empty list shows that the earlier adding request was
    // dropped.
    EXPECT_TRUE(rt.FindComponents<Controller>().empty());
    rt.LoadScene("Nowhere");
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Second");
    EXPECT_NE(rt.Find("C"), nullptr);
    EXPECT_EQ(log.Count("unknown scene \"Nowhere\""), 1u);
    EXPECT_FALSE(rt.LoadSceneNow("Nowhere"));
}

TEST_F(SceneTest, TemplateCopyIsNamedPlacedWokenAndCreatedBeforeItsFirstFrame) {
    rt.LoadSceneNow("Second");
    rt.Step();
    Take();
    TemplateRef box = rt.LoadTemplate("Things/Box");
    ASSERT_TRUE(box);
    GameObject* copy = rt.Instantiate(box, {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Box (Clone)");
    EXPECT_EQ(copy->GetTransform().Position(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(copy->GetTransform().EulerAngles().y, 90.0f, 1e-3);
    EXPECT_NE(copy->GetTransform().Find("Lid"), nullptr);
    // The parent comes before its child, and both are awake before either is enabled, all inside
    // Instantiate(); Create waits for the next frame.
    EXPECT_EQ(Take(), (Lines{"box:Wake", "lid:Wake", "box:Enable", "lid:Enable"}));
    rt.Step();
    EXPECT_EQ(Take(), (Lines{"box:Create", "lid:Create"}));
}

TEST_F(SceneTest, MissingTemplateIsOneErrorLineAndAnEmptyCopy) {
    LogCapture log;
    TemplateRef none = rt.LoadTemplate("Things/Nothing");
    EXPECT_FALSE(none);
    EXPECT_EQ(log.Count("Things/Nothing"), 1u);
    EXPECT_EQ(rt.Instantiate(none, {}, Quaternion::Identity()), nullptr);
}
