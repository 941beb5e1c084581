// A target for the shooting range: an enemy that stands still and does nothing but take hits. It joins
// the game model's enemies at its start and, the first time its health falls below zero, writes one line,
// leaves the list and removes its object. Only the test range uses it.
#pragma once

#include "combat/EnemyBase.h"

namespace game {

class TestTargetEnemy : public EnemyBase {
  public:
    float _startHealth = 1;  // its health at the start

    float Health() const { return health; }

  protected:
    void OnStart() override;
    void OnDie(bool byPlayer) override;

  private:
    bool dead = false;  // its object goes at the end of the frame; later hits in it change nothing more
};

}  // namespace game
