// Objects that drift: a mover's rate in its object's own axes on scaled time, and a menu's showcase camera
// that starts over from its first place, with a new drift, each time it is shown again.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include "behaviours/CameraMovementMenu.h"
#include "behaviours/Motion.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace engine;
using namespace game;

namespace {

RuntimeOptions QuarterSecondFrames() {
    RuntimeOptions o;
    o.frameTime = 0.25f;  // exact in binary: four frames are one second
    o.maxFrameTime = 1.0f;
    return o;
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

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
