#include "GameTypes.h"

#include "combat/DuzoriraWeaponsView.h"
#include "combat/EnemyBase.h"
#include "combat/ObjectGroup.h"
#include "combat/WeaponFiring.h"
#include "engine/Particles.h"
#include "engine/Registry.h"

namespace game {

void RegisterCombatTypes(engine::Registry& registry) {
    // The components of game/combat register here.
    registry.RegisterEnum<BloodType>(EnumMembers<BloodType>::kTypeName, EnumMembers<BloodType>::List());
    registry.RegisterEnum<EnemyType>(EnumMembers<EnemyType>::kTypeName, EnumMembers<EnemyType>::List());
    registry.Register<ObjectGroup>("ObjectGroup")
        .Field("_objects", &ObjectGroup::_objects)
        .Field("_onByDefault", &ObjectGroup::_onByDefault);
    registry.Register<ObjectGroupController>("ObjectGroupController")
        .Field("_objects", &ObjectGroupController::_objects)
        .Field("_enableOnlyOne", &ObjectGroupController::_enableOnlyOne)
        .Method("SetObjectActive", &ObjectGroupController::SetObjectActive);
    registry.Register<WeaponFiring>("WeaponFiring")
        .Field("_shells", &WeaponFiring::_shells)
        .Field("_firingEffect", &WeaponFiring::_firingEffect)
        .Field("WeaponType", &WeaponFiring::WeaponType);
    registry.Register<DuzoriraWeaponsView>("DuzoriraWeaponsView")
        .Field("_armsGroup", &DuzoriraWeaponsView::_armsGroup)
        .Field("_weaponsGroup", &DuzoriraWeaponsView::_weaponsGroup)
        .Field("_weaponsFiringEffects", &DuzoriraWeaponsView::_weaponsFiringEffects)
        .Field("_isPlayer", &DuzoriraWeaponsView::_isPlayer);
    registry.Register<EnemyBase>("EnemyBase")
        .Field("BloodPoints", &EnemyBase::BloodPoints)
        .Field("BloodType", &EnemyBase::BloodType)
        .Field("_minDetectDist", &EnemyBase::_minDetectDist)
        .Field("Team", &EnemyBase::Team)
        .Method("FindClosestTarget", &EnemyBase::FindClosestTarget)
        .Method("SetMinDetectDist", &EnemyBase::SetMinDetectDist);
}

}  // namespace game
