// Physics: ray casts, trigger volumes, rigid bodies, the character controller, repeatable runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// Builds small scenes in code and checks how ray casts, trigger callbacks, rigid bodies and the
// character controller behave in them. The usual path is a Scene filled through its helpers, a few
// calls of Step on its runtime, and then a look at transforms, velocities or ray hits. Trigger
// results travel through shared state instead: TriggerProbe appends to the static lists behind
// Events and DeltasSeen, and TakeEvents hands the event list over and empties it. Those lists
// outlive the scenes, so the fixture clears them before a test, and tests that build several
// scenes with probes clear or take the events between them.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
// Gets one entry for each recorded callback, next to the one in Events. TakeEvents leaves it
// alone, so it keeps growing until the fixture's SetUp clears it for the next test.
std::vector<float>& DeltasSeen() {
    static std::vector<float> deltas;
    return deltas;
}

// Records trigger callbacks as "<receiver>:<Enter|Stay|Exit>:<other collider's object>".
class TriggerProbe : public Behaviour {
  public:
    std::string destroyOnEnter;  // the name of an object to destroy when it enters

  protected:
    void OnTriggerEnter(Collider& other) override {
        // Recorded before the destroy request below, so the enter that asks for the destruction is
        // itself in the log.
        Record("Enter", other);
        // This is a request: the object stays until the end of the frame, and later steps of the
        // same frame still report it to this probe.
        if (other.Name() == destroyOnEnter) GetRuntime().Destroy(&other.GetGameObject());
    }
    void OnTriggerStay(Collider& other) override { Record("Stay", other); }
    void OnTriggerExit(Collider& other) override { Record("Exit", other); }

  private:
    void Record(const char* what, Collider& other) {
        Events().push_back(Name() + ":" + what + ":" + other.Name());
        // Read inside the callback, so the entry holds the delta time in force while the physics
        // step runs, which can differ from the length of the frame around it.
        DeltasSeen().push_back(GetRuntime().DeltaTime());
    }
};

// Walks a character controller every frame the way the game's controllers do: a gravity move, then the
// walking move.
class Walker : public Behaviour {
  public:
    // Looked up afresh through Get in each frame; a null result skips the frame's moves and the
    // turning of perFrame too.
    Ref<CharacterController> body;
    // A displacement, not a speed: it is not multiplied by the delta time. A value of 0.1 in
    // frames of 0.02 s is therefore 5 units per second.
    Vector3 perFrame;
    bool gravity = true;
    float turnDegrees = 0;  // the walking direction turns by this much per frame

  protected:
    void OnFrame() override {
        CharacterController* cc = body.Get();
        if (!cc) return;
        float dt = GetRuntime().DeltaTime();
        // The airborne move is gravity times dt, so the character falls at a steady 9.81 units per
        // second under default gravity, without speeding up. On the ground the downward move
        // shrinks to 0.3 * dt, which is 0.006 for a frame of 0.02 s.
        if (gravity) cc->Move(cc->IsGrounded() ? Vector3{0, -0.3f * dt, 0} : Physics::Gravity() * dt);
        cc->Move(perFrame);
        // Turned after the move, so the first frame walks along perFrame exactly as it was set.
        // With turnDegrees = 1 the direction has gone through 90 degrees after 90 frames; with 0
        // the rotation is the identity.
        perFrame = Quaternion::AngleAxis(turnDegrees, Vector3::Up()) * perFrame;
    }
};

// Classes whose listening cannot be told from their declarations alone.
class ProbeHeir : public TriggerProbe {};  // inherits its overrides
// Overrides nothing and is still expected to count as a listener. No class can derive from a final
// one, so a check that works through a derived class cannot look into it, and the careful answer
// is yes.
class SealedQuiet final : public Behaviour {};
class HiddenExit : public Behaviour {
    void OnTriggerExit(Collider&) override {}  // private: out of a derived class's sight
};

// The registry is built on the first call and then handed out by reference, so the runtimes made
// with it share one set of type records. The engine's own types are registered before the test
// classes.
const Registry& Types() {
    static Registry reg = [] {
        Registry r;
        RegisterEngineTypes(r);
        r.Register<TriggerProbe>("TriggerProbe");
        r.Register<Walker>("Walker");
        // The second type names the direct base. This class declares no callback itself, so its
        // listening has to be found through the ones it inherits.
        r.Register<ProbeHeir, TriggerProbe>("ProbeHeir");
        r.Register<SealedQuiet>("SealedQuiet");
        r.Register<HiddenExit>("HiddenExit");
        return r;
    }();
    return reg;
}

// With exactly one step in a frame, a test can count calls of Step and know how many rounds of
// callbacks or how much falling to expect. Tests about several steps in a frame pass their own
// options.
RuntimeOptions OneStepPerFrame() {
    RuntimeOptions o;
    o.frameTime = 0.02f;  // the physics step: every frame runs exactly one
    return o;
}

// Serves the tests that bring their own content: they register assets and scene text in code
// through AddAsset and AddSceneText.
std::filesystem::path NoContent() {
    return std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none";
}

// A small scene builder over a runtime with the engine services.
class Scene {
  public:
    // The null second argument is the place of the content database, so objects come from the
    // builders below and not from loaded scenes. The services have to be installed before the
    // physics world can be looked up.
    explicit Scene(RuntimeOptions options = OneStepPerFrame()) : rt(Types(), nullptr, options) {
        InstallEngineServices(rt);
        world = rt.GetService<PhysicsWorld>();
    }

    // The parent is given at creation and the position set afterwards as a world position. A child
    // placed at z = 9 under a parent at z = 10 really stands at 9, one unit in front of it.
    GameObject* Object(const std::string& name, Vector3 position, GameObject* parent = nullptr) {
        GameObject* o = rt.CreateObject(name, parent);
        o->GetTransform().SetPosition(position);
        return o;
    }
    // The size is the collider's own, before any scale from the transform: under a parent scaled
    // by 2, a box of size 1 spans 2 units. It is assigned after AddComponent and so replaces
    // whatever size the new component started with.
    GameObject* Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0,
                    GameObject* parent = nullptr) {
        GameObject* o = Object(name, position, parent);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>()->_size = size;
        return o;
    }
    GameObject* Sphere(const std::string& name, Vector3 position, float radius) {
        GameObject* o = Object(name, position);
        o->AddComponent<SphereCollider>()->_radius = radius;
        return o;
    }
    // Made through Box without a layer, so it stands on layer 0 until the caller moves it, as
    // RayScene does with its sensor.
    GameObject* TriggerBox(const std::string& name, Vector3 position, Vector3 size) {
        GameObject* o = Box(name, position, size);
        o->GetComponent<BoxCollider>()->_isTrigger = true;
        return o;
    }
    // Gravity is off unless asked for, the opposite of a Rigidbody added directly, whose
    // _useGravity starts as true. A test about falling has to pass true as the third argument.
    Rigidbody* Body(GameObject* o, bool kinematic = false, bool gravity = false) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->_isKinematic = kinematic;
        rb->_useGravity = gravity;
        return rb;
    }
    CharacterController* Character(Vector3 position, const std::string& name = "Player") {
        GameObject* o = Object(name, position);
        auto* cc = o->AddComponent<CharacterController>();
        cc->_center = {0, 1, 0};  // the object stands at the capsule's foot
        return cc;
    }
    // Centred at y = -0.5 with a height of 1, so its top face lies at y = 0 and heights in the
    // tests read as heights above the ground. It reaches 30 units from the origin along x and z.
    void Floor() { Box("Floor", {0, -0.5f, 0}, {60, 1, 60}); }

    bool Ray(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kUnlimitedDistance,
             uint32_t mask = kAllLayers) {
        return world->Raycast(origin, direction, maxDistance, mask, hit);
    }
    // Casts without a distance limit and, unless a mask is passed, on all layers. It therefore
    // also finds triggers and objects on layer 2, which the default raycast layers leave out.
    std::string HitName(Vector3 origin, Vector3 direction, uint32_t mask = kAllLayers) {
        RaycastHit hit;
        return Ray(origin, direction, hit, kUnlimitedDistance, mask) ? hit.object->Name() : "";
    }

    Runtime rt;
    PhysicsWorld* world = nullptr;
};

std::vector<std::string> TakeEvents() {
    // Plain auto makes a copy here. With a reference, the clear on the next line would empty the
    // very list that is about to be returned.
    auto e = Events();
    Events().clear();
    return e;
}

using Strings = std::vector<std::string>;

// The lists are static and live as long as the process. Without this clearing, events that one
// test recorded and never took would show up in the first TakeEvents of the next.
class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Events().clear();
        DeltasSeen().clear();
    }
};

// ---------------------------------------------------------------------------------------------------------
// Ray casts

// The shooter stands in a box around the ray's origin; along +z come a layer-2 sensor (a trigger), a
// near wall, a far wall on layer 8 and a back wall.
class RayScene : public Scene {
  public:
    RayScene() {
        // The boxes are 1 deep along z, so their front faces lie half a unit before their centres:
        // sensor at 2.5, near wall at 4.5, far wall at 9.5, back wall at 19.5. A ray from {0, 1,
        // 0} starts inside the shooter, which spans z from -0.5 to 0.5.
        Box("Shooter", {0, 1, 0}, {1, 2, 1});
        TriggerBox("Sensor", {0, 1, 3}, {2, 2, 1})->SetLayer(2);
        Box("Near", {0, 1, 5}, {2, 2, 1});
        Box("Far", {0, 1, 10}, {2, 2, 1}, 8);
        Box("Back", {0, 1, 20}, {2, 2, 1});
    }
};

struct RayCase {
    const char* name;
    Vector3 direction;
    float maxDistance;
    uint32_t mask;
    const char* hit;  // "" for none
    // Compared only when a hit is expected. The rays start at z = 0, so the same number also
    // serves as the z of the hit point.
    float distance;
};

TEST_F(PhysicsTest, RayReportsTheNearestColliderInTheMask) {
    // The limits 4.4 and 4.6 stand on either side of the near wall's face at 4.5. The direction of
    // length 7 must still give 4.5, because the distance is in world units and not in multiples of
    // the direction.
    const RayCase cases[] = {
        {"default layers skip the sensor",
         {0, 0, 1},
         kUnlimitedDistance,
         kDefaultRaycastLayers,
         "Near",
         4.5f},
        {"all layers find the trigger first", {0, 0, 1}, kUnlimitedDistance, kAllLayers, "Sensor", 2.5f},
        {"only layer 2", {0, 0, 1}, kUnlimitedDistance, 1u << 2, "Sensor", 2.5f},
        {"only layer 8", {0, 0, 1}, kUnlimitedDistance, 1u << 8, "Far", 9.5f},
        {"a layer nobody is on", {0, 0, 1}, kUnlimitedDistance, 1u << 9, "", 0},
        {"too short to reach", {0, 0, 1}, 4.4f, kDefaultRaycastLayers, "", 0},
        {"just long enough", {0, 0, 1}, 4.6f, kDefaultRaycastLayers, "Near", 4.5f},
        {"direction need not be unit length", {0, 0, 7}, 100, kDefaultRaycastLayers, "Near", 4.5f},
        {"backwards only the shooter is there, and it holds the origin", {0, 0, -1}, 100, kAllLayers, "", 0},
        {"zero direction", {0, 0, 0}, 100, kAllLayers, "", 0},
        {"zero length", {0, 0, 1}, 0, kAllLayers, "", 0},
    };
    RayScene s;
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = s.Ray({0, 1, 0}, c.direction, hit, c.maxDistance, c.mask);
        ASSERT_EQ(found, std::string(c.hit) != "");
        if (!found) continue;
        EXPECT_EQ(hit.object->Name(), c.hit);
        // A lookup by the base type finds the concrete collider. It is unambiguous here, since the
        // objects of this scene carry one collider apiece.
        EXPECT_EQ(hit.collider, hit.object->GetComponent<Collider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        // The ray runs along +z and meets a front face, whose normal points back at the origin.
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
}

TEST_F(PhysicsTest, RayStartingInsideAColliderLooksThroughIt) {
    RayScene s;
    s.Box("Crate", {0, 1, 5}, {4, 4, 4});  // holds the origin below, and stands around "Near"
    RaycastHit hit;
    // The crate spans z from 3 to 7, so z = 4 lies inside it, while the near wall's face at 4.5 is
    // still ahead. A cast that skipped everything overlapping the crate would wrongly go on to the
    // far wall.
    ASSERT_TRUE(s.Ray({0, 1, 4}, {0, 0, 1}, hit, 100, kDefaultRaycastLayers));
    EXPECT_EQ(hit.object->Name(), "Near");  // the crate is looked through, the wall inside it is not
    ASSERT_TRUE(s.Ray({0, 1, -5}, {0, 0, 1}, hit, 100, kDefaultRaycastLayers));
    EXPECT_EQ(hit.object->Name(), "Shooter");  // from outside, the shooter is solid
    // From z = -5 to the shooter's face at z = -0.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// A query batch brings the world in line once, at its first query: a wall moved inside the batch is seen
// only once the (outermost) batch closes.
TEST_F(PhysicsTest, AQueryBatchSeesTheWorldAsItsFirstQueryFoundIt) {
    RayScene s;
    GameObject* near = s.rt.FindByPath("Near");
    ASSERT_NE(near, nullptr);
    RaycastHit hit;
    auto firstHit = [&] {
        return s.Ray({0, 1, 0}, {0, 0, 1}, hit, 100, kDefaultRaycastLayers) ? hit.object->Name() : "";
    };
    {
        PhysicsQueryBatch outer;
        EXPECT_EQ(firstHit(), "Near");
        near->GetTransform().SetPosition({30, 1, 5});  // out of the way: the caller broke its promise
        {
            PhysicsQueryBatch inner;
            EXPECT_EQ(firstHit(), "Near");
        }
        // Closing the inner batch must not bring the world up to date: the outer one is still
        // open, so the wall is still found at its old place.
        EXPECT_EQ(firstHit(), "Near");
    }
    // The near wall now spans x from 29 to 31, well off the ray, so the next collider on the
    // default layers is the far wall on layer 8.
    EXPECT_EQ(firstHit(), "Far");
    // Without a batch every query sees the latest world.
    near->GetTransform().SetPosition({0, 1, 5});
    EXPECT_EQ(firstHit(), "Near");
}

TEST_F(PhysicsTest, EveryShapeIsHitAtItsSurfaceAndFollowsRotationAndScale) {
    // Each shape centred at z = 5 on its own lane x; the ray runs along +z from z = 0.
    Scene s;
    // The lanes are 10 apart, wider than any of the shapes, so a ray along one lane cannot meet a
    // shape placed on another.
    auto place = [&](const char* name, float x) { return s.Object(name, {x, 0, 5}); };
    place("sphere", 0)->AddComponent<SphereCollider>()->_radius = 0.5f;
    auto* lying = place("capsule along x", 10)->AddComponent<CapsuleCollider>();
    lying->_direction = 0;
    lying->_height = 4;
    auto* pointing = place("capsule along z", 20)->AddComponent<CapsuleCollider>();
    pointing->_direction = 2;
    pointing->_radius = 0.25f;
    pointing->_height = 3;  // its end is 1.5 in front of its centre
    place("box turned 45", 30)->AddComponent<BoxCollider>();
    s.rt.Find("box turned 45")->GetTransform().SetEulerAngles({0, 45, 0});
    place("sphere scaled", 40)->AddComponent<SphereCollider>()->_radius = 0.5f;
    s.rt.Find("sphere scaled")->GetTransform().SetLocalScale({1, 3, 1});  // the largest axis counts
    // This object has no collider of its own; it only passes its scale on to the box placed under
    // it on the same lane.
    GameObject* parent = place("scaled parent", 50);
    parent->GetTransform().SetLocalScale({2, 2, 2});
    s.Box("box under it", {50, 0, 5}, {1, 1, 1}, 0, parent);
    place("offset centre", 60)->AddComponent<BoxCollider>()->_center = {0, 0, 1};
    s.rt.Find("offset centre")->GetTransform().SetEulerAngles({0, 90, 0});  // its own +z is the world's +x

    // A distance is 5 minus the half depth along z. The turned box shows an edge, half its
    // diagonal: 5 - 0.707 = 4.293. The scaled sphere has radius 0.5 * 3 = 1.5 and gives 3.5. The
    // box under a scale of 2 has half depth 1 and gives 4. The offset box is cast at lane 61,
    // since its centre moved one unit along the world's x.
    struct Case {
        const char* object;
        float lane;
        float distance;
    } cases[] = {
        {"sphere", 0, 4.5f},           {"capsule along x", 10, 4.5f},
        {"capsule along z", 20, 3.5f}, {"box turned 45", 30, 5 - std::sqrt(0.5f)},
        {"sphere scaled", 40, 3.5f},   {"box under it", 50, 4.0f},
        {"offset centre", 61, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        RaycastHit hit;
        ASSERT_TRUE(s.Ray({c.lane, 0, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.object->Name(), c.object);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    }
}

TEST_F(PhysicsTest, ScaleChangesResizeColliders) {
    Scene s;
    GameObject* target = s.Box("Target", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(s.Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The half depth becomes 0.5 * 4 = 2, and the face moves from 4.5 to 3. Setting the size to
    // 0.5 afterwards gives a depth of 0.5 * 4 = 2, a half depth of 1 and a face at 4: size and
    // scale multiply.
    target->GetTransform().SetLocalScale({1, 1, 4});
    ASSERT_TRUE(s.Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    target->GetComponent<BoxCollider>()->_size = {1, 1, 0.5f};  // fields count at once too
    ASSERT_TRUE(s.Ray({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

TEST_F(PhysicsTest, TeleportedCollidersAreFoundAtTheirNewPlaceAtOnce) {
    // The kinds of collider a teleport may meet; none of them waits for a physics step.
    enum Kind { StaticScenery, KinematicBody, DynamicBody, SleepingBody, Trigger };
    const std::pair<Kind, const char*> kinds[] = {{StaticScenery, "static"},
                                                  {KinematicBody, "kinematic"},
                                                  {DynamicBody, "dynamic"},
                                                  {SleepingBody, "sleeping"},
                                                  {Trigger, "trigger"}};
    for (auto [kind, name] : kinds) {
        SCOPED_TRACE(name);
        Scene s;
        GameObject* target = s.Box("Target", {0, 0, 5}, {1, 1, 1});
        if (kind == Trigger) target->GetComponent<BoxCollider>()->_isTrigger = true;
        if (kind == KinematicBody) s.Body(target, true);
        if (kind == DynamicBody) s.Body(target);
        if (kind == SleepingBody) {
            // Only a body that rests on something can fall asleep under gravity. The unit box
            // starts with its centre at 0.5, already touching the floor, and gets 400 steps, or 8
            // seconds, to settle.
            s.Floor();
            target->GetTransform().SetPosition({0, 0.5f, 5});
            Rigidbody* rb = s.Body(target, false, true);
            for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) s.rt.Step();
            ASSERT_TRUE(rb->IsSleeping());
        }
        // Read back and not assumed: the sleeping body rests at about 0.5, the others are still at
        // 0. The rays run at this height, so for the sleeper they pass above the floor instead of
        // into it.
        float y = target->GetTransform().Position().y;
        EXPECT_EQ(s.HitName({0, y, 0}, {0, 0, 1}), "Target");
        target->GetTransform().SetPosition({10, y, 5});
        EXPECT_EQ(s.HitName({0, y, 0}, {0, 0, 1}), "");
        EXPECT_EQ(s.HitName({10, y, 0}, {0, 0, 1}), "Target");
        // A parent's move carries its children's colliders along as well.
        GameObject* holder = s.Object("Holder", {0, 0, 0});
        // By default the child keeps its place in the world, so it stays at x = 10. Moving the
        // holder by -10 then brings it back to x = 0.
        target->GetTransform().SetParent(holder);
        holder->GetTransform().SetPosition({-10, 0, 0});
        EXPECT_EQ(s.HitName({0, y, 0}, {0, 0, 1}), "Target");
        EXPECT_EQ(s.HitName({10, y, 0}, {0, 0, 1}), "");
    }
}

TEST_F(PhysicsTest, TheNextQuerySeesEveryChangeUpTheHierarchyAndNothingElseMoves) {
    // Target sits 5 ahead under Mid under Root; Other stands beside it and is never touched. Each case
    // changes one thing after the world is in line and casts again at once, with no step between.
    struct Case {
        const char* name;
        std::function<void(Scene&, GameObject& root, GameObject& mid, GameObject& target)> change;
        float distance;  // to Target along +z from the origin; < 0 for no hit
    };
    auto box = [](GameObject& o) { return o.GetComponent<BoxCollider>(); };
    // Target's face starts at 5 - 0.5 = 4.5. Moving the root by 2 gives 6.5. Half a turn of the
    // parent puts the target behind the origin, at z = -5. Doubling z puts the centre at 10 with
    // half depth 1, so 9. A centre offset of 1 gives 5.5, and a depth of 3 gives 5 - 1.5 = 3.5.
    const Case cases[] = {
        {"nothing", [](Scene&, GameObject&, GameObject&, GameObject&) {}, 4.5f},
        {"grandparent moved",
         [](Scene&, GameObject& r, GameObject&, GameObject&) {
             r.GetTransform().SetPosition({0, 0, 2});
         },
         6.5f},
        {"parent turned",
         [](Scene&, GameObject&, GameObject& m, GameObject&) {
             m.GetTransform().SetEulerAngles({0, 180, 0});
         },
         -1},
        {"grandparent scaled",
         [](Scene&, GameObject& r, GameObject&, GameObject&) {
             r.GetTransform().SetLocalScale({1, 1, 2});
         },
         9.0f},
        {"re-parented",
         [](Scene& s, GameObject&, GameObject&, GameObject& t) {
             // Passing false keeps the local position instead of the world one: the local z of 5
             // is now counted from the holder at 3, so the centre lies at 8 and the face at 7.5.
             t.GetTransform().SetParent(s.Object("Holder", {0, 0, 3}), false);
         },
         7.5f},
        {"centre",
         [&](Scene&, GameObject&, GameObject&, GameObject& t) {
             box(t)->_center = {0, 0, 1};
         },
         5.5f},
        {"size",
         [&](Scene&, GameObject&, GameObject&, GameObject& t) {
             box(t)->_size = {1, 1, 3};
         },
         3.5f},
        {"layer", [](Scene&, GameObject&, GameObject&, GameObject& t) { t.SetLayer(2); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject* root = s.Object("Root", {0, 0, 0});
        GameObject* mid = s.Object("Mid", {0, 0, 0}, root);
        GameObject* target = s.Box("Target", {0, 0, 5}, {1, 1, 1}, 0, mid);
        s.Box("Other", {3, 0, 5}, {1, 1, 1});
        // This step brings the physics world in line with the scene, so that the case's change is
        // the one thing left for the next query to notice.
        s.rt.Step();
        RaycastHit hit;
        ASSERT_TRUE(s.Ray({0, 0, 0}, {0, 0, 1}, hit));
        c.change(s, *root, *mid, *target);
        for (int again = 0; again < 2; ++again) {  // a second query finds the world as the first left it
            bool found = s.Ray({0, 0, 0}, {0, 0, 1}, hit, kUnlimitedDistance, kDefaultRaycastLayers);
            if (c.distance < 0) {
                // A miss is fine here, and so would be a hit on something else; what must not come
                // back is the target.
                EXPECT_FALSE(found && hit.object == target);
            } else {
                ASSERT_TRUE(found);
                EXPECT_EQ(hit.object, target);
                EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            }
            // The ray at x = 3 passes through the untouched neighbour. It guards against an update
            // for one collider that also disturbs or drops another.
            ASSERT_TRUE(s.Ray({3, 0, 0}, {0, 0, 1}, hit));
            EXPECT_EQ(hit.object->Name(), "Other");
            EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        }
    }
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsAreNotHit) {
    Scene s;
    GameObject* target = s.Box("Target", {0, 0, 5}, {1, 1, 1});
    auto* box = target->GetComponent<BoxCollider>();
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "Target");
    box->SetEnabled(false);
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "");
    box->SetEnabled(true);
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "Target");
    target->SetActive(false);
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "");
    target->SetActive(true);
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "Target");
    target->SetLayer(2);  // a layer change counts at the next query
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}, kDefaultRaycastLayers), "");
    s.rt.Destroy(box);  // a removed collider is gone from the world at the end of the frame
    s.rt.Step();
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "");
    // The object is still on layer 2, but this cast uses all layers. The new sphere must be found
    // although the object's earlier collider has been removed.
    target->AddComponent<SphereCollider>();
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "Target");
    s.rt.Destroy(target);
    // Destroying waits for the end of the frame, so a step has to run before the cast can be
    // expected to miss.
    s.rt.Step();
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "");
}

TEST_F(PhysicsTest, RayNamesTheChildColliderNotTheBodyThatCarriesIt) {
    // An enemy: a body with its own box, a hit-zone trigger in front and a shield part on layer 2.
    Scene s;
    GameObject* enemy = s.Box("Enemy", {0, 0, 10}, {1, 2, 1});
    Rigidbody* rb = s.Body(enemy, true);
    // The parts stand at world z = 9, in front of the enemy's own box, whose face is at 9.5. Each
    // has its own height: the zone covers 1.5 to 2.5, the head 0.5 to 1 and the shield -0.75 to
    // -0.25, so a ray at a given height meets just one of them first.
    GameObject* zone = s.Box("HitZone", {0, 2, 9}, {1, 1, 1}, 0, enemy);
    zone->SetTag("EnemyHitZone");
    zone->GetComponent<BoxCollider>()->_isTrigger = true;
    s.Box("Head", {0, 0.75f, 9}, {0.5f, 0.5f, 0.5f}, 0, enemy);
    s.Box("Shield", {0, -0.5f, 9}, {0.5f, 0.5f, 0.5f}, 2, enemy);

    struct Case {
        float height;
        uint32_t mask;
        const char* object;
    } cases[] = {
        {2, kAllLayers, "HitZone"},               // a trigger child
        {0.75f, kAllLayers, "Head"},              // a solid part of the body, not the body's own box
        {0, kAllLayers, "Enemy"},                 // the body's own box
        {-0.5f, kAllLayers, "Shield"},            // a part on layer 2
        {-0.5f, kDefaultRaycastLayers, "Enemy"},  // looked through on the default layers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        RaycastHit hit;
        ASSERT_TRUE(s.Ray({0, c.height, 0}, {0, 0, 1}, hit, 100, c.mask));
        EXPECT_EQ(hit.object->Name(), c.object);
        EXPECT_EQ(hit.collider, hit.object->GetComponent<Collider>());
        // The children have no body of their own. The hit names the child as its object and the
        // enemy's body as its rigidbody, also when the collider is a trigger.
        EXPECT_EQ(hit.rigidbody, rb);
    }
}

TEST_F(PhysicsTest, StaticRaycastUsesTheCurrentRuntimeAndFailsWithoutPhysics) {
    {
        // The block ends this runtime before the next one is made, so the static calls further
        // down have to work with the second runtime and not with this one.
        RayScene s;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, kDefaultRaycastLayers, hit));
        EXPECT_EQ(hit.object->Name(), "Near");
    }
    Registry bare;
    // No services are installed here, so there is no physics world to ask. The cast must report a
    // miss, and Gravity must still answer with its default.
    Runtime without(bare);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, kAllLayers, hit));
    EXPECT_EQ(Physics::Gravity(), (Vector3{0, -9.81f, 0}));
}

// ---------------------------------------------------------------------------------------------------------
// Trigger volumes

TEST_F(PhysicsTest, TriggerEntersOnceStaysEachStepAndExits) {
    Scene s;
    GameObject* zone = s.TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone->AddComponent<TriggerProbe>();
    GameObject* walker = s.Box("Walker", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    walker->AddComponent<TriggerProbe>();
    s.rt.Step();
    EXPECT_EQ(TakeEvents(), Strings{});
    // The walker now spans x from 0.25 to 0.75, inside the zone, which reaches 1 unit from its
    // centre.
    walker->GetTransform().SetPosition({0.5f, 0, 0});
    s.rt.Step();
    // The step that finds a new overlap sends enters and no stays; the stays begin with the
    // following step. Within a pair, the collider that arrived first hears first, here the zone.
    EXPECT_EQ(TakeEvents(), (Strings{"Zone:Enter:Walker", "Walker:Enter:Zone"}));
    s.rt.Step();
    s.rt.Step();
    EXPECT_EQ(TakeEvents(),
              (Strings{"Zone:Stay:Walker", "Walker:Stay:Zone", "Zone:Stay:Walker", "Walker:Stay:Zone"}));
    walker->GetTransform().SetPosition({5, 0, 0});
    s.rt.Step();
    EXPECT_EQ(TakeEvents(), (Strings{"Zone:Exit:Walker", "Walker:Exit:Zone"}));
    s.rt.Step();
    EXPECT_EQ(TakeEvents(), Strings{});
}

TEST_F(PhysicsTest, TriggerCallbacksFollowTheArrivalOrderOfThePairs) {
    // Arrival order is neither name nor place order: B-zone (x 10), A-zone (x 0), then the walkers Z and
    // M. Pairs go by their earlier collider's arrival, then the later one's; exits, enters, stays.
    Scene s;
    s.TriggerBox("B-zone", {10, 0, 0}, {2, 2, 2})->AddComponent<TriggerProbe>();
    s.TriggerBox("A-zone", {0, 0, 0}, {2, 2, 2})->AddComponent<TriggerProbe>();
    GameObject* z = s.Box("Z", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    GameObject* m = s.Box("M", {10, 0, 0}, {0.5f, 0.5f, 0.5f});
    z->AddComponent<TriggerProbe>();
    m->AddComponent<TriggerProbe>();
    s.rt.Step();
    EXPECT_EQ(TakeEvents(),
              (Strings{"B-zone:Enter:M", "M:Enter:B-zone", "A-zone:Enter:Z", "Z:Enter:A-zone"}));
    m->GetTransform().SetPosition({0.3f, 0, 0});
    s.rt.Step();
    // M's enter comes before Z's stay although Z arrived earlier: the kind of event decides first,
    // and arrival order only within one kind. M and Z now overlap each other too, but neither is a
    // trigger, so that pair is silent.
    EXPECT_EQ(TakeEvents(), (Strings{"B-zone:Exit:M", "M:Exit:B-zone", "A-zone:Enter:M", "M:Enter:A-zone",
                                     "A-zone:Stay:Z", "Z:Stay:A-zone"}));
}

TEST_F(PhysicsTest, TriggerCallbacksRunInsideTheStepWithTheStepLength) {
    RuntimeOptions o;
    o.frameTime = 0.05f;  // two or three steps a frame
    Scene s(o);
    s.TriggerBox("Zone", {0, 0, 0}, {2, 2, 2})->AddComponent<TriggerProbe>();
    s.Box("Walker", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    s.rt.Step();
    // A frame of 0.05 s holds two whole steps of 0.02 and carries 0.01 over, so the first frame
    // gives one enter and one stay. The walker has no probe, so only the zone's side is recorded.
    EXPECT_EQ(TakeEvents(), (Strings{"Zone:Enter:Walker", "Zone:Stay:Walker"}));
    for (float d : DeltasSeen()) EXPECT_FLOAT_EQ(d, 0.02f);
}

TEST_F(PhysicsTest, EveryKindOfColliderMeetsEveryShapeOfTrigger) {
    enum Kind { Scenery, Sphere, Capsule, Kinematic, Dynamic, BodyPart, Character, OtherTrigger };
    const std::pair<Kind, const char*> kinds[] = {{Scenery, "static box (a static-static pair)"},
                                                  {Sphere, "static sphere"},
                                                  {Capsule, "static capsule"},
                                                  {Kinematic, "kinematic body"},
                                                  {Dynamic, "dynamic body"},
                                                  {BodyPart, "second part of a body"},
                                                  {Character, "character"},
                                                  {OtherTrigger, "another trigger"}};
    for (ColliderShape zoneShape : {ColliderShape::Box, ColliderShape::Sphere, ColliderShape::Capsule}) {
        for (auto [kind, name] : kinds) {
            SCOPED_TRACE(std::string(name) + " in a trigger of shape " +
                         std::to_string(static_cast<int>(zoneShape)));
            Events().clear();
            Scene s;
            GameObject* zone = s.Object("Zone", {0, 0, 0});
            // The base pointer lets the trigger flag be set in one place below, whichever of the
            // three shapes was added.
            Collider* zoneCollider = nullptr;
            if (zoneShape == ColliderShape::Box) zoneCollider = zone->AddComponent<BoxCollider>();
            if (zoneShape == ColliderShape::Sphere) zoneCollider = zone->AddComponent<SphereCollider>();
            if (zoneShape == ColliderShape::Capsule) zoneCollider = zone->AddComponent<CapsuleCollider>();
            zoneCollider->_isTrigger = true;
            zone->AddComponent<TriggerProbe>();
            GameObject* other = s.Object("Other", {0, 0.5f, 0});
            switch (kind) {
                case Scenery:
                    other->AddComponent<BoxCollider>();
                    break;
                case Sphere:
                    other->AddComponent<SphereCollider>();
                    break;
                case Capsule:
                    other->AddComponent<CapsuleCollider>();
                    break;
                case Kinematic:
                    // The comma runs both calls as one statement; the collider is added first and
                    // the body joins it on the same object.
                    other->AddComponent<BoxCollider>(), s.Body(other, true);
                    break;
                case Dynamic:
                    other->AddComponent<BoxCollider>(), s.Body(other);
                    break;
                case BodyPart: {
                    // The body's first part lies far off; only its second part is in the trigger.
                    GameObject* body = s.Box("Carrier", {0, 0.5f, 20}, {1, 1, 1});
                    s.Body(body, true);
                    // Re-parenting keeps the world position, so this object stays in the trigger
                    // while its carrier lies 20 units away. The sphere added next then belongs to
                    // the carrier's body, as its second collider.
                    other->GetTransform().SetParent(body);
                    other->AddComponent<SphereCollider>();
                    break;
                }
                case Character:
                    other->AddComponent<CharacterController>();
                    break;
                case OtherTrigger:
                    other->AddComponent<SphereCollider>()->_isTrigger = true;
                    break;
            }
            other->AddComponent<TriggerProbe>();
            s.rt.Step();
            // The exact list demands one enter for each side after a single step, whatever the
            // pairing: two static colliders, a part of a distant body, a character or a second
            // trigger.
            EXPECT_EQ(TakeEvents(), (Strings{"Zone:Enter:Other", "Other:Enter:Zone"}));
        }
    }
}

TEST_F(PhysicsTest, TriggerOverlapIsExactNotByBoundingBox) {
    // A sphere trigger of radius 1 and a unit box off its diagonal: the boxes of both always overlap.
    struct Case {
        float offset;
        bool overlaps;
    } cases[] = {{1.3f, false}, {1.15f, true}, {1.0f, true}, {1.45f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Events().clear();
        Scene s;
        GameObject* zone = s.Sphere("Zone", {0, 0, 0}, 1);
        zone->GetComponent<SphereCollider>()->_isTrigger = true;
        zone->AddComponent<TriggerProbe>();
        // The box's nearest corner lies at offset - 0.5 on both axes, so its distance is (offset -
        // 0.5) * 1.414. An offset of 1.3 gives 1.13, outside the radius of 1; 1.15 gives 0.92,
        // inside. The bounding boxes overlap up to an offset of 1.5, so a test by boxes alone
        // would accept all four cases.
        s.Box("Crate", {c.offset, c.offset, 0}, {1, 1, 1});
        s.rt.Step();
        EXPECT_EQ(TakeEvents(), c.overlaps ? Strings{"Zone:Enter:Crate"} : Strings{});
    }
}

TEST_F(PhysicsTest, APairStartsWhenATriggerComesToBeOnTopOfABody) {
    enum How { TriggerCreated, BodyCreated, TriggerEnabled, TriggerActivated, BodyActivated };
    const std::pair<How, const char*> ways[] = {{TriggerCreated, "trigger created on top"},
                                                {BodyCreated, "body created inside"},
                                                {TriggerEnabled, "trigger enabled on top"},
                                                {TriggerActivated, "trigger's object activated on top"},
                                                {BodyActivated, "body's object activated inside"}};
    for (auto [how, name] : ways) {
        SCOPED_TRACE(name);
        Events().clear();
        Scene s;
        GameObject* body = nullptr;
        GameObject* zone = nullptr;
        // Each case starts with one thing missing: an object not yet made, a collider disabled or
        // an object inactive. The switch below supplies just that, while nothing moves.
        if (how != BodyCreated) body = s.Box("Body", {0, 0, 0}, {1, 1, 1});
        if (how != TriggerCreated) zone = s.TriggerBox("Zone", {0, 0, 0}, {3, 3, 3});
        if (how == TriggerEnabled) zone->GetComponent<BoxCollider>()->SetEnabled(false);
        if (how == TriggerActivated) zone->SetActive(false);
        if (how == BodyActivated) body->SetActive(false);
        s.rt.Step();
        s.rt.Step();
        ASSERT_EQ(TakeEvents(), Strings{});
        switch (how) {
            case TriggerCreated:
                zone = s.TriggerBox("Zone", {0, 0, 0}, {3, 3, 3});
                break;
            case BodyCreated:
                body = s.Box("Body", {0, 0, 0}, {1, 1, 1});
                break;
            case TriggerEnabled:
                zone->GetComponent<BoxCollider>()->SetEnabled(true);
                break;
            case TriggerActivated:
                zone->SetActive(true);
                break;
            case BodyActivated:
                body->SetActive(true);
                break;
        }
        // Only the body gets a probe, so the zone's half of the pair leaves no trace. Two steps
        // then have to give one enter followed by one stay, however the overlap came about.
        body->AddComponent<TriggerProbe>();
        s.rt.Step();
        s.rt.Step();
        EXPECT_EQ(TakeEvents(), (Strings{"Body:Enter:Zone", "Body:Stay:Zone"}));
    }
}

TEST_F(PhysicsTest, PairsEndWithAnExitUnlessAColliderIsDestroyed) {
    enum How {
        OtherDisabled,
        OtherDeactivated,
        OtherDestroyed,
        TriggerDisabled,
        TriggerDeactivated,
        TriggerDestroyed
    };
    struct Case {
        How how;
        const char* name;
        // Disabling a collider leaves both objects active, so both probes hear the exit. A
        // deactivated object no longer hears anything, and the other side alone gets it.
        // Destruction ends the pair with no exit for either side.
        Strings events;
    } cases[] = {
        {OtherDisabled, "the other collider disabled", {"Zone:Exit:Walker", "Walker:Exit:Zone"}},
        {OtherDeactivated, "the other object deactivated", {"Zone:Exit:Walker"}},
        {OtherDestroyed, "the other object destroyed", {}},
        {TriggerDisabled, "the trigger disabled", {"Zone:Exit:Walker", "Walker:Exit:Zone"}},
        {TriggerDeactivated, "the trigger's object deactivated", {"Walker:Exit:Zone"}},
        {TriggerDestroyed, "the trigger's object destroyed", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events().clear();
        Scene s;
        GameObject* zone = s.TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
        zone->AddComponent<TriggerProbe>();
        GameObject* walker = s.Box("Walker", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        walker->AddComponent<TriggerProbe>();
        s.rt.Step();
        // Throws away the two enters that set up the pair, so that the later lists hold only what
        // the change itself causes.
        TakeEvents();
        switch (c.how) {
            case OtherDisabled:
                walker->GetComponent<BoxCollider>()->SetEnabled(false);
                break;
            case OtherDeactivated:
                walker->SetActive(false);
                break;
            case OtherDestroyed:
                s.rt.Destroy(walker);
                break;
            case TriggerDisabled:
                zone->GetComponent<BoxCollider>()->SetEnabled(false);
                break;
            case TriggerDeactivated:
                zone->SetActive(false);
                break;
            case TriggerDestroyed:
                s.rt.Destroy(zone);
                break;
        }
        // A destroy takes effect at the end of the frame; the frame's own step still sees the pair.
        if (c.how == OtherDestroyed || c.how == TriggerDestroyed) {
            s.rt.Step();
            Strings stay = TakeEvents();
            EXPECT_EQ(stay.size(), 1u);  // only the side not being destroyed hears of it
        }
        s.rt.Step();
        // The second step shows that an exit is sent once and not repeated while the colliders
        // stay apart, disabled or gone.
        s.rt.Step();
        EXPECT_EQ(TakeEvents(), c.events);
    }
}

TEST_F(PhysicsTest, PendingDestructionAndDisabledBehavioursGetNoCallbacks) {
    RuntimeOptions o;
    o.frameTime = 0.04f;  // two steps in one frame
    Scene s(o);
    GameObject* zone = s.TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone->AddComponent<TriggerProbe>()->destroyOnEnter = "Walker";
    s.Box("Walker", {0, 0, 0}, {0.5f, 0.5f, 0.5f})->AddComponent<TriggerProbe>();
    GameObject* quiet = s.Box("Quiet", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    // This disables the probe, not the collider: the box still takes part in pairs, so the zone
    // hears of it while the probe itself is passed over.
    quiet->AddComponent<TriggerProbe>()->SetEnabled(false);
    s.rt.Step();
    // The walker's destruction was asked for in the zone's enter: the walker hears nothing, even of that
    // first enter, while the zone still sees it until it is gone. The quiet probe is disabled.
    EXPECT_EQ(TakeEvents(),
              (Strings{"Zone:Enter:Walker", "Zone:Enter:Quiet", "Zone:Stay:Walker", "Zone:Stay:Quiet"}));
    s.rt.Step();
    // The walker left at the end of the previous frame without an exit. The frame's two steps give
    // one stay each for the box that remains.
    EXPECT_EQ(TakeEvents(), (Strings{"Zone:Stay:Quiet", "Zone:Stay:Quiet"}));
}

TEST_F(PhysicsTest, CollidersOfOneObjectOrOneBodyNeverPairAndOnlyTheirOwnObjectsHear) {
    // Everything below overlaps everything else; a Probe on every object records what it hears.
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
        Strings events;  // over two steps
    };
    // Hands the object back, so a case can wrap the call that builds it.
    auto probe = [](GameObject* o) {
        o->AddComponent<TriggerProbe>();
        return o;
    };
    // Turns an existing box into a trigger. The cases need triggers under a parent, which
    // TriggerBox has no parameter for.
    auto trigger = [](GameObject* o) {
        o->GetComponent<BoxCollider>()->_isTrigger = true;
        return o;
    };
    const Case cases[] = {
        {"a trigger and a box on one object",
         [&](Scene& s) {
             GameObject* o = probe(s.TriggerBox("Both", {0, 0, 0}, {2, 2, 2}));
             o->AddComponent<SphereCollider>();
         },
         {}},
        {"two triggers on one object",
         [&](Scene& s) {
             GameObject* o = probe(s.TriggerBox("Both", {0, 0, 0}, {2, 2, 2}));
             o->AddComponent<SphereCollider>()->_isTrigger = true;
         },
         {}},
        {"a trigger and a part of its own body",
         [&](Scene& s) {
             // Zone and Arm have no body of their own, so their colliders belong to the body of
             // their parent. All three overlap, yet count as one body and must not pair.
             GameObject* body = probe(s.Box("Body", {0, 0, 0}, {1, 1, 1}));
             s.Body(body, true);
             probe(trigger(s.Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, body)));
             probe(s.Box("Arm", {0.5f, 0, 0}, {1, 1, 1}, 0, body));
         },
         {}},
        {"two triggers under one body",
         [&](Scene& s) {
             // The object with the body carries no collider itself; the two triggers below it are
             // tied together by that body alone.
             GameObject* body = s.Object("Body", {0, 0, 0});
             s.Body(body, true);
             probe(trigger(s.Box("Left", {0, 0, 0}, {2, 2, 2}, 0, body)));
             probe(trigger(s.Box("Right", {0.5f, 0, 0}, {2, 2, 2}, 0, body)));
         },
         {}},
        {"a foreign trigger on a body's part: the part's object hears, not the body's",
         [&](Scene& s) {
             // The body's own box at x = 5 is outside the zone, and only Arm, at the origin, lies
             // in it. Body's probe must therefore stay silent. Arm comes first in the list because
             // it arrived before the zone.
             GameObject* body = probe(s.Box("Body", {5, 0, 0}, {1, 1, 1}));
             s.Body(body, true);
             probe(s.Box("Arm", {0, 0, 0}, {1, 1, 1}, 0, body));
             probe(s.TriggerBox("Zone", {0, 0, 0}, {2, 2, 2}));
         },
         {"Arm:Enter:Zone", "Zone:Enter:Arm", "Arm:Stay:Zone", "Zone:Stay:Arm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events().clear();
        Scene s;
        c.build(s);
        s.rt.Step();
        s.rt.Step();
        EXPECT_EQ(TakeEvents(), c.events);
    }
}

TEST_F(PhysicsTest, ListenersAreClassesThatOverrideATriggerCallbackOrCannotBeToldApart) {
    // Walker derives from Behaviour like the probes but overrides only OnFrame, so it shows that
    // merely being a behaviour does not make a class a listener.
    const std::pair<const char*, bool> cases[] = {
        {"TriggerProbe", true}, {"ProbeHeir", true},    {"SealedQuiet", true}, {"HiddenExit", true},
        {"Walker", false},      {"BoxCollider", false}, {"Rigidbody", false},  {"CharacterController", false},
    };
    for (const auto& [name, listens] : cases) {
        const TypeInfo* type = Types().Find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->listensToTriggers, listens) << name;
    }
}

TEST_F(PhysicsTest, PairsNobodyListensToCostNoShapeTestAndAListenerArrivingEntersThem) {
    // A trigger overlapping scenery and a body of two parts, with not a listener among them.
    Scene s;
    s.TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    GameObject* wall = s.Box("Wall", {0.5f, 0, 0}, {1, 1, 1});
    GameObject* body = s.Object("Body", {0, 0, 0});
    s.Body(body, true);
    s.Box("Arm", {-0.5f, 0, 0}, {1, 1, 1}, 0, body);
    GameObject* hand = s.Box("Hand", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 0, body);
    for (int i = 0; i < 3; ++i) s.rt.Step();
    // The counter is a running total for the world. Three steps with real overlaps leave it at 0
    // because no object in any of the pairs has a listener.
    EXPECT_EQ(s.world->TriggerShapeTests(), 0u);
    EXPECT_EQ(TakeEvents(), Strings{});

    // Listeners arriving while overlapping: the pair is new to them. The body is tested for its
    // listening part; its other part stays unpaired.
    wall->AddComponent<TriggerProbe>();
    hand->AddComponent<TriggerProbe>();
    s.rt.Step();
    // One test for the wall against the zone and one for the hand. Arm belongs to the same body as
    // the hand, but has no listener and costs none.
    EXPECT_EQ(s.world->TriggerShapeTests(), 2u);
    EXPECT_EQ(TakeEvents(), (Strings{"Wall:Enter:Zone", "Hand:Enter:Zone"}));
    s.rt.Step();
    EXPECT_EQ(TakeEvents(), (Strings{"Wall:Stay:Zone", "Hand:Stay:Zone"}));

    // Once the last listener has gone the pairs are dropped and cost nothing again.
    s.rt.Destroy(wall->GetComponent<TriggerProbe>());
    s.rt.Destroy(hand->GetComponent<TriggerProbe>());
    s.rt.Step();  // the probes go at the end of this frame
    TakeEvents();
    // Read only after the frame in which the probes went, since that frame's own step still ran
    // with them in place. From here on the total must not rise.
    uint64_t tests = s.world->TriggerShapeTests();
    s.rt.Step();
    s.rt.Step();
    EXPECT_EQ(s.world->TriggerShapeTests(), tests);
    EXPECT_EQ(TakeEvents(), Strings{});

    // A listening trigger pairs with everything again, listeners or not.
    s.rt.Find("Zone")->AddComponent<TriggerProbe>();
    s.rt.Step();
    // The newcomers are reported in the order in which their colliders were made: wall, arm, hand.
    EXPECT_EQ(TakeEvents(), (Strings{"Zone:Enter:Wall", "Zone:Enter:Arm", "Zone:Enter:Hand"}));
}

TEST_F(PhysicsTest, TriggersOnABodyMoveWithItAndIgnoreItsOwnParts) {
    Scene s;
    s.Floor();
    GameObject* crate = s.Box("Crate", {0, 3, 0}, {1, 1, 1});
    s.Body(crate, false, true);
    GameObject* sensor = s.TriggerBox("Sensor", {0, 3, 0}, {1.2f, 1.2f, 1.2f});
    // The sensor has no body, so from here on it belongs to the crate's. It surrounds the crate by
    // 0.1 on each side and reaches the floor first.
    sensor->GetTransform().SetParent(crate);
    sensor->AddComponent<TriggerProbe>();
    // Two seconds of simulation. The crate's lower face starts 2.5 above the floor, a fall of
    // about 0.7 s, which leaves time to come to rest.
    for (int i = 0; i < 100; ++i) s.rt.Step();
    // It fell with its crate onto the floor; it never paired with the crate it sits on.
    Strings events = TakeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "Sensor:Enter:Floor");
    for (const std::string& e : events) EXPECT_EQ(e.find("Crate"), std::string::npos) << e;
    // The crate rests with its centre half its height above the floor, and the sensor shares that
    // centre.
    EXPECT_NEAR(sensor->GetTransform().Position().y, 0.5f, 0.05f);
}

// ---------------------------------------------------------------------------------------------------------
// Rigid bodies

TEST_F(PhysicsTest, ForcesChangeMomentumByForceTimesStepAndImpulsesByTheirValue) {
    // A cube of mass 2 without gravity, turned a quarter about y; its inertia is 2/6 about each axis.
    const float dt = 0.02f, mass = 2, inertia = 2.0f / 6.0f;
    // The force of 10 gives 10 * 0.02 / 2 = 0.1, the impulse of 10 gives 10 / 2 = 5. The torque of
    // 1 gives 0.02 / 0.333 = 0.06, the torque impulse of 0.1 gives 0.3. The quarter turn takes the
    // cube's own +z to the world's +x and its own +x to the world's -z, which is where the
    // relative cases end up.
    struct Case {
        const char* name;
        void (*push)(Rigidbody&);
        Vector3 velocity;
        Vector3 angularVelocity;
    } cases[] = {
        {"force",
         [](Rigidbody& b) {
             b.AddForce({0, 0, 10});
         },
         {0, 0, 10 * dt / mass},
         {}},
        {"impulse",
         [](Rigidbody& b) {
             b.AddForce({0, 0, 10}, ForceMode::Impulse);
         },
         {0, 0, 10 / mass},
         {}},
        {"forces add up",
         [](Rigidbody& b) {
             b.AddForce({0, 0, 10}), b.AddForce({5, 0, 0});
         },
         {5 * dt / mass, 0, 10 * dt / mass},
         {}},
        {"relative force",
         [](Rigidbody& b) {
             b.AddRelativeForce({0, 0, 10});
         },
         {10 * dt / mass, 0, 0},
         {}},
        {"relative impulse",
         [](Rigidbody& b) {
             b.AddRelativeForce({0, 0, 10}, ForceMode::Impulse);
         },
         {10 / mass, 0, 0},
         {}},
        {"torque",
         [](Rigidbody& b) {
             b.AddTorque({0, 1, 0});
         },
         {},
         {0, dt / inertia, 0}},
        {"torque impulse",
         [](Rigidbody& b) {
             b.AddTorque({0, 0.1f, 0}, ForceMode::Impulse);
         },
         {},
         {0, 0.1f / inertia, 0}},
        {"relative torque",
         [](Rigidbody& b) {
             b.AddRelativeTorque({1, 0, 0});
         },
         {},
         {0, 0, -dt / inertia}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject* cube = s.Box("Cube", {0, 10, 0}, {1, 1, 1});
        cube->GetTransform().SetEulerAngles({0, 90, 0});
        Rigidbody* rb = s.Body(cube);
        rb->_mass = mass;
        // Without drag, the expected spin is simply torque times time over inertia, or the impulse
        // over inertia.
        rb->_angularDrag = 0;
        // Pushed before the body has gone through a single step, so the request has to be kept
        // until the first step applies it.
        c.push(*rb);
        s.rt.Step();
        for (int axis = 0; axis < 3; ++axis) {
            auto pick = [axis](Vector3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
            EXPECT_NEAR(pick(rb->Velocity()), pick(c.velocity), 1e-5f) << "axis " << axis;
            EXPECT_NEAR(pick(rb->AngularVelocity()), pick(c.angularVelocity), 1e-4f) << "axis " << axis;
        }
        // A continuous force acts over one step only.
        Vector3 after = rb->Velocity();
        s.rt.Step();
        EXPECT_NEAR(rb->Velocity().z, after.z, 1e-6f);
    }
}

TEST_F(PhysicsTest, ForceOfAFrameWithSeveralStepsActsOverTheFirstStepOnly) {
    RuntimeOptions o;
    o.frameTime = 0.06f;  // three steps
    Scene s(o);
    Rigidbody* rb = s.Body(s.Box("Cube", {0, 10, 0}, {1, 1, 1}));
    rb->AddForce({0, 0, 100});
    s.rt.Step();
    // The mass is 1, so one step gives 100 * 0.02 = 2. Acting over all three steps of the frame,
    // the force would give 6.
    EXPECT_NEAR(rb->Velocity().z, 100 * 0.02f, 1e-5f);
}

TEST_F(PhysicsTest, ARigidbodyAddedAtRunTimeHasMassOneAndFallsUnderGravity) {
    Scene s;
    GameObject* weapon = s.Box("Weapon", {0, 10, 0}, {1, 1, 1});
    Rigidbody* rb = weapon->AddComponent<Rigidbody>();
    EXPECT_EQ(rb->_mass, 1.0f);
    EXPECT_TRUE(rb->_useGravity);
    for (int i = 0; i < 10; ++i) s.rt.Step();
    // Ten steps of 0.02 s make 0.2 s, so the speed is 1.962 downward. The position check below
    // needs the stepwise sum, a drop of 0.2158; the smooth formula g * t * t / 2 gives 0.1962, far
    // outside the tolerance.
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.2f, 1e-4f);
    // The simulation writes the pose to the object: semi-implicit steps, sum of k = 1..10 of k g dt^2.
    EXPECT_NEAR(weapon->GetTransform().Position().y, 10 - 9.81f * 0.02f * 0.02f * 55, 1e-4f);

    s.world->SetGravity({0, 0, 0});
    Vector3 v = rb->Velocity();
    s.rt.Step();
    // With gravity at zero, the body must keep the speed it had: the new value takes effect at the
    // next step and does not undo earlier falling.
    EXPECT_NEAR(rb->Velocity().y, v.y, 1e-6f);
    EXPECT_EQ(Physics::Gravity(), (Vector3{0, 0, 0}));
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    Scene s;
    GameObject* pusher = s.Box("Pusher", {0, 0, 0}, {1, 1, 1});
    // Gravity is asked for on purpose: being kinematic, the body must ignore it and stay exactly
    // where its transform puts it.
    s.Body(pusher, true, true);
    GameObject* crate = s.Box("Crate", {1.5f, 0, 0}, {1, 1, 1});
    Rigidbody* crateBody = s.Body(crate);
    s.rt.Step();
    EXPECT_EQ(pusher->GetTransform().Position(), (Vector3{0, 0, 0}));  // no gravity, no force for it
    for (int i = 1; i <= 25; ++i) {
        // The pusher advances 0.1 per step, which is 5 units per second. Its face starts half a
        // unit short of the crate and ends at x = 3, past the crate's first centre at 1.5, so the
        // crate must have been shoved along.
        pusher->GetTransform().SetPosition({0.1f * i, 0, 0});
        s.rt.Step();
    }
    EXPECT_GT(crate->GetTransform().Position().x, 2.4f);
    EXPECT_GT(crateBody->Velocity().x, 0);
}

TEST_F(PhysicsTest, ASleepingBodyWakesOnAForce) {
    Scene s;
    s.Floor();
    GameObject* crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = s.Body(crate, false, true);
    for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) s.rt.Step();
    ASSERT_TRUE(rb->IsSleeping());
    // On a mass of 1, the force gives 500 * 0.02 = 10 units per second in one step, less 0.2 for
    // gravity. That lifts the crate by nearly 0.2 in the same step, above both limits checked
    // below.
    rb->AddForce({0, 500, 0});
    s.rt.Step();
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(rb->Velocity().y, 5);
    EXPECT_GT(crate->GetTransform().Position().y, 0.55f);
}

TEST_F(PhysicsTest, ABodyCollectsTheCollidersBelowItAndTheyFallWithIt) {
    Scene s;
    s.Floor();
    // The object with the body has no collider; the torso and the leg below it supply the body's
    // shape. They touch at y = 4.5, the leg's top and the torso's underside.
    GameObject* ragdoll = s.Object("Ragdoll", {0, 5, 0});
    s.Body(ragdoll, false, true);
    s.Box("Torso", {0, 5, 0}, {1, 1, 1}, 0, ragdoll);
    s.Box("Leg", {0, 4, 0}, {0.8f, 1, 0.8f}, 0, ragdoll);
    for (int i = 0; i < 150; ++i) s.rt.Step();
    // It landed on its leg: the leg stands on the floor, the torso on it.
    EXPECT_EQ(s.HitName({0, 0.2f, -5}, {0, 0, 1}), "Leg");
    EXPECT_EQ(s.HitName({0, 1.5f, -5}, {0, 0, 1}), "Torso");
    // The leg is 1 high and stands on the floor, so the torso's centre comes to rest at 1 + 0.5.
    EXPECT_NEAR(s.rt.Find("Torso")->GetTransform().Position().y, 1.5f, 0.1f);
}

TEST_F(PhysicsTest, ABodyUnderAnotherBodyMovesOnlyByItsOwnSimulation) {
    // The limb's body came into the world before the torso's; it must still not be dragged by the torso.
    Scene s;
    GameObject* torso = s.Box("Torso", {0, 10, 0}, {1, 1, 1});
    GameObject* limb = s.Box("Limb", {3, 10, 0}, {1, 1, 1}, 0, torso);
    s.Body(limb, false, true);
    s.Body(torso, false, true);
    for (int i = 0; i < 10; ++i) s.rt.Step();
    // Both bodies fall by 0.216 in ten steps. A limb carried along by its parent's transform as
    // well would have dropped twice as far.
    EXPECT_FLOAT_EQ(limb->GetTransform().Position().y, torso->GetTransform().Position().y);
    EXPECT_NEAR(torso->GetTransform().Position().y, 10 - 9.81f * 0.02f * 0.02f * 55, 1e-4f);
}

TEST_F(PhysicsTest, RemovingABodyLeavesItsCollidersAsScenery) {
    Scene s;
    GameObject* crate = s.Box("Crate", {0, 10, 0}, {1, 1, 1});
    Rigidbody* rb = s.Body(crate, false, true);
    s.rt.Step();
    s.rt.Destroy(rb);
    // The body goes at the end of this frame, and its step may still move the crate, so the
    // reference height is taken only afterwards.
    s.rt.Step();
    float y = crate->GetTransform().Position().y;
    for (int i = 0; i < 5; ++i) s.rt.Step();
    EXPECT_EQ(crate->GetTransform().Position().y, y);  // no longer falls
    EXPECT_EQ(s.HitName({0, y, -5}, {0, 0, 1}), "Crate");
}

// ---------------------------------------------------------------------------------------------------------
// Box sizes

TEST_F(PhysicsTest, BoxAddedAtRunTimeFitsTheMeshAndContentSizesAreKept) {
    // The asset and the scene are supplied from code: a mesh with bounds 2 by 3 by 4, and four
    // objects that differ in whether a mesh and a size are given.
    ContentDatabase db(NoContent(), Types());
    Asset crate;
    crate.name = "Crate";
    crate.kind = AssetKind::Mesh;
    crate.bounds = {2, 3, 4};
    db.AddAsset(crate);
    std::vector<ContentError> errors;
    ASSERT_TRUE(db.AddSceneText("S", R"({ "objects": [
        { "name": "Given", "components": [ { "type": "MeshFilter", "_mesh": "Crate" },
                                           { "type": "BoxCollider", "_size": [1, 1, 1] } ] },
        { "name": "Other", "components": [ { "type": "MeshFilter", "_mesh": "Crate" },
                                           { "type": "BoxCollider", "_size": [5, 5, 5] } ] },
        { "name": "Unsized", "components": [ { "type": "MeshFilter", "_mesh": "Crate" }, { "type": "BoxCollider" } ] },
        { "name": "Bare", "components": [ { "type": "BoxCollider" } ] } ] })",
                                errors));
    ASSERT_TRUE(errors.empty());
    Runtime rt(Types(), &db);
    InstallEngineServices(rt);
    ASSERT_TRUE(rt.LoadSceneNow("S"));
    auto size = [&](const char* name) { return rt.Find(name)->GetComponent<BoxCollider>()->_size; };
    // The given size equals the unit size of a box without a mesh. It must still be kept, so a
    // size written in the content may not be mistaken for one left out.
    EXPECT_EQ(size("Given"), (Vector3{1, 1, 1}));
    EXPECT_EQ(size("Other"), (Vector3{5, 5, 5}));
    EXPECT_EQ(size("Unsized"), (Vector3{2, 3, 4}));
    EXPECT_EQ(size("Bare"), (Vector3{1, 1, 1}));

    // At run time: fitted to the mesh, or a unit box without one.
    GameObject* dropped = rt.CreateObject("Dropped");
    dropped->AddComponent<MeshFilter>()->_mesh = MeshRef(db.FindAsset(AssetKind::Mesh, "Crate"));
    // The mesh was assigned on the line before, and the fitted size is there as soon as
    // AddComponent returns. The order matters: the mesh has to be in place when the box is added.
    EXPECT_EQ(dropped->AddComponent<BoxCollider>()->_size, (Vector3{2, 3, 4}));
    EXPECT_EQ(rt.CreateObject("Plain")->AddComponent<BoxCollider>()->_size, (Vector3{1, 1, 1}));
}

// ---------------------------------------------------------------------------------------------------------
// The character controller

// Moves with the game's per-frame pattern (a gravity move, then the walking move) for a number of frames.
void Walk(CharacterController& cc, Vector3 perFrame, int frames) {
    // The step length is fixed here and the runtime is not advanced. A frame is one pass of the
    // loop, and the moves act on the world at once.
    const float dt = 0.02f;
    for (int i = 0; i < frames; ++i) {
        // In the air this drops the character by 0.196 in a pass; on the ground it presses down by
        // 0.006.
        cc.Move(cc.IsGrounded() ? Vector3{0, -0.3f * dt, 0} : Vector3{0, -9.81f * dt, 0});
        cc.Move(perFrame);
    }
}

TEST_F(PhysicsTest, CharacterStandsOnFlatGround) {
    Scene s;
    s.Floor();
    CharacterController* cc = s.Character({0, 1, 0});
    // The controller starts 1 above the floor and has not moved yet; being grounded is the result
    // of a move.
    EXPECT_FALSE(cc->IsGrounded());
    // The fall of 1 unit takes about 6 of the 20 passes. Each pass ends with a move of zero, which
    // must not make the character lose the ground again.
    Walk(*cc, {}, 20);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_TRUE(cc->LastCollisionFlags() & kCollidedBelow);
    float foot = cc->GetTransform().Position().y;
    EXPECT_GE(foot, 0);
    EXPECT_LE(foot, cc->_skinWidth + 0.03f);  // it keeps its skin above the floor
    Walk(*cc, {0.1f, 0, 0}, 30);
    EXPECT_TRUE(cc->IsGrounded());
    // Thirty moves of 0.1 along flat ground must arrive in full: the downward moves in between may
    // not eat into the walk.
    EXPECT_NEAR(cc->GetTransform().Position().x, 3, 1e-3f);
    EXPECT_NEAR(cc->GetTransform().Position().y, foot, 1e-3f);
}

// The huge moves are the hard cases: 500 units in one call against a wall 0.02 thick. A test of
// the end position alone would find free space behind the wall, so the whole path has to be swept.
TEST_F(PhysicsTest, CharacterSlidesAlongAWallAndNeverPassesThroughOne) {
    struct Case {
        const char* name;
        Vector3 perFrame;
        int frames;
        float thickness;
    } cases[] = {
        {"walking slowly at an angle", {0.05f, 0, 0.05f}, 200, 0.5f},
        {"running fast at an angle", {0.6f, 0, 0.6f}, 20, 0.5f},
        {"one huge move at an angle", {40, 0, 40}, 1, 0.5f},
        {"one huge move into a thin wall", {0, 0, 500}, 1, 0.02f},
        {"fast frames into a thin wall", {0, 0, 3}, 10, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.Floor();
        // Half the thickness is added to the centre, so the near face is at z = 3 whatever the
        // thickness. The wall is 200 wide, so even a slide of 40 units does not reach its end.
        s.Box("Wall", {0, 1.5f, 3 + c.thickness / 2}, {200, 3, c.thickness});
        CharacterController* cc = s.Character({0, 0.1f, 0});
        Walk(*cc, {}, 5);
        Walk(*cc, c.perFrame, c.frames);
        Vector3 p = cc->GetTransform().Position();
        EXPECT_LE(p.z + cc->_radius, 3.0f);                                    // in front of the wall's face
        EXPECT_GT(p.z, 3.0f - cc->_radius - cc->_skinWidth - 0.05f);           // against it
        // Walking slowly covers 0.05 * 200 = 10 along x, and at least half of that must survive
        // the contact with the wall. The cases that walk straight at the wall have nothing to
        // slide and skip this check.
        if (c.perFrame.x > 0) EXPECT_GT(p.x, 0.5f * c.perFrame.x * c.frames);  // slid along it
        EXPECT_TRUE(cc->LastCollisionFlags() & kCollidedSides);
    }
}

TEST_F(PhysicsTest, CharacterClimbsStepsUpToTheStepOffsetAndNoHigher) {
    struct Case {
        float height;
        bool climbs;
    } cases[] = {{0.1f, true}, {0.2f, true}, {0.28f, true}, {0.34f, false}, {0.45f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Scene s;
        s.Floor();
        s.Box("Step", {0, c.height / 2, 4}, {6, c.height, 4});  // its face at z = 2
        CharacterController* cc = s.Character({0, 0.1f, 0});
        // Pins the default that the table is built around: 0.28 is just below it and 0.34 just
        // above.
        ASSERT_FLOAT_EQ(cc->_stepOffset, 0.3f);
        Walk(*cc, {}, 5);
        // Eighty moves of 0.05 are 4 units, enough to reach z = 4 on a step that runs from z = 2
        // to 6. A step that is too high must stop the character before its face.
        Walk(*cc, {0, 0, 0.05f}, 80);
        Vector3 p = cc->GetTransform().Position();
        if (c.climbs) {
            EXPECT_GT(p.z, 3.5f);
            EXPECT_NEAR(p.y, c.height + cc->_skinWidth, 0.05f);
            EXPECT_TRUE(cc->IsGrounded());
        } else {
            EXPECT_LT(p.z, 2.0f);
            EXPECT_LT(p.y, 0.2f);
        }
    }
}

TEST_F(PhysicsTest, CharacterWalksSlopesUpToTheLimitAndNotSteeperOnes) {
    struct Case {
        float degrees;
        bool climbs;
    } cases[] = {{15, true}, {30, true}, {40, true}, {50, false}, {60, false}, {75, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Scene s;
        s.Floor();
        // A long ramp whose top face rises toward +z from the floor at z = 2.
        float a = c.degrees * kDegToRad;
        // The centre is found from the lower end of the top face at y = 0, z = 2: 10 units, half
        // the length, up the slope along (sin a, cos a), then 0.25, half the thickness, inward
        // along the normal. At 30 degrees this gives y = 4.78 and z = 10.79.
        GameObject* ramp = s.Box(
            "Ramp", {0, -0.25f * std::cos(a) + 10 * std::sin(a), 2 + 0.25f * std::sin(a) + 10 * std::cos(a)},
            {6, 0.5f, 20});
        ramp->GetTransform().SetEulerAngles({-c.degrees, 0, 0});
        CharacterController* cc = s.Character({0, 0.1f, 0});
        // The table avoids the limit itself and tests 40 and 50 degrees on either side of it.
        ASSERT_FLOAT_EQ(cc->_slopeLimit, 45);
        Walk(*cc, {}, 5);
        Walk(*cc, {0, 0, 0.05f}, 120);  // 6 units of walking
        Vector3 p = cc->GetTransform().Position();
        if (c.climbs) {
            EXPECT_GT(p.z, 5.0f);
            // The ramp's surface is at (z - 2) * tan(a); starting the comparison at 2.5 leaves
            // half a unit of slack along z.
            EXPECT_GT(p.y, (p.z - 2.5f) * std::tan(a));
            EXPECT_TRUE(cc->IsGrounded());
        } else {
            // A refused ramp may still lift the character a little at its foot, by up to the step
            // offset, but no further.
            EXPECT_LT(p.y, cc->_stepOffset + 0.1f);
            EXPECT_LT(p.z, 2.5f);
        }
    }
}

TEST_F(PhysicsTest, CharacterIsNotGroundedOnASteepSlopeAndSlidesDownIt) {
    Scene s;
    s.Floor();
    GameObject* ramp = s.Box("Ramp", {0, 2, 5}, {6, 0.5f, 20});
    ramp->GetTransform().SetEulerAngles({-60, 0, 0});
    CharacterController* cc = s.Character({0, 6, 6});
    float start = cc->GetTransform().Position().y;
    Walk(*cc, {}, 30);
    EXPECT_LT(cc->GetTransform().Position().y, start - 1);
    // Two outcomes are right: still on the slope and not grounded, or already down at the floor,
    // where being grounded is correct.
    EXPECT_TRUE(!cc->IsGrounded() || cc->GetTransform().Position().y < 0.2f);
}

TEST_F(PhysicsTest, CharacterSpeedIsTheNetMoveOfTheLastFrameAndTeleportsDoNotCount) {
    Scene s;
    CharacterController* cc = s.Character({0, 5, 0});
    // The walker drives the controller from a separate object, through its reference, within the
    // runtime's frames. Gravity is off so that the move along x is the whole motion.
    GameObject* walkerObject = s.Object("Driver", {});
    auto* walker = walkerObject->AddComponent<Walker>();
    walker->body = cc;
    walker->gravity = false;
    walker->perFrame = {0.1f, 0, 0};
    s.rt.Step();
    EXPECT_NEAR(cc->Velocity().x, 5, 1e-3f);      // 0.1 per frame of 0.02 s
    cc->GetTransform().SetPosition({100, 5, 0});  // a teleport: the next move starts there
    s.rt.Step();
    EXPECT_NEAR(cc->GetTransform().Position().x, 100.1f, 1e-3f);
    // Counting the jump of about 100 units as movement would give a speed near 5000. The speed
    // must come from the moves alone.
    EXPECT_NEAR(cc->Velocity().x, 5, 1e-3f);
    walker->SetEnabled(false);
    s.rt.Step();
    EXPECT_NEAR(cc->Velocity().x, 5, 1e-3f);  // the last frame that moved it, still
    s.rt.Step();
    // A whole frame without a move has now gone by, so the speed falls to exactly zero, one frame
    // after the walker was disabled.
    EXPECT_EQ(cc->Velocity(), Vector3());
}

TEST_F(PhysicsTest, TeleportedCharacterMovesOnFromItsNewPlace) {
    Scene s;
    s.Floor();
    s.Box("Wall", {0, 1.5f, 3}, {20, 3, 0.5f});
    CharacterController* cc = s.Character({0, 0.1f, 0});
    Walk(*cc, {}, 5);
    cc->GetTransform().SetPosition({0, 0.1f, 6});  // beyond the wall
    Walk(*cc, {0, 0, -0.1f}, 5);
    // Five moves of 0.1 back from z = 6. A controller that still moved from its old place would be
    // stopped by the wall, which covers z from 2.75 to 3.25.
    EXPECT_NEAR(cc->GetTransform().Position().z, 5.5f, 1e-3f);
    // Teleported into the wall, it is pushed out before it moves.
    cc->GetTransform().SetPosition({0, 0.1f, 3.2f});
    cc->Move({});
    Vector3 p = cc->GetTransform().Position();
    // Either side of the wall will do. The capsule must be clear of the faces at 2.75 and 3.25,
    // with 0.01 of tolerance.
    EXPECT_TRUE(p.z + cc->_radius <= 2.76f || p.z - cc->_radius >= 3.24f) << p.z;
}

TEST_F(PhysicsTest, CharacterIsHitByRaysAndBlocksButIgnoresItsOwnColliders) {
    Scene s;
    s.Floor();
    CharacterController* cc = s.Character({0, 0.1f, 0});
    // A hit box the player carries must not stop its own moves.
    s.Box("OwnHitBox", {0, 1, 0.5f}, {1, 1, 1}, 0, &cc->GetGameObject());
    Walk(*cc, {}, 5);
    Walk(*cc, {0, 0, 0.1f}, 20);
    // Twenty moves of 0.1 in full. The box's front lies ahead of the capsule, so a controller that
    // did not ignore it would be blocked at once.
    EXPECT_NEAR(cc->GetTransform().Position().z, 2, 1e-3f);
    RaycastHit hit;
    // The box has moved along and now spans z from 2 to 3. The ray at z = 1.8 passes beside it and
    // still meets the capsule, which is centred on z = 2.
    ASSERT_TRUE(s.Ray({5, 1.5f, 1.8f}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.object->Name(), "Player");
    EXPECT_EQ(hit.collider, cc);
}

// ---------------------------------------------------------------------------------------------------------
// Repeatable runs and scene loads

std::vector<float> RunScene() {
    RuntimeOptions o;  // the default 72 frames per second: steps fall unevenly over frames
    Scene s(o);
    s.Floor();
    for (int i = 0; i < 5; ++i) {
        // The crates are 1 high and 1.05 apart, so they start with gaps of 0.05, and each is
        // shifted 0.1 sideways from the one below. The stack has to fall and settle, which puts
        // many contacts into the comparison.
        GameObject* crate = s.Box("Crate" + std::to_string(i), {0.1f * i, 0.6f + 1.05f * i, 3}, {1, 1, 1});
        s.Body(crate, false, true);
    }
    GameObject* ball = s.Sphere("Ball", {-3, 2, 0}, 0.3f);
    Rigidbody* ballBody = s.Body(ball, false, true);
    ballBody->AddForce({400, 100, 300});
    ballBody->AddTorque({1, 2, 3}, ForceMode::Impulse);
    CharacterController* cc = s.Character({2, 0.1f, -2});
    auto* walker = s.Object("Driver", {})->AddComponent<Walker>();
    walker->body = cc;
    walker->perFrame = {0.04f, 0, 0.03f};
    walker->turnDegrees = 1;
    s.TriggerBox("Zone", {0, 1, 0}, {3, 2, 3})->AddComponent<TriggerProbe>();
    std::vector<float> out;
    for (int frame = 0; frame < 240; ++frame) {
        s.rt.Step();
        // This order fixes the layout of the result: 7 floats for each of 5 objects, so 35 for a
        // frame and 8400 for the run. The caller's indices depend on it.
        for (const char* name : {"Crate0", "Crate2", "Crate4", "Ball", "Player"}) {
            const Transform& t = s.rt.Find(name)->GetTransform();
            Vector3 p = t.Position();
            Quaternion q = t.Rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    return out;
}

TEST_F(PhysicsTest, TheSameSceneRunsBitIdenticallyInAFreshRuntime) {
    std::vector<float> first = RunScene();
    // Taken before the second run, or that run's events would be added to these and the two lists
    // could not be compared.
    std::vector<std::string> firstEvents = TakeEvents();
    std::vector<float> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    // Compares the bit patterns. An ordinary float comparison would treat 0 and -0 as equal, and a
    // NaN as different from itself.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_EQ(firstEvents, TakeEvents());
    // Not a still life: the ball flew, the character walked, triggers fired.
    size_t last = first.size() - 35;
    EXPECT_GT(std::fabs(first[last + 21] + 3), 1.0f);                                    // the ball's x
    EXPECT_GT(std::fabs(first[last + 28] - 2) + std::fabs(first[last + 30] + 2), 1.0f);  // the player's x, z
    EXPECT_FALSE(firstEvents.empty());
}

TEST_F(PhysicsTest, AReplacingSceneLoadKeepsThePersistentColliders) {
    ContentDatabase db(NoContent(), Types());
    std::vector<ContentError> errors;
    db.AddSceneText("A", R"({ "objects": [ { "name": "FloorA", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "_size": [20, 1, 20] } ] } ] })",
                    errors);
    db.AddSceneText("B", R"({ "objects": [ { "name": "WallB", "position": [0, 1, 5],
        "components": [ { "type": "BoxCollider", "_size": [4, 2, 1] } ] } ] })",
                    errors);
    ASSERT_TRUE(errors.empty());
    Runtime rt(Types(), &db, OneStepPerFrame());
    InstallEngineServices(rt);
    PhysicsWorld* world = rt.GetService<PhysicsWorld>();
    ASSERT_TRUE(rt.LoadSceneNow("A"));
    GameObject* keeper = rt.CreateObject("Keeper");
    keeper->GetTransform().SetPosition({0, 3, 0});
    keeper->AddComponent<BoxCollider>();
    Rigidbody* rb = keeper->AddComponent<Rigidbody>();
    // Marks the object to outlive the replacing load below; the floor that came with the first
    // scene is not marked and must go.
    rt.MarkPersistent(keeper);
    for (int i = 0; i < 5; ++i) rt.Step();
    float speed = rb->Velocity().y;
    // Five steps give 9.81 * 0.1 = 0.98 downward, so there is a clear speed that the load could
    // lose.
    ASSERT_LT(speed, -0.5f);
    ASSERT_TRUE(rt.LoadSceneNow("B"));
    RaycastHit hit;
    EXPECT_FALSE(world->Raycast({0, -0.5f, -20}, {0, 0, 1}, 100, kAllLayers, hit));  // FloorA is gone
    ASSERT_TRUE(world->Raycast({0, 1, -20}, {0, 0, 1}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.object->Name(), "WallB");
    // Straight down on the origin: the new wall stands at z from 4.5 to 5.5, off this ray, so the
    // falling keeper is the first thing below.
    ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.object->Name(), "Keeper");
    // Loading runs no step of its own, so the speed must be the same as before it. The step that
    // follows adds gravity again.
    EXPECT_FLOAT_EQ(rb->Velocity().y, speed);  // it carries on falling in the new world
    rt.Step();
    EXPECT_LT(rb->Velocity().y, speed);
}

TEST_F(PhysicsTest, BadContentValuesAreLoggedAndDoNotCrash) {
    Scene s;
    LogCapture log;
    GameObject* o = s.Object("Odd", {0, 0, 5});
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->_direction = 7;
    // The negative radius is reported and then used by its size, 1, while the unknown direction
    // falls back to y. The capsule stays in the world and can be hit.
    capsule->_radius = -1;
    Rigidbody* rb = s.Body(s.Box("Weightless", {5, 0, 5}, {1, 1, 1}), false, true);
    rb->_mass = 0;
    s.rt.Step();
    // A second step with the same bad values: the counts of 1 below show that a complaint is made
    // once and not again in later steps.
    s.rt.Step();
    EXPECT_EQ(log.Count("CapsuleCollider._direction 7"), 1u);
    EXPECT_EQ(log.Count("CapsuleCollider size is negative"), 1u);
    EXPECT_EQ(log.Count("Rigidbody._mass must be above 0"), 1u);
    EXPECT_EQ(s.HitName({0, 0, 0}, {0, 0, 1}), "Odd");  // a capsule along y of radius 1
    // The body with mass 0 is reported but still simulated, and falls.
    EXPECT_LT(rb->Velocity().y, 0);
}

}  // namespace
