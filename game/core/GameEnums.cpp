/*
 * Defines one GameEnum object for each enumeration that has a member list in GameEnums.h; a new
 * enumeration needs its own line here.
 */
#include "core/GameEnums.h"

#include "GameTypes.h"

namespace game {

namespace {
const GameEnum<WeaponType> kWeaponType;
const GameEnum<WeaponClass> kWeaponClass;
const GameEnum<ArmsPose> kArmsPose;
const GameEnum<ArmorType> kArmorType;
const GameEnum<HelmetType> kHelmetType;
const GameEnum<BackgroundType> kBackgroundType;
const GameEnum<LightingStyle> kLightingStyle;
const GameEnum<FoodType> kFoodType;
const GameEnum<AmmoType> kAmmoType;
const GameEnum<UnitType> kUnitType;
}  // namespace

}  // namespace game
