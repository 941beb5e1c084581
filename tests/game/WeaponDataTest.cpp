// The weapon tables and the weapon animation table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/WeaponData.h"

using game::ArmsPose;
using game::WeaponAnimationTable;
using game::WeaponClass;
using game::WeaponData;
using game::WeaponType;

namespace {

// The weapon tables are static and Init fills them for the whole process. Resetting before each
// test is what lets a test look at the state before Init, whatever ran earlier; resetting
// afterwards leaves nothing behind for other suites.
class WeaponDataTest : public ::testing::Test {
  protected:
    void SetUp() override { WeaponData::ResetProcessState(); }
    void TearDown() override { WeaponData::ResetProcessState(); }
};

struct Row {
    WeaponType weapon;
    ArmsPose pose;
    WeaponClass cls;
    int ammo;
    float damage;
};

// Built once, on the first call, and returned by reference, so the rows stay valid through every
// loop. The tests treat it as the full list of the nine weapons, so a new weapon needs a row here.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {WeaponType::None, ArmsPose::NoWeapon, WeaponClass::None, 0, 0.0f},
        {WeaponType::Pistol1, ArmsPose::Pistol, WeaponClass::Pistol, 0, 1.1f},
        {WeaponType::Pistol2, ArmsPose::Pistol, WeaponClass::Pistol, 0, 0.8f},
        {WeaponType::MachineGun, ArmsPose::MachineGun, WeaponClass::MachineGun, 350, 1.45f},
        {WeaponType::Sniper, ArmsPose::Rifle, WeaponClass::Rifle, 0, 0.0f},
        {WeaponType::Shotgun, ArmsPose::Rifle, WeaponClass::Rifle, 40, 6.0f},
        {WeaponType::Ak47, ArmsPose::MachineGun, WeaponClass::MachineGun, 300, 1.27f},
        {WeaponType::Uzi, ArmsPose::MachineGun, WeaponClass::MachineGun, 250, 1.4f},
        {WeaponType::M16, ArmsPose::MachineGun, WeaponClass::MachineGun, 400, 1.32f},
    };
    return rows;
}

TEST_F(WeaponDataTest, EveryWeaponHasItsPoseClassAmmunitionAndDamage) {
    WeaponData::Init();
    for (const Row& r : Rows()) {
        SCOPED_TRACE(game::MemberName(r.weapon));
        EXPECT_EQ(WeaponData::armsPose[r.weapon], r.pose);
        EXPECT_EQ(WeaponData::weaponClass[r.weapon], r.cls);
        // The class is read both straight from the table and through the accessor, so the two
        // cannot drift apart.
        EXPECT_EQ(WeaponData::GetWeaponClass(r.weapon), r.cls);
        EXPECT_EQ(WeaponData::ammoCapacity[r.weapon], r.ammo);
        EXPECT_EQ(WeaponData::damage[r.weapon], r.damage);  // the single-precision value of the decimal
    }
}

TEST_F(WeaponDataTest, WeaponClassIsNoneForEveryWeaponUntilInitAndASecondInitChangesNothing) {
    // Before Init the accessor must answer None even for weapons such as Ak47 whose class is
    // MachineGun afterwards.
    for (const Row& r : Rows()) EXPECT_EQ(WeaponData::GetWeaponClass(r.weapon), WeaponClass::None);
    EXPECT_FALSE(WeaponData::IsInitialized());
    WeaponData::Init();
    WeaponData::Init();
    EXPECT_TRUE(WeaponData::IsInitialized());
    for (const Row& r : Rows()) {
        EXPECT_EQ(WeaponData::GetWeaponClass(r.weapon), r.cls);
        EXPECT_EQ(WeaponData::ammoCapacity[r.weapon], r.ammo);
    }
}

TEST_F(WeaponDataTest, ValuesOutsideTheNineWeaponsReadAsTheNoneEntry) {
    WeaponData::Init();
    // The valid values are 0 to 8, so -1 and 9 are the nearest ones outside. The last value is the
    // smallest int, written as a subtraction because 2147483648 does not fit in an int literal.
    for (int bad : {-1, 9, 100, -2147483647 - 1}) {
        auto w = static_cast<WeaponType>(bad);
        EXPECT_EQ(WeaponData::armsPose[w], ArmsPose::NoWeapon) << bad;
        EXPECT_EQ(WeaponData::GetWeaponClass(w), WeaponClass::None) << bad;
        EXPECT_EQ(WeaponData::ammoCapacity[w], 0) << bad;
        EXPECT_EQ(WeaponData::damage[w], 0.0f) << bad;
    }
}

// The table is a local object rather than static state, so this test needs no fixture; it takes
// just the weapon column from Rows().
TEST(WeaponAnimationTableTest, HandgunNamesForNoneAndThePistolsInfantryNamesForTheRest) {
    WeaponAnimationTable table;
    table.Fill();
    EXPECT_EQ(table.Count(), 9u);
    for (const Row& r : Rows()) {
        SCOPED_TRACE(game::MemberName(r.weapon));
        // The split goes by weapon, not by pose or class: Sniper and Shotgun have the Rifle pose
        // but use the infantry names, as the machine guns do.
        bool handgun = r.weapon == WeaponType::None || r.weapon == WeaponType::Pistol1 ||
                       r.weapon == WeaponType::Pistol2;
        std::string kind = handgun ? "handgun" : "infantry";
        const auto& names = table.Get(r.weapon);
        EXPECT_EQ(names.shootAnimation, kind + "_combat_shoot");
        EXPECT_EQ(names.runAnimation, kind + "_combat_run");
        EXPECT_EQ(names.idleAnimation, kind + "_combat_idle");
    }
    // Each weapon has a record of its own.
    EXPECT_NE(&table.Get(WeaponType::Ak47), &table.Get(WeaponType::M16));
}

TEST(WeaponAnimationTableTest, MissingWeaponsReadAsTheNoneRecord) {
    WeaponAnimationTable table;
    // A missing weapon falls back in two steps: to the None record if the table has one, otherwise
    // to built-in handgun names. Here the table is empty, so the second step answers; after the
    // Add below, Uzi reads "i" instead.
    EXPECT_EQ(table.Get(WeaponType::Uzi).idleAnimation, "handgun_combat_idle") << "empty table";
    table.Add(WeaponType::None, {"s", "r", "i"});
    EXPECT_EQ(table.Get(WeaponType::None).shootAnimation, "s");  // constructor order: shoot, run, idle
    EXPECT_EQ(table.Get(WeaponType::None).runAnimation, "r");
    EXPECT_EQ(table.Get(WeaponType::None).idleAnimation, "i");
    EXPECT_EQ(table.Get(WeaponType::Uzi).idleAnimation, "i");
    EXPECT_EQ(table.Get(static_cast<WeaponType>(12)).idleAnimation, "i");
    // A value outside the nine weapons is not stored, so the count stays at the one None record.
    table.Add(static_cast<WeaponType>(12), {"x", "x", "x"});
    EXPECT_EQ(table.Count(), 1u);
    // The reads of Uzi above were answered by the fallback and must not have inserted a record for
    // it.
    EXPECT_FALSE(table.Contains(WeaponType::Uzi));
}

}  // namespace
