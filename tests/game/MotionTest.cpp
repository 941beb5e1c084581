// Objects that drift, turn and face: a mover's rate in its object's own axes on scaled time, a menu's
// showcase camera that starts over from its first place, with a new drift, each time it is shown again,
// the spinners and one-off random turns, and the components that face the camera or the player.
#include <gtest/gtest.h>

#include "FrameSteps.h"
#include "GameTestTypes.h"

#include "behaviours/CameraMovementMenu.h"
#include "behaviours/Facing.h"
#include "behaviours/Motion.h"
#include "combat/DuzoriraController.h"
#include "core/GameModel.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

using namespace engine;
using namespace game;

namespace {

using game_test::ExpectNear;
using game_test::QuarterSecondFrames;

class MotionTest : public ::testing::Test {
  protected:
    MotionTest() {
        Random::ClearScript();
        InstallEngineServices(rt);
    }
    ~MotionTest() override { Random::ClearScript(); }

    Runtime rt{game_test::GameTypes(), nullptr, QuarterSecondFrames()};
};

}  // namespace

TEST_F(MotionTest, MoverDriftsAlongItsOwnAxesOnScaledTime) {
    struct Case {
        const char* what;
        Vector3 direction;
        Vector3 euler;  // the object's turn
        float timeScale;
        Vector3 afterOneSecond;
    };
    const Case cases[] = {
        {"unturned", {1, 2, -3}, {0, 0, 0}, 1, {1, 2, -3}},
        {"turned +90 degrees about the vertical: its own x is the world's -z",
         {1, 0, 0},
         {0, 90, 0},
         1,
         {0, 0, -1}},
        {"at half speed", {0, 0, 4}, {0, 0, 0}, 0.5f, {0, 0, 2}},
        {"paused", {5, 5, 5}, {0, 0, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.SetTimeScale(c.timeScale);
        GameObject* o = rt.CreateObject("Mover");
        o->GetTransform().SetEulerAngles(c.euler);
        o->AddComponent<MoveTransform>()->_direction = c.direction;
        rt.Run(4);
        ExpectNear(o->GetTransform().Position(), c.afterOneSecond);
        rt.Destroy(o);
        rt.Step();
    }

    // A new speed takes over from the next frame on.
    rt.SetTimeScale(1);
    auto* mover = rt.CreateObject("Mover")->AddComponent<MoveTransform>();
    mover->_direction = {1, 0, 0};
    rt.Run(4);
    mover->SetSpeed({0, -2, 0});
    rt.Run(2);
    ExpectNear(mover->GetTransform().Position(), {1, -1, 0});
}

TEST_F(MotionTest, ShowcaseCameraShownAgainStartsOverFromItsFirstPlaceWithANewDrift) {
    // The drift of the second showing: (1 - 2 r1, r2, 1 - 2 r3). The first showing, before the camera's
    // creation, must leave these for it.
    const float draws[] = {0.25f, 0.5f, 1.0f};
    for (bool withMover : {true, false}) {
        SCOPED_TRACE(withMover ? "with its mover" : "without _moveTransform");
        Random::Script(draws, 3);
        GameObject* camera = rt.CreateObject("Camera");
        camera->GetTransform().SetPosition({10, 2, -5});
        auto* mover = camera->AddComponent<MoveTransform>();
        mover->_direction = {0, 0, 1};  // the scene's own drift
        auto* drift = camera->AddComponent<CameraMovementMenu>();
        if (withMover) drift->_moveTransform = mover;
        LogCapture log;
        rt.Run(4);
        ExpectNear(camera->GetTransform().Position(), {10, 2, -4});
        EXPECT_EQ(mover->_direction, (Vector3{0, 0, 1}));

        camera->SetActive(false);
        rt.Step();
        camera->SetActive(true);
        ExpectNear(camera->GetTransform().Position(), {10, 2, -5});
        if (withMover) {
            EXPECT_EQ(mover->_direction, (Vector3{0.5f, 0.5f, -1}));
            rt.Run(2);
            ExpectNear(camera->GetTransform().Position(), {10.25f, 2.25f, -5.5f});
        } else {
            EXPECT_EQ(mover->_direction, (Vector3{0, 0, 1}));
            EXPECT_EQ(log.Count("no _moveTransform"), 1u);
        }
        rt.Destroy(camera);
        rt.Step();
        Random::ClearScript();
    }
}

// ---- facing ----

namespace {

const float kTurnTolerance = 1e-3f;

class FacingTest : public MotionTest {
  protected:
    FacingTest() { GameModel::ResetProcessState(); }
    ~FacingTest() override { GameModel::ResetProcessState(); }

    GameObject* MakeCamera(Vector3 at) {
        GameObject* eye = rt.CreateObject("Eye");
        eye->SetTag("MainCamera");
        eye->GetTransform().SetPosition(at);
        eye->AddComponent<Camera>();
        return eye;
    }
    // An object at the origin carrying the component registered as `type`.
    GameObject* MakeFacer(const std::string& type) {
        GameObject* o = rt.CreateObject(type);
        rt.AddComponent(*o, *game_test::GameTypes().Find(type));
        return o;
    }
    GameObject* MakeSoldier(Vector3 at) {
        GameObject* soldier = rt.CreateObject("Soldier");
        soldier->GetTransform().SetPosition(at);
        GameModel::player = soldier->AddComponent<DuzoriraController>();
        return soldier;
    }
};

void ExpectDirection(Vector3 actual, Vector3 expected) {
    ExpectNear(actual, expected.Normalized(), kTurnTolerance);
}

}  // namespace

TEST_F(FacingTest, EachFacerTurnsTowardItsTargetTheUprightOnesOnlyAboutTheVertical) {
    struct Case {
        const char* type;
        Vector3 target;
        Vector3 forward;
        Vector3 up;
    };
    const Case cases[] = {
        {"LookAtCamera", {0, 5, 10}, {0, 5, 10}, {0, 2, -1}},
        {"LookAtCamera", {-3, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        // Above or below: the pitch and roll stay 0.
        {"LookAtCamera2D", {0, 5, 10}, {0, 0, 1}, {0, 1, 0}},
        {"LookAtCamera2D", {10, -30, 0}, {1, 0, 0}, {0, 1, 0}},
        {"LookAtDuzorira", {0, 8, -4}, {0, 0, -1}, {0, 1, 0}},
        // Its up is the world's down.
        {"Billboard", {0, 0, 10}, {0, 0, 1}, {0, -1, 0}},
        {"Billboard", {4, 3, 0}, {4, 3, 0}, {3, -4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " toward (" + std::to_string(c.target.x) + ", " +
                     std::to_string(c.target.y) + ", " + std::to_string(c.target.z) + ")");
        GameObject* target =
            std::string(c.type) == "LookAtDuzorira" ? MakeSoldier(c.target) : MakeCamera(c.target);
        GameObject* facer = MakeFacer(c.type);
        rt.Run(2);
        ExpectDirection(facer->GetTransform().Forward(), c.forward);
        ExpectDirection(facer->GetTransform().Up(), c.up);

        // It follows its target as it moves.
        target->GetTransform().SetPosition(-c.target);
        rt.Step();
        ExpectDirection(facer->GetTransform().Forward(), -c.forward);
        rt.Destroy(target);
        rt.Destroy(facer);
        rt.Step();
    }
}

TEST_F(FacingTest, AFacerWhoseTargetIsGoneOrNeverCameKeepsItsLastOrientation) {
    const Quaternion start = Quaternion::Euler(0, 30, 0);
    for (const char* type : {"LookAtCamera", "LookAtCamera2D", "LookAtDuzorira", "Billboard"}) {
        SCOPED_TRACE(type);
        const bool player = std::string(type) == "LookAtDuzorira";
        // Gone: the camera rig replaced, the player dead.
        GameObject* target = player ? MakeSoldier({0, 0, -10}) : MakeCamera({0, 0, -10});
        GameObject* facer = MakeFacer(type);
        rt.Step();
        const Vector3 facing = facer->GetTransform().Forward();
        rt.Destroy(target);
        rt.Run(2);
        ExpectDirection(facer->GetTransform().Forward(), facing);
        rt.Destroy(facer);
        rt.Step();

        // Never there at creation: no turn, and one that comes later is not taken up, except by the
        // billboard, which looks for the camera every frame.
        GameObject* lonely = MakeFacer(type);
        lonely->GetTransform().SetRotation(start);
        rt.Step();
        GameObject* late = player ? MakeSoldier({10, 0, 0}) : MakeCamera({10, 0, 0});
        rt.Run(2);
        if (std::string(type) == "Billboard") {
            ExpectDirection(lonely->GetTransform().Forward(), {1, 0, 0});
        } else {
            ExpectDirection(lonely->GetTransform().Forward(), start * Vector3::Forward());
        }
        rt.Destroy(late);
        rt.Destroy(lonely);
        rt.Step();
    }
    // The one that faces the player is gone from its object when there was no player at its creation.
    GameObject* lonely = MakeFacer("LookAtDuzorira");
    rt.Step();
    EXPECT_EQ(lonely->GetComponent<LookAtDuzorira>(), nullptr);
}

TEST_F(FacingTest, WithoutAMainCameraTheSceneTargetStays) {
    GameObject* post = rt.CreateObject("Post");
    post->GetTransform().SetPosition({5, 0, 0});
    GameObject* sign = rt.CreateObject("Sign");
    sign->AddComponent<LookAtCamera2D>()->_target = post;
    rt.Step();
    ExpectDirection(sign->GetTransform().Forward(), {1, 0, 0});
}

// ---- turning ----

TEST_F(MotionTest, RotateSpinsAboutItsOwnAxesOnScaledTime) {
    struct Case {
        const char* what;
        Vector3 rate;
        Vector3 euler;
        float timeScale;
        Vector3 forwardAfterOneSecond;
    };
    const Case cases[] = {
        {"a quarter turn a second about the vertical", {0, 90, 0}, {0, 0, 0}, 1, {1, 0, 0}},
        {"pitching down", {90, 0, 0}, {0, 0, 0}, 1, {0, -1, 0}},
        // Its forward turns toward its own right, wherever that points.
        {"about its own vertical while tipped on its side",
         {0, 90, 0},
         {0, 0, 90},
         1,
         Quaternion::Euler(0, 0, 90) * Vector3::Right()},
        {"paused", {0, 90, 0}, {0, 0, 0}, 0, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.SetTimeScale(c.timeScale);
        GameObject* o = rt.CreateObject("Spinner");
        o->GetTransform().SetEulerAngles(c.euler);
        o->AddComponent<Rotate>()->_vector = c.rate;
        rt.Run(4);
        ExpectNear(o->GetTransform().Forward(), c.forwardAfterOneSecond);
        rt.Destroy(o);
        rt.Step();
    }
}

TEST_F(MotionTest, OneOffTurnsStayBelowAWholeOrQuarterTurnAndTheComponentGoesSoonAfter) {
    struct Case {
        const char* type;
        float draw;
        float yaw;          // from a start of 30 degrees
        int framesPresent;  // frames of 0.25 s after which the component is still there
    };
    const Case cases[] = {
        {"RotateOnStart", 0, 30, 2},
        {"RotateOnStart", 1, 29, 2},  // 359 degrees at the top: never a whole turn
        {"RotateWallOnStart", 0.5f, 75, 1},
        {"RotateWallOnStart", 1, 119, 1},  // 89 degrees at the top: never a quarter turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " drawing " + std::to_string(c.draw));
        Random::Script(&c.draw, 1);
        GameObject* o = rt.CreateObject("Crate");
        o->GetTransform().SetEulerAngles({0, 30, 0});
        const engine::TypeInfo& type = *game_test::GameTypes().Find(c.type);
        rt.AddComponent(*o, type);
        rt.Run(c.framesPresent);
        EXPECT_NEAR(o->GetTransform().EulerAngles().y, c.yaw, 1e-2f);
        EXPECT_NE(o->GetComponent<SelfRemoving>(), nullptr);
        rt.Step();
        EXPECT_EQ(o->GetComponent<SelfRemoving>(), nullptr);
        EXPECT_NEAR(o->GetTransform().EulerAngles().y, c.yaw, 1e-2f);
        rt.Destroy(o);
        rt.Step();
    }
}
