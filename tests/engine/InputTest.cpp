// Input as the game reads it: frame snapshots with edges, the VR kit's events, the signed roll, and the
// joystick kit walking a body.
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/Joystick.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

using namespace engine;

// Both SetKey calls arrive before BeginFrame, so the frame has to report the press and the release
// that happened since the last one, not just the final state; otherwise this tap would be lost.
TEST(InputTest, KeysReadPressedHeldAndReleasedOncePerFrameEvenForATapBetweenFrames) {
    Input in;
    in.SetKey(Key::Escape, true);
    in.SetKey(Key::Escape, false);  // tapped between two frames
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
    EXPECT_TRUE(in.GetKey(Key::Escape));
    EXPECT_TRUE(in.GetKeyUp(Key::Escape));
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::Escape));
    EXPECT_FALSE(in.GetKey(Key::Escape));
    in.SetButton("Fire2", true);
    // An axis is clamped on reading: 3 comes back as 1. A name that was not set reads 0.
    in.SetAxis("Vertical", 3.0f);
    in.BeginFrame();
    EXPECT_TRUE(in.GetButtonDown("Fire2"));
    EXPECT_EQ(in.GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(in.GetAxis("Unknown"), 0.0f);
    in.BeginFrame();
    EXPECT_TRUE(in.GetButton("Fire2"));
    EXPECT_FALSE(in.GetButtonDown("Fire2"));
}

// The sign must survive close to half a turn: 179 degrees gives 3.12414 and -179 gives -3.12414,
// not 181 degrees' worth of positive roll.
TEST(InputTest, RollIsSignedSoBothDirectionsCanTurn) {
    struct Case {
        float degrees;
        float radians;
    };
    for (Case c :
         {Case{0, 0}, Case{10, 0.17453f}, Case{-10, -0.17453f}, Case{179, 3.12414f}, Case{-179, -3.12414f}}) {
        EXPECT_NEAR(SignedRoll(Quaternion::Euler(0, 0, c.degrees)), c.radians, 1e-4) << c.degrees;
        // The roll does not depend on where the controller points.
        EXPECT_NEAR(SignedRoll(Quaternion::Euler(20, 70, c.degrees)), c.radians, 1e-3) << c.degrees;
    }
}

namespace {
// Empty on purpose: the test needs just a component whose id can own listeners.
class PadListener : public Behaviour {};
}  // namespace

TEST(InputTest, VrKitRaisesTouchStartOnceTouchEveryFrameAndMotionAndDropsDeadListeners) {
    Registry reg;
    reg.Register<PadListener>("PadListener");
    Runtime rt(reg);
    auto* owner = rt.CreateObject("L")->AddComponent<PadListener>();
    Input& in = rt.GetInput();
    std::vector<Vector2> starts;
    int touches = 0, motions = 0;
    float lastRoll = 0;
    in.AddTouchStartListener(owner->Id(), [&](Vector2 p) { starts.push_back(p); });
    int touchToken = in.AddTouchListener(owner->Id(), [&] { ++touches; });
    in.AddMotionListener(owner->Id(), [&](const Quaternion& q) {
        ++motions;
        lastRoll = SignedRoll(q);
    });
    in.SetPadTouch(true, {0.8f, 0.1f});
    in.SetControllerOrientation(Quaternion::Euler(0, 0, -30));
    // The touch is held over three frames: one start with its position, but three touch calls and
    // three motion calls.
    rt.Run(3);
    EXPECT_EQ(starts, (std::vector<Vector2>{{0.8f, 0.1f}}));
    EXPECT_EQ(touches, 3);
    EXPECT_EQ(motions, 3);
    EXPECT_NEAR(lastRoll, -30 * kDegToRad, 1e-4);
    EXPECT_FLOAT_EQ(in.HorizontalXRaw(), 0.8f);
    in.SetPadTouch(false);
    rt.Step();
    EXPECT_EQ(in.HorizontalXRaw(), 0.0f);
    EXPECT_EQ(touches, 3);
    in.RemoveListener(touchToken);
    in.SetPadTouch(true, {0, 0});
    // Touching again after a release is a new start, so there are now two, while the touch count
    // stays at 3 because its listener was removed by token.
    rt.Step();
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(touches, 3);
    // Once the owner is gone its listeners are skipped.
    rt.Destroy(&owner->GetGameObject());
    // One frame passes after Destroy before the count is sampled, so the comparison covers a frame
    // in which the owner is already gone.
    rt.Step();
    int before = motions;
    rt.Step();
    EXPECT_EQ(motions, before);
}

TEST(InputTest, JoystickWalksAndTurnsTheBodyThroughItsCharacterController) {
    Registry reg;
    RegisterEngineTypes(reg);
    RuntimeOptions o;
    o.frameTime = 0.1f;
    Runtime rt(reg, nullptr, o);
    InstallEngineServices(rt);
    GameObject* floor = rt.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    // Centre -0.5 and height 1 put the top of the floor at 0, under the body's start at 1.1.
    floor->AddComponent<BoxCollider>()->_size = {100, 1, 100};
    GameObject* body = rt.CreateObject("Body");
    body->GetTransform().SetPosition({0, 1.1f, 0});
    body->AddComponent<CharacterController>();
    auto* mover = body->AddComponent<JoystickMover>();
    mover->_speed = 2;
    mover->_turnSpeed = 90;
    rt.Step();
    rt.GetInput().SetJoystick(0, 1);
    rt.Run(10);  // 1 s forward at 2 units/s
    EXPECT_NEAR(body->GetTransform().Position().z, 2.0f, 0.05f);
    // This replaces the forward push of (0, 1), so the body turns without walking: 10 frames of
    // 0.1 s at 90 degrees/s give 90.
    rt.GetInput().SetJoystick(1, 0);
    rt.Run(10);  // 1 s of turning right at 90 degrees/s
    EXPECT_NEAR(body->GetTransform().EulerAngles().y, 90.0f, 0.5f);
    rt.GetInput().SetJoystick(0, 0);
    Vector3 still = body->GetTransform().Position();
    rt.Run(5);
    EXPECT_NEAR(Distance(body->GetTransform().Position(), still), 0.0f, 1e-3);
}
