// Small extras that stickman templates carry: a melee weapon chosen at random from weapon templates, a
// floating weapon animation started at a random phase so that neighbours do not sway in step, and the
// receiver of a shooting clip's event.
#pragma once

#include <vector>

#include "core/SelfRemoving.h"
#include "engine/Assets.h"
#include "engine/Component.h"

namespace game {

// At creation puts a copy of a random one of `_prefabs` under its own object, at its position, its
// local scale times `_scaleMultiplier` and its local rotation zeroed, so that the weapon sits in the hand
// the way its template was modelled. The component is gone 0.1 s later; the weapon stays.
class AddRandomMeleeWeaponPrefabs : public SelfRemoving {
  public:
    float _scaleMultiplier = 1;
    std::vector<engine::TemplateRef> _prefabs;

  protected:
    void OnCreate() override;
};

// At creation plays the state "WeaponFloat" of the animator on its own object from a random point of it.
class SetRandomWeaponAnimationTime : public engine::Behaviour {
  public:
    static constexpr const char* kState = "WeaponFloat";

  protected:
    void OnCreate() override;
};

// The receiver of a shooting clip's "OnShoot" event. The shot is all in the clip's art; the event only needs
// someone on the animated object to call, and there is nothing for it to do.
class ShootArrowAnimationEvent : public engine::Behaviour {
  public:
    void OnShoot() {}
};

}  // namespace game
