// The spider's projectile: it flies under physics from the push its thrower gives it and bursts into
// "Game/ExplosionLavaBall" on the first frame its age passes its lifetime (strictly: at exactly the lifetime
// it is still whole). It neither moves itself nor deals damage; what the burst does is the burst template's.
// Its age counts scaled time, so a paused ball waits.
#pragma once

#include "engine/Component.h"

namespace game {

class LavaBall : public engine::Behaviour {
  public:
    float lifetime = 7;  // seconds
    float age = 0;       // seconds since creation

  protected:
    void OnFrame() override;
};

}  // namespace game
