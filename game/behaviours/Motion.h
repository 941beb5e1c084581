// Components that move or turn their own object: at a constant rate in the object's own axes, or once,
// by a random turn at creation. The rates are per second of scaled time, so everything stands still
// while the game is paused.
#pragma once

#include "core/SelfRemoving.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

// Drifts its object by `_direction` units per second along its own x, y and z axes. The menu's showcase
// cameras change the rate through SetSpeed each time they are shown.
class MoveTransform : public engine::Behaviour {
  public:
    engine::Vector3 _direction{0, 0, 0};

    void SetSpeed(engine::Vector3 speed) { _direction = speed; }

  protected:
    void OnFrame() override;
};

// Spins its object by `_vector` degrees per second about its own x, y and z axes.
class Rotate : public engine::Behaviour {
  public:
    engine::Vector3 _vector{0, 0, 0};

  protected:
    void OnFrame() override;
};

// Turns its object about its own vertical axis by a random whole number of degrees, 0 to 359, at
// creation, and is gone from the object a third of a second later: props that should not all face
// one way.
class RotateOnStart : public SelfRemoving {
  protected:
    void OnCreate() override;
};

// The same for wall pieces, within a quarter turn (0 to 89 degrees), gone a tenth of a second later.
class RotateWallOnStart : public SelfRemoving {
  protected:
    void OnCreate() override;
};

}  // namespace game
