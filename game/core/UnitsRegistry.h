// The kinds of unit the game knows, grouped into fixed lists, and the choice of the list that serves as a
// match's default pool.
//
// The state is static: the arena and the side-choice scene call Init when they start, and every call
// rebuilds the lists and draws the default pool anew. The pick operations stand ready for callers; nothing
// spawns from them yet.
//
// Two lists (MediumZombies, ArmyUnits) are never filled, and before the first Init every list is empty. A
// pick from an empty list draws nothing, writes one debug line naming the list and returns
// UnitType::Random, the member that names no particular unit.
#pragma once

#include <vector>

#include "core/GameEnums.h"
#include "engine/Component.h"

namespace game {

class UnitsRegistry : public engine::Behaviour {
  public:
    // Builds the lists, then chooses DefaultUnits from the stored mission: below 6 the minor zombies,
    // below 26 the normal ones, from 26 on the hard ones or (r > 0.6) the special ones. Then, whatever
    // the mission, the dog list on r' > 0.9, else the wasp list on r'' > 0.9 from mission 8 on. r'' is
    // drawn whenever r' is not above 0.9, also at missions where it cannot count.
    static void Init();

    static UnitType GetRandomUnit();  // from DefaultUnits
    static UnitType GetRandomMinorZombie();
    static UnitType GetRandomNormalZombie();
    static UnitType GetRandomMediumZombie();
    static UnitType GetRandomHardZombie();
    static UnitType GetAllyUnit();    // from ArmyUnits
    static UnitType GetRandomArmy();  // from ArmyUnits

    // The lists as the last Init left them. DefaultUnits is one of the others itself, not a copy, so
    // callers can tell which one was chosen by address.
    static const std::vector<UnitType>& DefaultUnits();
    static const std::vector<UnitType>& MinorZombies() { return minorZombies; }
    static const std::vector<UnitType>& NormalZombies() { return normalZombies; }
    static const std::vector<UnitType>& DogZombies() { return dogZombies; }
    static const std::vector<UnitType>& MediumZombies() { return mediumZombies; }
    static const std::vector<UnitType>& HardZombies() { return hardZombies; }
    static const std::vector<UnitType>& ArmyUnits() { return armyUnits; }
    static const std::vector<UnitType>& SpecialZombiesA() { return specialZombiesA; }
    static const std::vector<UnitType>& WaspZombies() { return waspZombies; }

    // Back to a new process: every list empty, no default pool (tests call it in set-up).
    static void Reset();

  private:
    // An entry at an equally likely index; the guarded empty case described above.
    static UnitType Pick(const std::vector<UnitType>& list, const char* listName);

    static inline const std::vector<UnitType>* defaultUnits = nullptr;
    static inline std::vector<UnitType> minorZombies;
    static inline std::vector<UnitType> normalZombies;
    static inline std::vector<UnitType> dogZombies;
    static inline std::vector<UnitType> mediumZombies;
    static inline std::vector<UnitType> hardZombies;
    static inline std::vector<UnitType> armyUnits;
    static inline std::vector<UnitType> specialZombiesA;
    static inline std::vector<UnitType> waspZombies;
};

}  // namespace game
