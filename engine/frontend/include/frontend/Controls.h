// The window's keys, mouse and gamepad as the game's input (Input.h). The README's Controls table lists
// the same map.
//
//   W / S, Up / Down, left stick up / down      axis "Vertical" and the on-screen joystick's vertical
//   A / D, Left / Right, left stick sideways    axis "Horizontal" and the joystick's horizontal
//   left mouse button (not on the UI), pad A,   button "Fire2"
//   right trigger
//   Left Ctrl, Z                                 those keys (fire)
//   R, pad X                                     button "Fire3" (turn about)
//   Esc, Backspace, pad B, pad Back              Escape, the back key
//   Space, Return, G, K, W, A, S, D, Z           those keys, as themselves too
//   keypad 8 / 2 / 4 / 6 / 5, d-pad              a touch on the VR controller's pad: its top, bottom, left
//                                                edge, right edge, centre
//   Q / E, pad shoulders                         the VR controller rolled left / right (30 degrees)
//   mouse moved with the right button held       turns the head camera (also every mouse move while the
//   (or after Tab), right stick                  pointer is captured with Tab)
//
// A gamepad's stick within kStickDeadZone of its centre reads 0.
#pragma once

#include <bitset>

#include "engine/Math.h"

namespace engine {
class Input;
class Transform;
}  // namespace engine

namespace engine::frontend {

enum class PhysicalKey {
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    LeftCtrl,
    Z,
    Space,
    Return,
    Escape,
    Backspace,
    G,
    K,
    R,
    Q,
    E,
    Pad8,
    Pad2,
    Pad4,
    Pad6,
    Pad5,
    Count
};

struct GamepadState {
    float leftX = 0, leftY = 0;  // -1..1, y down as the stick reports it
    float rightX = 0, rightY = 0;
    float rightTrigger = 0;  // 0..1
    bool a = false, b = false, x = false, back = false;
    bool leftShoulder = false, rightShoulder = false;
    bool up = false, down = false, left = false, right = false;
};

struct PhysicalInput {
    std::bitset<static_cast<size_t>(PhysicalKey::Count)> keys;
    bool fireButton = false;  // the left mouse button, pressed away from the UI
    GamepadState pad;

    bool Held(PhysicalKey k) const { return keys[static_cast<size_t>(k)]; }
    void Set(PhysicalKey k, bool down) { keys[static_cast<size_t>(k)] = down; }
};

constexpr float kStickDeadZone = 0.15f;
constexpr float kPadRollDegrees = 30;

// Writes the state into the game's input: keys and buttons (their edges count, so call it after each
// change for quick taps to show), axes, the joystick kit, the VR pad and the controller's roll.
void ApplyControls(const PhysicalInput& in, Input& input);

// Turns a head camera as a headset would: yaw about its parent's up axis, pitch about its own right axis,
// the pitch kept within 85 degrees of level.
void TurnHead(Transform& head, float yawDegrees, float pitchDegrees);

}  // namespace engine::frontend
