// A way point for the gun stickmen: at creation it adds its own object to the game model's way-point
// list, when the list exists (the match reset makes a new, empty one first). It never removes itself.
#pragma once

#include "engine/Component.h"

namespace game {

class InflectionPoint : public engine::Behaviour {
  protected:
    void OnCreate() override;
};

}  // namespace game
