/*
 * Maps keyboard and gamepad state onto the engine's input, and turns a head transform by yaw and
 * pitch. ApplyControls writes the axes, buttons, keys, pad touch and controller roll on each call,
 * so a released key is cleared by the next one. TurnHead keeps no state: it reads the present
 * pitch back from the rotation.
 */
#include "frontend/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Object.h"

namespace engine::frontend {

namespace {

constexpr float kMaxPitch = 85;

// Nothing is rescaled past the dead zone: the output jumps from 0 straight to the stick's own
// value.
float Stick(float v) {
    return std::fabs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

// Both held cancel out to 0.
float Either(bool minus, bool plus) {
    return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
}

}  // namespace

void ApplyControls(const PhysicalInput& in, Input& input) {
    using P = PhysicalKey;
    const GamepadState& pad = in.pad;
    // The stick's Y is subtracted, so a negative reading means forward. W with the stick at -1
    // adds up to 2 and is clamped to 1.
    const float vertical = std::clamp(
        Either(in.Held(P::S) || in.Held(P::Down), in.Held(P::W) || in.Held(P::Up)) - Stick(pad.leftY), -1.0f,
        1.0f);
    const float horizontal = std::clamp(
        Either(in.Held(P::A) || in.Held(P::Left), in.Held(P::D) || in.Held(P::Right)) + Stick(pad.leftX),
        -1.0f, 1.0f);
    input.SetAxis("Vertical", vertical);
    input.SetAxis("Horizontal", horizontal);
    input.SetJoystick(horizontal, vertical);

    input.SetButton("Fire2", in.fireButton || pad.a || pad.rightTrigger > 0.5f);
    input.SetButton("Fire3", in.Held(P::R) || pad.x);

    input.SetKey(Key::Escape, in.Held(P::Escape) || in.Held(P::Backspace) || pad.b || pad.back);
    input.SetKey(Key::LeftControl, in.Held(P::LeftCtrl));
    input.SetKey(Key::Space, in.Held(P::Space));
    input.SetKey(Key::Return, in.Held(P::Return));
    const std::pair<Key, P> same[] = {{Key::A, P::A}, {Key::D, P::D}, {Key::G, P::G}, {Key::K, P::K},
                                      {Key::S, P::S}, {Key::W, P::W}, {Key::Z, P::Z}};
    for (const auto& [key, physical] : same) input.SetKey(key, in.Held(physical));

    // The VR controller's pad: the first of the held places wins.
    const struct {
        bool held;
        Vector2 at;
    } places[] = {{in.Held(P::Pad8) || pad.up, {0, 0.9f}},
                  {in.Held(P::Pad2) || pad.down, {0, -0.9f}},
                  {in.Held(P::Pad4) || pad.left, {-0.9f, 0}},
                  {in.Held(P::Pad6) || pad.right, {0.9f, 0}},
                  {in.Held(P::Pad5), {0, 0}}};
    bool touched = false;
    for (const auto& place : places)
        if (place.held && !touched) {
            input.SetPadTouch(true, place.at);
            touched = true;
        }
    // Pad5 touches the centre, (0, 0), which is not the same as no touch; hence the flag rather
    // than a test of the position.
    if (!touched) input.SetPadTouch(false);

    const float roll = Either(in.Held(P::E) || pad.rightShoulder, in.Held(P::Q) || pad.leftShoulder);
    input.SetControllerOrientation(Quaternion::Euler(0, 0, roll * kPadRollDegrees));
}

void TurnHead(Transform& head, float yawDegrees, float pitchDegrees) {
    if (yawDegrees == 0 && pitchDegrees == 0) return;
    const Quaternion local = head.LocalRotation();
    // The current pitch, from the forward's height: positive looks down.
    const Vector3 forward = local * Vector3::Forward();
    // The clamp keeps a rounding error such as 1.0000001 from making asin return NaN.
    const float pitch = -std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * kRadToDeg;
    // Only the part of the turn that fits is applied: at pitch 80, a request of 10 is cut to 5.
    const float turned = std::clamp(pitch + pitchDegrees, -kMaxPitch, kMaxPitch) - pitch;
    const Quaternion yaw = Quaternion::AngleAxis(yawDegrees, Vector3::Up());
    const Quaternion tilt = Quaternion::AngleAxis(turned, Vector3::Right());
    // Yaw multiplies from the left, about the parent's up axis, and tilt from the right, about the
    // head's own right axis, so looking around adds no roll. Normalizing stops rounding errors
    // from building up over many turns.
    head.SetLocalRotation((yaw * local * tilt).Normalized());
}

}  // namespace engine::frontend
