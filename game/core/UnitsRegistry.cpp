/*
 * Fills static lists of unit types and draws single units from them by chance. Init has to run
 * first: it rebuilds the lists and points defaultUnits at one of them, chosen by the stored
 * mission and random draws. The functions that return a unit go through Pick, which deals with an
 * empty list in one place. As the state is static, lists and choice last across scenes until the
 * next Init or Reset.
 */
#include "core/UnitsRegistry.h"

#include "GameTypes.h"

#include <string>

#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace game {

namespace {
// Stands in for DefaultUnits before any Init has chosen one.
const std::vector<UnitType>& NoUnits() {
    // Being static, the list outlives the call, so the reference handed back stays valid.
    static const std::vector<UnitType> none;
    return none;
}
}  // namespace

void UnitsRegistry::Init() {
    using U = UnitType;
    // Repeated entries weight the pick.
    minorZombies = {U::Zombie0, U::Zombie1, U::Zombie2};
    normalZombies = {U::Zombie0,          U::Zombie1,   U::Zombie2,     U::ZombieBarbarian,
                     U::ZombieBarbarianB, U::ZombieDog, U::ZombieMutant};
    hardZombies = {U::Zombie0,          U::Zombie1,        U::Zombie2,      U::ZombieBarbarian,
                   U::ZombieBarbarianB, U::ZombieDog,      U::ZombieMutant, U::ZombieTauren,
                   U::ZombieVehi,       U::ZombieGargoyle, U::ZombieWasp};
    // Six of the nine entries are dogs, so a pick yields one two times in three.
    dogZombies = {U::Zombie0,   U::Zombie1,   U::Zombie2,   U::ZombieDog, U::ZombieDog,
                  U::ZombieDog, U::ZombieDog, U::ZombieDog, U::ZombieDog};
    specialZombiesA = {U::ZombieMutant, U::ZombieTauren, U::ZombieVehi, U::ZombieGargoyle, U::ZombieWasp};
    waspZombies = {U::Zombie0,    U::Zombie1,    U::ZombieDog,  U::ZombieDog, U::ZombieWasp,
                   U::ZombieWasp, U::ZombieWasp, U::ZombieWasp, U::ZombieWasp};
    mediumZombies.clear();
    armyUnits.clear();

    const int mission = GameModel::GetMission();
    if (mission < 26) {
        defaultUnits = mission < 6 ? &minorZombies : &normalZombies;
    } else {
        defaultUnits = &hardZombies;
        if (engine::Random::Value() > 0.6f) defaultUnits = &specialZombiesA;
    }
    // This draw can replace the choice made above. At mission 30, draws of 0.7, 0.5 and 0.95
    // select the special list first and end with the wasp list.
    if (engine::Random::Value() > 0.9f) {
        defaultUnits = &dogZombies;
    } else {
        // Drawn before the mission test, so the stream moves on the same way at every mission.
        const bool wasps = engine::Random::Value() > 0.9f;
        if (wasps && mission > 7) defaultUnits = &waspZombies;
    }
}

const std::vector<UnitType>& UnitsRegistry::DefaultUnits() {
    return defaultUnits ? *defaultUnits : NoUnits();
}

UnitType UnitsRegistry::Pick(const std::vector<UnitType>& list, const char* listName) {
    if (list.empty()) {
        engine::Log::Line(std::string("UnitsRegistry: ") + listName + " is empty, no unit to pick");
        return UnitType::Random;
    }
    // The upper bound is exclusive: a list of three gives index 0, 1 or 2. The empty check must
    // come first, since a range from 0 to 0 holds no index.
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

UnitType UnitsRegistry::GetRandomUnit() {
    return Pick(DefaultUnits(), "DefaultUnits");
}

UnitType UnitsRegistry::GetRandomMinorZombie() {
    return Pick(minorZombies, "MinorZombies");
}

UnitType UnitsRegistry::GetRandomNormalZombie() {
    return Pick(normalZombies, "NormalZombies");
}

UnitType UnitsRegistry::GetRandomMediumZombie() {
    return Pick(mediumZombies, "MediumZombies");
}

UnitType UnitsRegistry::GetRandomHardZombie() {
    return Pick(hardZombies, "HardZombies");
}

UnitType UnitsRegistry::GetAllyUnit() {
    return Pick(armyUnits, "ArmyUnits");
}

UnitType UnitsRegistry::GetRandomArmy() {
    return Pick(armyUnits, "ArmyUnits");
}

void UnitsRegistry::Reset() {
    // Without this, DefaultUnits would still return the list chosen last, emptied but recognisable
    // by its address.
    defaultUnits = nullptr;
    minorZombies.clear();
    normalZombies.clear();
    dogZombies.clear();
    mediumZombies.clear();
    hardZombies.clear();
    armyUnits.clear();
    specialZombiesA.clear();
    waspZombies.clear();
}

namespace {
const GameType<UnitsRegistry> kUnitsRegistryType("UnitsRegistry");
}  // namespace

}  // namespace game
