// Keeps a stickman's hands turned with a target (its head or gun) about the vertical axis only, so the
// arms follow where the player looks left and right but not up and down.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

class SetHandsRotation : public engine::Behaviour {
  public:
    engine::ObjectRef _target;  // whose yaw is followed

  protected:
    // Own pitch and roll, the target's yaw. Without a target nothing changes.
    void OnFrame() override;
};

}  // namespace game
