// The weapon view of a stickman body, the player's or an enemy's: shows the model of the held weapon
// with the matching arm pose, and switches that weapon's firing effect on and off.
//
// The body's arm poses are groups named "Arms" followed by an ArmsPose member (ArmsNoWeapon, ArmsRifle,
// ArmsMachineGun, ArmsPistol); its weapon models are groups named after the WeaponType members
// ("Pistol1", "M16", ...). The player's view follows the game model's weaponChanged event; enemies and
// the menu avatar call SetWeapon directly.
#pragma once

#include <vector>

#include "combat/ObjectGroup.h"
#include "combat/WeaponFiring.h"
#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

class DuzoriraWeaponsView : public engine::Behaviour {
  public:
    engine::Ref<ObjectGroupController> _armsGroup;
    engine::Ref<ObjectGroupController> _weaponsGroup;
    std::vector<engine::Ref<WeaponFiring>> _weaponsFiringEffects;
    bool _isPlayer = false;  // the player's body: follows weaponChanged

    static constexpr const char* ArmsPrefix = "Arms";
    // Stickmen farther than this from the soldier player keep their firing effects as they are.
    static constexpr float kFiringViewDistance = 150.0f;

    // Shows the weapon's model and its arm pose. The firing effects are left as they are.
    void SetWeapon(WeaponType weapon);
    // Switches the last effect switched on off, then, when `on`, every effect of `weapon` on (the last of
    // them becomes the active one). Nothing at all happens while the game is paused, or when this body is
    // farther than kFiringViewDistance from the soldier player (without a soldier player every body is
    // switched). `standing` changes nothing; the player passes whether it stands still.
    void SetWeaponFiring(bool on, bool standing, WeaponType weapon);

    // The effect switched on last; empty at first. It stays referenced after it is switched off.
    WeaponFiring* ActiveFiringEffect() const { return _activeFiringEffect.Get(); }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Ref<WeaponFiring> _activeFiringEffect;
};

}  // namespace game
