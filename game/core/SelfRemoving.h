// A behaviour that acts once and then takes itself off its object; the object and what the act changed
// stay. The removal is a delayed call by name a moment after the act, so that a component looking for it
// in the same frames still finds it.
#pragma once

#include "engine/Component.h"

namespace game {

class SelfRemoving : public engine::Behaviour {
  public:
    // Removes this component (at the end of the frame, as every destruction).
    void RemoveSelf();
};

}  // namespace game
