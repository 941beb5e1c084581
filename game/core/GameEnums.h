// The game's shared enumerations, with their member names.
//
// Enumerations are stored and put into resource paths by member name; a value that names no member is
// written as its decimal number. MemberName and ParseMember are the one place that does this.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Member names are part of the stored data: GameModel saves the active weapons by name and builds
// keys such as WEAPON_PURCHASEDAk47 from them. Renaming a member makes settings stored under the
// old name unreadable.
enum class WeaponType {
    None = 0,
    Pistol1 = 1,
    Pistol2 = 2,
    MachineGun = 3,
    Sniper = 4,
    Shotgun = 5,
    Ak47 = 6,
    Uzi = 7,
    M16 = 8
};
enum class WeaponClass { None = 0, Pistol = 1, Rifle = 2, MachineGun = 3 };
// The same names carry other numbers than in WeaponClass: Pistol is 3 here and 1 there, Rifle 1
// and 2, MachineGun 2 and 3. Convert by name or by a switch, since a cast of the number gives a
// different member.
enum class ArmsPose { NoWeapon = 0, Rifle = 1, MachineGun = 2, Pistol = 3 };
// BaseArmor in GameModel.cpp uses the value as an index into a table of seven entries, so the
// values must stay 0 to 6 without gaps. A member with the value 7 would get a base armour of 0
// until the table grows.
enum class ArmorType { None = 0, ArmorA = 1, ArmorB = 2, ArmorC = 3, ArmorD = 4, ArmorE = 5, ArmorF = 6 };
enum class HelmetType {
    None = 0,
    HelmetA = 1,
    HelmetB = 2,
    HelmetC = 3,
    HelmetD = 4,
    HelmetE = 5,
    HelmetF = 6
};
enum class BackgroundType { A = 0, B = 1, C = 2, D = 3, E = 4 };
enum class LightingStyle { Default = 0, FogFar = 1, FogMedium = 2 };
// Here 0 is a real member and not an empty choice, so a zeroed value means Burger; the same holds
// for AmmoA below.
enum class FoodType { Burger = 0, Pizza = 1 };
enum class AmmoType { AmmoA = 0, AmmoB = 1, AmmoC = 2 };
// The kinds of unit the game knows; the unit registry groups them into its lists.
enum class UnitType {
    // The members whose names start with Random do not form one block: they are 0, 65 to 68 and
    // 72. A single range check cannot pick them out.
    Random = 0,
    // For Zombie0 to Zombie10 the value is one more than the number in the name, so Zombie4 is 5.
    Zombie0 = 1,
    Zombie1 = 2,
    Zombie2 = 3,
    Zombie3 = 4,
    Zombie4 = 5,
    Zombie5 = 6,
    Zombie6 = 7,
    Zombie7 = 8,
    Zombie8 = 9,
    Zombie9 = 10,
    Zombie10 = 11,
    ZombieShield = 12,
    ZombieShieldFast = 13,
    Spider = 14,
    GiantZombie = 15,
    GiantZombieWeapon = 16,
    Zombie0Weapon = 17,
    Zombie1Weapon = 18,
    SpikyZombie = 19,
    GiantSpikyZombie = 20,
    MuscleZombie = 21,
    MuscleZombieArmored = 22,
    MuscleZombieArmoredWeapon = 23,
    ShieldKnightLight = 24,
    Pyro = 25,
    Rifleman = 26,
    ScifiRifleman = 27,
    LandShark = 28,
    GiantArmorZombie = 29,
    LandSharkArmored = 30,
    Golem = 31,
    BadKnight = 32,
    GiantB = 33,
    GiantC = 34,
    KnightGrey = 35,
    GiantY = 36,
    AlienGiant = 37,
    AlienRifleman = 38,
    AlienKnight = 39,
    GiantIce = 40,
    SpiderIce = 41,
    IceCircleEnemy = 42,
    GiantStick = 43,
    GiantDemon = 44,
    GiantPyramid = 45,
    ArmyShotgunB = 46,
    ArmyM4 = 47,
    ZombieA1 = 48,
    ZombieA2 = 49,
    ZombieA3 = 50,
    ZombieB1 = 51,
    ZombieB2 = 52,
    ZombieB3 = 53,
    ZombieC1 = 54,
    ZombieC2 = 55,
    ZombieC3 = 56,
    ZombieDog = 57,
    ZombieVehi = 58,
    ZombieBarbarian = 59,
    ZombieMutant = 60,
    ZombieTauren = 61,
    ZombieWasp = 62,
    ZombieGargoyle = 63,
    ZombieBarbarianB = 64,
    RandomMinorZombie = 65,
    RandomNormalZombie = 66,
    RandomMediumZombie = 67,
    RandomHardZombie = 68,
    DarkSoldier = 69,
    DarkPyro = 70,
    DarkMelee = 71,
    // The values run from 0 to 72 without a gap, so the next free one is 73. A new member also
    // needs its pair in the list below.
    RandomArmy = 72
};

// Declared without a body, so MemberName or ParseMember on an enumeration without a member list
// fails to compile.
template <class E>
struct EnumMembers;

// Writes the EnumMembers specialisation for one enumeration. The pairs arrive as variable
// arguments because the commas inside their braces would otherwise split them into separate macro
// parameters. The list is a local static, built at the first call, so it can be used during the
// start-up of other static objects without depending on their order.
#define GAME_ENUM_MEMBERS(E, ...)                                                       \
    template <>                                                                         \
    struct EnumMembers<E> {                                                             \
        static constexpr const char* kTypeName = #E;                                    \
        static const std::vector<std::pair<std::string, int>>& List() {                 \
            static const std::vector<std::pair<std::string, int>> list = {__VA_ARGS__}; \
            return list;                                                                \
        }                                                                               \
    };

// The compiler does not compare these pairs with the enumerations, so both must be changed
// together. Without the Uzi pair, MemberName would give "7", which ParseMember does not accept.
GAME_ENUM_MEMBERS(WeaponType, {"None", 0}, {"Pistol1", 1}, {"Pistol2", 2}, {"MachineGun", 3}, {"Sniper", 4},
                  {"Shotgun", 5}, {"Ak47", 6}, {"Uzi", 7}, {"M16", 8})
GAME_ENUM_MEMBERS(WeaponClass, {"None", 0}, {"Pistol", 1}, {"Rifle", 2}, {"MachineGun", 3})
GAME_ENUM_MEMBERS(ArmsPose, {"NoWeapon", 0}, {"Rifle", 1}, {"MachineGun", 2}, {"Pistol", 3})
GAME_ENUM_MEMBERS(ArmorType, {"None", 0}, {"ArmorA", 1}, {"ArmorB", 2}, {"ArmorC", 3}, {"ArmorD", 4},
                  {"ArmorE", 5}, {"ArmorF", 6})
GAME_ENUM_MEMBERS(HelmetType, {"None", 0}, {"HelmetA", 1}, {"HelmetB", 2}, {"HelmetC", 3}, {"HelmetD", 4},
                  {"HelmetE", 5}, {"HelmetF", 6})
GAME_ENUM_MEMBERS(BackgroundType, {"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 4})
GAME_ENUM_MEMBERS(LightingStyle, {"Default", 0}, {"FogFar", 1}, {"FogMedium", 2})
GAME_ENUM_MEMBERS(FoodType, {"Burger", 0}, {"Pizza", 1})
GAME_ENUM_MEMBERS(AmmoType, {"AmmoA", 0}, {"AmmoB", 1}, {"AmmoC", 2})
GAME_ENUM_MEMBERS(UnitType, {"Random", 0}, {"Zombie0", 1}, {"Zombie1", 2}, {"Zombie2", 3}, {"Zombie3", 4},
                  {"Zombie4", 5}, {"Zombie5", 6}, {"Zombie6", 7}, {"Zombie7", 8}, {"Zombie8", 9},
                  {"Zombie9", 10}, {"Zombie10", 11}, {"ZombieShield", 12}, {"ZombieShieldFast", 13},
                  {"Spider", 14}, {"GiantZombie", 15}, {"GiantZombieWeapon", 16}, {"Zombie0Weapon", 17},
                  {"Zombie1Weapon", 18}, {"SpikyZombie", 19}, {"GiantSpikyZombie", 20}, {"MuscleZombie", 21},
                  {"MuscleZombieArmored", 22}, {"MuscleZombieArmoredWeapon", 23}, {"ShieldKnightLight", 24},
                  {"Pyro", 25}, {"Rifleman", 26}, {"ScifiRifleman", 27}, {"LandShark", 28},
                  {"GiantArmorZombie", 29}, {"LandSharkArmored", 30}, {"Golem", 31}, {"BadKnight", 32},
                  {"GiantB", 33}, {"GiantC", 34}, {"KnightGrey", 35}, {"GiantY", 36}, {"AlienGiant", 37},
                  {"AlienRifleman", 38}, {"AlienKnight", 39}, {"GiantIce", 40}, {"SpiderIce", 41},
                  {"IceCircleEnemy", 42}, {"GiantStick", 43}, {"GiantDemon", 44}, {"GiantPyramid", 45},
                  {"ArmyShotgunB", 46}, {"ArmyM4", 47}, {"ZombieA1", 48}, {"ZombieA2", 49}, {"ZombieA3", 50},
                  {"ZombieB1", 51}, {"ZombieB2", 52}, {"ZombieB3", 53}, {"ZombieC1", 54}, {"ZombieC2", 55},
                  {"ZombieC3", 56}, {"ZombieDog", 57}, {"ZombieVehi", 58}, {"ZombieBarbarian", 59},
                  {"ZombieMutant", 60}, {"ZombieTauren", 61}, {"ZombieWasp", 62}, {"ZombieGargoyle", 63},
                  {"ZombieBarbarianB", 64}, {"RandomMinorZombie", 65}, {"RandomNormalZombie", 66},
                  {"RandomMediumZombie", 67}, {"RandomHardZombie", 68}, {"DarkSoldier", 69}, {"DarkPyro", 70},
                  {"DarkMelee", 71}, {"RandomArmy", 72})

#undef GAME_ENUM_MEMBERS

// The member's name, or the decimal number for a value that names no member.
template <class E>
std::string MemberName(E value) {
    // A linear search in list order; if two names shared a value, the first would be returned.
    for (auto& [name, v] : EnumMembers<E>::List())
        if (v == static_cast<int>(value)) return name;
    // A WeaponType cast from 42 comes out as "42".
    return std::to_string(static_cast<int>(value));
}

// The member named `name`; false when no member has that name.
template <class E>
bool ParseMember(std::string_view name, E& out) {
    // The match is exact, including case: "Ak47" is found, "ak47" is not. Decimal texts are not
    // accepted either, so a number written by MemberName does not read back.
    for (auto& [n, v] : EnumMembers<E>::List())
        if (n == name) {
            // The only write to `out`: on failure the caller's value stays as it was.
            out = static_cast<E>(v);
            return true;
        }
    return false;
}

}  // namespace game
