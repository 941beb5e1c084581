/*
 * Holds fixed per-weapon tables and a fillable table of animation names, both indexed by the
 * weapon's numeric value. WeaponData's tables are constants, and Init only sets the flag that
 * GetWeaponClass checks. A WeaponAnimationTable starts empty and gets its records through Fill or
 * Add; its lookups go through Find, which does the range check.
 */
#include "combat/WeaponData.h"

namespace game {

namespace {
using W = WeaponType;
// Order of every table: None, Pistol1, Pistol2, MachineGun, Sniper, Shotgun, Ak47, Uzi, M16.
}  // namespace

// Entries must stay in the enum's order, since the position is the index: the Shotgun, sixth here,
// has index 5 and gets the Rifle pose.
const WeaponTable<ArmsPose> WeaponData::armsPose({ArmsPose::NoWeapon, ArmsPose::Pistol, ArmsPose::Pistol,
                                                  ArmsPose::MachineGun, ArmsPose::Rifle, ArmsPose::Rifle,
                                                  ArmsPose::MachineGun, ArmsPose::MachineGun,
                                                  ArmsPose::MachineGun});
const WeaponTable<WeaponClass> WeaponData::weaponClass(
    {WeaponClass::None, WeaponClass::Pistol, WeaponClass::Pistol, WeaponClass::MachineGun, WeaponClass::Rifle,
     WeaponClass::Rifle, WeaponClass::MachineGun, WeaponClass::MachineGun, WeaponClass::MachineGun});
// The Sniper comes with no ammunition (firing it empties it at once) and does no damage; the pistols'
// 0 does not limit them, since pistols never draw ammunition.
const WeaponTable<int> WeaponData::ammoCapacity({0, 0, 0, 350, 0, 40, 300, 250, 400});
const WeaponTable<float> WeaponData::damage({0.0f, 1.1f, 0.8f, 1.45f, 0.0f, 6.0f, 1.27f, 1.4f, 1.32f});

void WeaponData::Init() {
    if (initialized) return;
    initialized = true;
}

WeaponClass WeaponData::GetWeaponClass(WeaponType weapon) {
    // Only this accessor waits for Init; reading weaponClass directly gives the real class at
    // once.
    return initialized ? weaponClass[weapon] : WeaponClass::None;
}

namespace {
const WeaponAnimationNames& HandgunNames() {
    static const WeaponAnimationNames names("handgun_combat_shoot", "handgun_combat_run",
                                            "handgun_combat_idle");
    return names;
}
const WeaponAnimationNames& InfantryNames() {
    static const WeaponAnimationNames names("infantry_combat_shoot", "infantry_combat_run",
                                            "infantry_combat_idle");
    return names;
}
}  // namespace

void WeaponAnimationTable::Fill() {
    for (W w : {W::None, W::Pistol1, W::Pistol2}) Add(w, HandgunNames());
    for (W w : {W::Ak47, W::M16, W::MachineGun, W::Uzi, W::Sniper, W::Shotgun}) Add(w, InfantryNames());
}

void WeaponAnimationTable::Add(WeaponType weapon, WeaponAnimationNames names) {
    auto i = static_cast<int>(weapon);
    if (i < 0 || i >= kWeaponCount) return;
    // Uses emplace because the record's const strings rule out assignment. Replacing a record
    // destroys the old one, so a reference from an earlier Get for that weapon no longer holds.
    entries_[static_cast<size_t>(i)].emplace(std::move(names));
}

bool WeaponAnimationTable::Contains(WeaponType weapon) const {
    return Find(weapon) != nullptr;
}

size_t WeaponAnimationTable::Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.has_value() ? 1 : 0;
    return n;
}

const WeaponAnimationNames& WeaponAnimationTable::Get(WeaponType weapon) const {
    if (const auto* names = Find(weapon)) return *names;
    // A value such as 12 fails Find's range check above and ends up with None's record here.
    if (const auto* names = Find(W::None)) return *names;
    return HandgunNames();
}

const WeaponAnimationNames* WeaponAnimationTable::Find(WeaponType weapon) const {
    auto i = static_cast<int>(weapon);
    if (i < 0 || i >= kWeaponCount) return nullptr;
    auto& entry = entries_[static_cast<size_t>(i)];
    return entry ? &*entry : nullptr;
}

}  // namespace game
