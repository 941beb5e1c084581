// The on-screen joystick kit's own walker: the kit moves and turns the body it is connected to through
// that body's character controller, as a scene sets it up. "Vertical" walks along the body's forward
// direction (flattened), "Horizontal" turns it about the world up axis. The game reads the same axes from
// Input::JoystickAxis only to choose animations.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {

class CharacterController;

class JoystickMover : public Component {
  public:
    float _speed = 5.0f;        // units per second at full deflection
    float _turnSpeed = 120.0f;  // degrees per second at full deflection
    // The body's controller; when empty, the first one on this object or its children at creation.
    Ref<CharacterController> _controller;

  protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace engine
