// What the game knows about each weapon: arm pose, weapon class, the ammunition it comes with and its
// damage rate, plus the names of the body animations a stickman plays with it.
//
// Every lookup by WeaponType is bounds-checked: a value outside the nine weapons (a bad stored or content
// value) reads as the None entry, so no reader ever indexes past a table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/GameEnums.h"

namespace game {

inline constexpr int kWeaponCount = 9;

// A fixed table with one entry per weapon, indexed by the weapon's value.
template <class V>
class WeaponTable {
  public:
    constexpr explicit WeaponTable(const std::array<V, kWeaponCount>& values) : values_(values) {}
    constexpr const V& operator[](WeaponType weapon) const {
        auto i = static_cast<int>(weapon);
        return i >= 0 && i < kWeaponCount ? values_[static_cast<size_t>(i)] : values_[0];
    }

  private:
    std::array<V, kWeaponCount> values_;
};

class WeaponData {
  public:
    WeaponData() = delete;

    // Marks the tables built; every component that reads them calls it when created. Later calls do
    // nothing.
    static void Init();
    static bool IsInitialized() { return initialized; }
    // The weapon's class; None for every weapon until Init has run once in the process.
    static WeaponClass GetWeaponClass(WeaponType weapon);

    // The tables never change. They answer with their values even before Init, so a reader that runs
    // before any Init gets the right entry rather than a crash.
    static const WeaponTable<ArmsPose> armsPose;
    static const WeaponTable<WeaponClass> weaponClass;
    static const WeaponTable<int> ammoCapacity;
    static const WeaponTable<float> damage;

    // Back to the state of a new process (tests).
    static void ResetProcessState() { initialized = false; }

  private:
    static inline bool initialized = false;
};

// The three body animations a stickman plays with a weapon; fixed at construction.
struct WeaponAnimationNames {
    WeaponAnimationNames(std::string shoot, std::string run, std::string idle)
        : shootAnimation(std::move(shoot)), runAnimation(std::move(run)), idleAnimation(std::move(idle)) {}

    const std::string shootAnimation;  // upper body, while firing
    const std::string runAnimation;    // while walking; its speed follows the walking input
    const std::string idleAnimation;   // while standing
};

// The weapon animation table that the soldier, the zombie-side player and the gun stickman each fill
// for themselves when they are created.
class WeaponAnimationTable {
  public:
    // Adds the nine records: handgun names for None and both pistols, infantry names for the rest.
    void Fill();
    // Adds or replaces one record; a value outside the nine weapons is ignored.
    void Add(WeaponType weapon, WeaponAnimationNames names);
    bool Contains(WeaponType weapon) const;
    size_t Count() const;
    // The weapon's record. A weapon missing from the table reads as None's record, and a table without
    // None reads as the handgun names (a stickman without a weapon stands and runs as with a handgun).
    const WeaponAnimationNames& Get(WeaponType weapon) const;

  private:
    const WeaponAnimationNames* Find(WeaponType weapon) const;
    std::array<std::optional<WeaponAnimationNames>, kWeaponCount> entries_;  // by weapon value
};

}  // namespace game
