/*
 * Steers an object by the joystick: the horizontal axis turns it about the world's vertical, then
 * the vertical axis moves it along the new heading, through a CharacterController if there is one
 * and by setting the position otherwise.
 */
#include "engine/Joystick.h"

#include "EngineTypeList.h"

#include "engine/EngineTypes.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace engine {

void JoystickMover::OnCreate() {
    // A controller that is already set takes precedence over the search.
    if (!_controller) _controller = GetGameObject().GetComponentInChildren<CharacterController>();
}

void JoystickMover::OnFrame() {
    Runtime& rt = GetRuntime();
    float dt = rt.DeltaTime();
    if (dt <= 0) return;
    const Input& input = rt.GetInput();
    float h = input.JoystickAxis("Horizontal");
    float v = input.JoystickAxis("Vertical");
    Transform& body = GetTransform();
    if (h != 0) body.Rotate({0, h * _turnSpeed * dt, 0}, Space::World);
    if (v == 0) return;
    Vector3 forward = body.Forward();
    // Flattened and normalized again so that pitch neither lifts the step nor shortens it: at 60
    // degrees of pitch the flat part has only half the length.
    forward.y = 0;
    forward = forward.Normalized();
    Vector3 step = forward * (v * _speed * dt);
    if (auto* cc = _controller.Get())
        cc->Move(step);
    else
        body.SetPosition(body.Position() + step);
}

namespace {
const RegisterType<JoystickMover> kJoystickMover(EngineTypes(), "JoystickMover", [](auto& type) {
    type.Field("_speed", &JoystickMover::_speed)
        .Field("_turnSpeed", &JoystickMover::_turnSpeed)
        .Field("_controller", &JoystickMover::_controller);
});
}  // namespace

}  // namespace engine
