// Components that move their own object at a constant rate, in the object's own axes. The rates are
// per second of scaled time, so everything stands still while the game is paused.
#pragma once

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

}  // namespace game
