// The unit registry: the unit kinds by number and name, the weighted lists, the default pool chosen per
// mission from scripted draws (and how many draws each choice takes), rebuilding on every Init, and picks
// from lists that are empty (never filled, or before the first Init).
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <functional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "core/GameModel.h"
#include "core/UnitsRegistry.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

using namespace game;
using U = game::UnitType;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

// Follows every script, so a test can tell how many of the scripted values were used.
constexpr float kSentinel = 0.123f;

// GameModel and UnitsRegistry keep their state in statics that outlive a test, so both are reset
// before and after each one. Without that, a mission or a filled list left by one test would
// change the default pool or the "before Init" results of the next.
class UnitsRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameModel::ResetProcessState();
        UnitsRegistry::Reset();
    }
    void TearDown() override {
        // The script is dropped here because its values live in a member of this fixture. TearDown
        // runs before the members are destroyed, so the generator lets go of them while they still
        // exist.
        engine::Random::ClearScript();
        UnitsRegistry::Reset();
        GameModel::ResetProcessState();
    }

    // Scripts `draws` followed by the sentinel.
    void ScriptDraws(std::vector<float> draws) {
        // This assignment can free the buffer handed over by an earlier call, so the new script is
        // registered before anything draws again.
        script = std::move(draws);
        // With an empty `draws` the script is the sentinel alone, which lets a test show that a
        // call draws nothing. Scripted values must differ from the sentinel, or a leftover draw
        // would pass for it.
        script.push_back(kSentinel);
        engine::Random::Script(script.data(), static_cast<int>(script.size()));
    }
    // True when every scripted draw was used and none beyond.
    static bool UsedExactlyTheScript() { return engine::Random::Value() == kSentinel; }

    // Random::Script gets a bare pointer and a count, so the values are kept in a member that
    // lasts for the whole test, not in a local of ScriptDraws.
    std::vector<float> script;
    engine::Runtime rt{Types()};
};

using ListOf = std::function<const std::vector<UnitType>&()>;

// ---- the unit kinds ----

TEST_F(UnitsRegistryTest, UnitKindsHaveTheirNumbersAndNamesAndContentCanNameThem) {
    const struct {
        UnitType unit;
        int number;
        const char* name;
    } cases[] = {
        {U::Random, 0, "Random"},
        {U::Zombie0, 1, "Zombie0"},
        {U::ZombieShieldFast, 13, "ZombieShieldFast"},
        {U::Spider, 14, "Spider"},
        {U::ArmyM4, 47, "ArmyM4"},
        {U::ZombieDog, 57, "ZombieDog"},
        {U::ZombieWasp, 62, "ZombieWasp"},
        {U::ZombieBarbarianB, 64, "ZombieBarbarianB"},
        {U::RandomArmy, 72, "RandomArmy"},
    };
    // A null result means the enum is not in the registry; the ASSERT ends the test before the
    // pointer is used.
    const engine::EnumInfo* info = Types().Enum<UnitType>();
    ASSERT_NE(info, nullptr);
    // The numbers run from Random = 0 to RandomArmy = 72, which makes 73 members. A new kind
    // changes this count and the loop bound below.
    EXPECT_EQ(info->members.size(), 73u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.unit), c.number);
        EXPECT_EQ(MemberName(c.unit), c.name);
        // No kind has the number -1, so a lookup that reports success without writing a value
        // fails the comparison below.
        int value = -1;
        ASSERT_TRUE(info->ValueOf(c.name, value));
        EXPECT_EQ(value, c.number);
    }
    // Numbered without gaps, so every value 0..72 has its own name.
    for (int i = 0; i < 73; ++i) EXPECT_EQ(info->members[static_cast<size_t>(i)].second, i);
}

// ---- the lists ----

TEST_F(UnitsRegistryTest, InitFillsTheWeightedListsAndLeavesMediumAndArmyEmpty) {
    // Entries are compared in order and with their repeats, because a pick goes by index and a
    // repeat is a weight. DogZombies has nine entries, six of them ZombieDog, so a pick gives a
    // dog six times in nine; WaspZombies gives a wasp five times in nine.
    const struct {
        const char* name;
        ListOf list;
        std::vector<UnitType> entries;
    } cases[] = {
        {"MinorZombies", UnitsRegistry::MinorZombies, {U::Zombie0, U::Zombie1, U::Zombie2}},
        {"NormalZombies",
         UnitsRegistry::NormalZombies,
         {U::Zombie0, U::Zombie1, U::Zombie2, U::ZombieBarbarian, U::ZombieBarbarianB, U::ZombieDog,
          U::ZombieMutant}},
        {"HardZombies",
         UnitsRegistry::HardZombies,
         {U::Zombie0, U::Zombie1, U::Zombie2, U::ZombieBarbarian, U::ZombieBarbarianB, U::ZombieDog,
          U::ZombieMutant, U::ZombieTauren, U::ZombieVehi, U::ZombieGargoyle, U::ZombieWasp}},
        {"DogZombies",
         UnitsRegistry::DogZombies,
         {U::Zombie0, U::Zombie1, U::Zombie2, U::ZombieDog, U::ZombieDog, U::ZombieDog, U::ZombieDog,
          U::ZombieDog, U::ZombieDog}},
        {"SpecialZombiesA",
         UnitsRegistry::SpecialZombiesA,
         {U::ZombieMutant, U::ZombieTauren, U::ZombieVehi, U::ZombieGargoyle, U::ZombieWasp}},
        {"WaspZombies",
         UnitsRegistry::WaspZombies,
         {U::Zombie0, U::Zombie1, U::ZombieDog, U::ZombieDog, U::ZombieWasp, U::ZombieWasp, U::ZombieWasp,
          U::ZombieWasp, U::ZombieWasp}},
        {"MediumZombies", UnitsRegistry::MediumZombies, {}},
        {"ArmyUnits", UnitsRegistry::ArmyUnits, {}},
    };
    // Twice: a second Init rebuilds the lists rather than adding to them.
    for (int round = 0; round < 2; ++round) {
        // No draws are scripted here. The expected entries are fixed all the same, since the draws
        // decide which list becomes the default pool and not what the lists hold.
        UnitsRegistry::Init();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " after Init #" + std::to_string(round + 1));
            EXPECT_EQ(c.list(), c.entries);
        }
    }
}

// ---- the default pool ----

TEST_F(UnitsRegistryTest, DefaultUnitsFollowTheMissionAndTheDrawsWithExactlyTheDrawsEachChoiceTakes) {
    // Each row gives the draws in the order Init takes them. Mission 26 with 0.61, 0.5, 0.5: r is
    // above 0.6, so the special list is the candidate; r' and r'' are not above 0.9, so it stays.
    // Mission 5 with 0.91: there is no r below mission 26, so 0.91 is r' and picks the dogs at
    // once.
    const struct {
        int mission;
        std::vector<float> draws;  // r (from mission 26 on), r', then r'' unless r' chose the dogs
        const char* expected;
        ListOf list;
    } cases[] = {
        {1, {0.5f, 0.5f}, "minor at the first mission", UnitsRegistry::MinorZombies},
        {5, {0.5f, 0.5f}, "minor up to mission 5", UnitsRegistry::MinorZombies},
        {6, {0.5f, 0.5f}, "normal from mission 6", UnitsRegistry::NormalZombies},
        {25, {0.5f, 0.5f}, "normal up to mission 25", UnitsRegistry::NormalZombies},
        {26, {0.6f, 0.5f, 0.5f}, "hard at 26 when r is not above 0.6", UnitsRegistry::HardZombies},
        {26, {0.61f, 0.5f, 0.5f}, "special at 26 when r is above 0.6", UnitsRegistry::SpecialZombiesA},
        {5, {0.91f}, "dogs at any mission, without a third draw", UnitsRegistry::DogZombies},
        {30, {0.7f, 0.91f}, "dogs over the special list", UnitsRegistry::DogZombies},
        {5, {0.9f, 0.5f}, "r' of exactly 0.9 is no dog list", UnitsRegistry::MinorZombies},
        {7, {0.5f, 0.95f}, "no wasps up to mission 7, though r'' is drawn", UnitsRegistry::NormalZombies},
        {8, {0.5f, 0.95f}, "wasps from mission 8", UnitsRegistry::WaspZombies},
        {8, {0.5f, 0.9f}, "r'' of exactly 0.9 is no wasp list", UnitsRegistry::NormalZombies},
        {30, {0.7f, 0.5f, 0.91f}, "wasps over the special list", UnitsRegistry::WaspZombies},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mission ") + std::to_string(c.mission) + ": " + c.expected);
        // The mission must be set before Init, which chooses the pool while it runs.
        GameModel::SetMission(c.mission);
        ScriptDraws(c.draws);
        // The registry is not reset between rows, so each Init also has to replace the pool that
        // the row before it chose.
        UnitsRegistry::Init();
        // The very list, not a copy of it.
        EXPECT_EQ(&UnitsRegistry::DefaultUnits(), &c.list());
        // This catches a wrong number of draws even when the list is right: if the dog rows took a
        // third draw, it would use up the sentinel and this check would fail.
        EXPECT_TRUE(UsedExactlyTheScript());
    }
}

// SetUp has just reset the model and no mission is set here, so the first Init runs on the
// starting mission and takes two draws.
TEST_F(UnitsRegistryTest, TheDefaultMissionIsOneAndEachInitDrawsAnew) {
    ScriptDraws({0.5f, 0.5f});
    UnitsRegistry::Init();
    EXPECT_EQ(&UnitsRegistry::DefaultUnits(), &UnitsRegistry::MinorZombies());

    GameModel::SetMission(26);
    // One script serves two Inits. The first takes 0.7, 0.5 and 0.5 and keeps the special list;
    // the second takes 0.1, which would mean the hard list, then 0.95, which chooses the dogs and
    // ends the drawing.
    ScriptDraws({0.7f, 0.5f, 0.5f, 0.1f, 0.95f});
    UnitsRegistry::Init();
    EXPECT_EQ(&UnitsRegistry::DefaultUnits(), &UnitsRegistry::SpecialZombiesA());
    UnitsRegistry::Init();
    EXPECT_EQ(&UnitsRegistry::DefaultUnits(), &UnitsRegistry::DogZombies());
}

// ---- picks ----

TEST_F(UnitsRegistryTest, APickTakesTheEntryAtAnEquallyLikelyIndex) {
    GameModel::SetMission(8);
    ScriptDraws({0.5f, 0.5f});
    UnitsRegistry::Init();  // normal zombies as the default pool
    // The index is the draw times the list size, rounded down. For the normal list of seven, 0.6
    // gives 4.2, so entry 4, ZombieBarbarianB; for the hard list of eleven, 0.99 gives 10.89, so
    // entry 10. A draw of 1.0 on three minors would give 3, one past the end, and must yield the
    // last entry.
    const struct {
        const char* name;
        std::function<UnitType()> pick;
        float draw;
        UnitType expected;
    } cases[] = {
        {"first minor", UnitsRegistry::GetRandomMinorZombie, 0.0f, U::Zombie0},
        {"middle minor", UnitsRegistry::GetRandomMinorZombie, 0.5f, U::Zombie1},
        {"last minor at the top of the range", UnitsRegistry::GetRandomMinorZombie, 1.0f, U::Zombie2},
        {"normal", UnitsRegistry::GetRandomNormalZombie, 0.6f, U::ZombieBarbarianB},
        {"last hard", UnitsRegistry::GetRandomHardZombie, 0.99f, U::ZombieWasp},
        {"default pool", UnitsRegistry::GetRandomUnit, 0.9f, U::ZombieMutant},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptDraws({c.draw});
        EXPECT_EQ(c.pick(), c.expected);
        EXPECT_TRUE(UsedExactlyTheScript());
    }
}

TEST_F(UnitsRegistryTest, APickFromAnEmptyListDrawsNothingLogsOneLineAndGivesRandom) {
    const struct {
        const char* name;
        std::function<UnitType()> pick;
        const char* list;
        // True for the lists that Init leaves empty. The other rows are skipped in the second
        // round, where their lists have entries.
        bool emptyAfterInit;
    } cases[] = {
        {"GetRandomUnit", UnitsRegistry::GetRandomUnit, "DefaultUnits", false},
        {"GetRandomMinorZombie", UnitsRegistry::GetRandomMinorZombie, "MinorZombies", false},
        {"GetRandomNormalZombie", UnitsRegistry::GetRandomNormalZombie, "NormalZombies", false},
        {"GetRandomHardZombie", UnitsRegistry::GetRandomHardZombie, "HardZombies", false},
        {"GetRandomMediumZombie", UnitsRegistry::GetRandomMediumZombie, "MediumZombies", true},
        {"GetAllyUnit", UnitsRegistry::GetAllyUnit, "ArmyUnits", true},
        {"GetRandomArmy", UnitsRegistry::GetRandomArmy, "ArmyUnits", true},
    };
    // The round before Init has to come first: it relies on the empty lists left by the reset in
    // SetUp, and Init fills them for the rest of the test.
    for (bool afterInit : {false, true}) {
        if (afterInit) {
            ScriptDraws({0.5f, 0.5f});
            UnitsRegistry::Init();
        }
        for (const auto& c : cases) {
            if (afterInit && !c.emptyAfterInit) continue;
            SCOPED_TRACE(std::string(c.name) + (afterInit ? " after Init" : " before Init"));
            // The script is just the sentinel, so a single draw by the pick would consume it and
            // fail the last check.
            ScriptDraws({});
            // Declared inside the loop so that each pick starts with an empty capture and the
            // count of one line belongs to that pick alone.
            engine::LogCapture log;
            EXPECT_EQ(c.pick(), U::Random);
            // An ASSERT, because the next line reads the first captured line and needs it to
            // exist.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].find(c.list), std::string::npos) << log.Lines()[0];
            EXPECT_TRUE(UsedExactlyTheScript());
        }
    }
}

}  // namespace
