// The arena holds both player bodies, the soldier's and the zombie side's, under one player root; this
// switches on the one of the side chosen before the scene loaded (the game model's `team`: 0 the zombie
// side) and leaves the other off. Both bodies are inactive in the scene file, so the one left off is
// never woken: it registers nowhere and subscribes to nothing.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

class TeamBodies : public engine::Behaviour {
  public:
    engine::ObjectRef _soldierBody;
    engine::ObjectRef _zombieBody;

  protected:
    // At wake-up, so the chosen body wakes with the rest of the scene, before anything is created.
    void OnWake() override;
};

}  // namespace game
