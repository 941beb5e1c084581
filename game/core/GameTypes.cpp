#include "GameTypes.h"

#include "core/GameEnums.h"
#include "engine/Registry.h"

namespace game {

namespace {
template <class E>
void RegisterEnum(engine::Registry& registry) {
    registry.RegisterEnum<E>(EnumMembers<E>::kTypeName, EnumMembers<E>::List());
}
}  // namespace

void RegisterGameTypes(engine::Registry& registry) {
    RegisterEnum<WeaponType>(registry);
    RegisterEnum<WeaponClass>(registry);
    RegisterEnum<ArmsPose>(registry);
    RegisterEnum<ArmorType>(registry);
    RegisterEnum<HelmetType>(registry);
    RegisterEnum<BackgroundType>(registry);
    RegisterEnum<LightingStyle>(registry);
    RegisterEnum<FoodType>(registry);
    RegisterEnum<AmmoType>(registry);
    RegisterEnum<UnitType>(registry);
    // Each area registers its components.
    RegisterCoreTypes(registry);
    RegisterUiTypes(registry);
    RegisterCombatTypes(registry);
    RegisterBehaviourTypes(registry);
}

}  // namespace game
