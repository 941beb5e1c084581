// The soldier's hand grenade and its blast.
//
// `Grenade` sits on the thrown grenade's template ("Game/Grenade"), whose rigid body the thrower pushes. It
// burns its fuse from its creation and, 1.5 s of scaled time later (a pause holds the fuse), leaves the
// explosion template ("Game/Explosion3") where the grenade has rolled to by then, unrotated, and goes.
//
// `GrenadeExplosion` sits on the explosion's template, beside its trigger volume. Each collider that enters
// the volume is one event: when that collider's own object carries a gun stickman (`EnemyDuzorira`), the
// stickman takes kDamage, with `ByPlayer` deciding whether a kill pays the player. So a stickman with two
// colliders on its own object takes the damage twice, while colliders on its child objects, and every
// other kind of enemy and the player, are left alone. The explosion's size and how long it stays belong to
// its template.
#pragma once

#include "engine/Component.h"

namespace engine {
class Collider;
}

namespace game {

class Grenade : public engine::Behaviour {
  public:
    static constexpr float kFuse = 1.5f;

    // The blast: the explosion at the grenade's position, then the grenade goes. Scheduled by the fuse.
    void Explode();

  protected:
    void OnCreate() override;
};

class GrenadeExplosion : public engine::Behaviour {
  public:
    // Set in the template: true when the player's grenade made this blast.
    bool ByPlayer = false;

    static constexpr float kDamage = 100.0f;

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
