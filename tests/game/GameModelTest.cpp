// The game model's stored settings and match state, as the rest of the game sees them: stored keys and
// their encodings, the reset at each match start, player damage, experience and the enemy list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using game::ArmorType;
using game::GameModel;
using game::HelmetType;
using game::PrefsHelper;
using game::WeaponType;

namespace {

// Stands in for an enemy: the model keeps enemies only as handles, so any component will do.
class FakeEnemy : public engine::Behaviour {};

using EnemyRef = engine::Ref<game::EnemyBase>;
// Copies only the id into the handle, so no pointer is cast between the unrelated types FakeEnemy
// and EnemyBase. The result is good for comparing and for asking whether the object still lives.
// Never call an enemy method through it, because the component behind it is not an EnemyBase. The
// argument must not be null, as its Id() is read.
EnemyRef AsEnemy(const FakeEnemy* e) {
    return EnemyRef::FromId(e->Id());
}

// The registry is built once, on the first call, and lives until the process ends, so the
// reference stays valid for each fixture's runtime that is built on it.
engine::Registry& TestRegistry() {
    static engine::Registry reg = [] {
        engine::Registry r;
        r.Register<FakeEnemy>("FakeEnemy");
        return r;
    }();
    return reg;
}

// Googletest builds a new fixture for each test, so each one starts with its own runtime and
// settings store. The static state of GameModel outlives the fixture, and is therefore reset both
// before and after a test.
class GameModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameModel::ResetProcessState();
        game::WeaponData::ResetProcessState();
    }
    // Runs while the fixture's members still exist. The script has to be cleared here because
    // Random was handed a pointer into script_, which is destroyed right after.
    void TearDown() override {
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
    }
    // Random::Script takes a bare pointer and a count, so the values are kept in a member that
    // outlives this call. A second call replaces the whole script: values not yet drawn from the
    // first one are dropped.
    void Script(std::vector<float> values) {
        script_ = std::move(values);
        engine::Random::Script(script_.data(), static_cast<int>(script_.size()));
    }
    engine::SettingsStore& Store() { return rt.Settings(); }

    engine::Runtime rt{TestRegistry()};

  private:
    std::vector<float> script_;
};

// ---- stored settings ----

struct IntKey {
    // The key is spelled out literally, so renaming a stored key in the model, which would orphan
    // values already saved, fails the test.
    const char* key;
    int defaultValue;
    std::function<int()> get;
    std::function<void(int)> set;
};

// Each row is read before it is written, since the default can only be seen while the key is
// absent. The value -37 equals none of the defaults, and its return unchanged shows that these
// setters do not clamp negative numbers.
TEST_F(GameModelTest, IntegerKeysReadTheirDefaultWhenAbsentAndStoreWhatIsWritten) {
    const std::vector<IntKey> keys = {
        {"LEVEL", 1, GameModel::GetPlayerLevel, GameModel::SetPlayerLevel},
        {"MISSION", 1, GameModel::GetMission, GameModel::SetMission},
        {"COINS", 0, GameModel::GetCoins, GameModel::SetCoins},
        {"LEVEL_UNLOCKED", 1, GameModel::GetLevelUnlocked, GameModel::SetLevelUnlocked},
        {"ZOMBIES_KILLED", 0, GameModel::GetZombiesKilled, GameModel::SetZombiesKilled},
        {"APP_LAUNCH_COUNT", 1, GameModel::GetAppLaunchCount, GameModel::SetAppLaunchCount},
        {"CONFORT_SETTING", 0, GameModel::GetComfortSetting, GameModel::SetComfortSetting},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(k.get(), k.defaultValue);
        k.set(-37);
        // The fallback 999 differs from the written value, so a setter that stored under another
        // key or as another type would show up here instead of passing by luck.
        EXPECT_EQ(Store().GetInt(k.key, 999), -37);
        EXPECT_EQ(k.get(), -37);
    }
    EXPECT_EQ(Store().All().size(), keys.size());  // each setter wrote its own key and nothing else
}

TEST_F(GameModelTest, FloatKeysReadTheirDefaultWhenAbsentAndStoreWhatIsWritten) {
    struct FloatKey {
        const char* key;
        float defaultValue;
        std::function<float()> get;
        std::function<void(float)> set;
    };
    // Keys of single items are the prefix and the member name joined without a separator.
    // ARMOR_CONDITION appears with two members to show that they do not share a value. The lambdas
    // bind the item, because those getters and setters take it as an argument.
    const std::vector<FloatKey> keys = {
        {"XP", 0.0f, GameModel::GetXp, GameModel::SetXp},
        {"HIGH_SCORE", 0.0f, GameModel::GetHighScore, GameModel::SetHighScore},
        {"ARMOR_CONDITIONNone", 1.0f, [] { return GameModel::GetArmorCondition(ArmorType::None); },
         [](float v) { GameModel::SetArmorCondition(ArmorType::None, v); }},
        {"ARMOR_CONDITIONArmorC", 1.0f, [] { return GameModel::GetArmorCondition(ArmorType::ArmorC); },
         [](float v) { GameModel::SetArmorCondition(ArmorType::ArmorC, v); }},
        {"GUN_CONDITIONM16", 1.0f, [] { return GameModel::GetGunCondition(WeaponType::M16); },
         [](float v) { GameModel::SetGunCondition(WeaponType::M16, v); }},
        {"WEAPON_AMMOShotgun", 1.0f, [] { return GameModel::GetWeaponAmmo(WeaponType::Shotgun); },
         [](float v) { GameModel::SetWeaponAmmo(WeaponType::Shotgun, v); }},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(k.get(), k.defaultValue);
        // 0.35 has no exact binary form, but the same float goes in and comes out, so the exact
        // comparisons below hold as long as nothing on the way converts or rounds it.
        k.set(0.35f);
        EXPECT_EQ(Store().GetFloat(k.key, 9.0f), 0.35f);
        EXPECT_EQ(k.get(), 0.35f);
    }
    EXPECT_EQ(Store().All().size(), keys.size());
}

// Exactly one of set and setOnce is filled in each row. The test picks its branch by testing set,
// and calling an empty std::function would throw, so a new row must keep to this.
struct BoolKey {
    const char* key;
    bool defaultValue;
    std::function<bool()> get;
    std::function<void(bool)> set;  // empty for the write-once flags
    std::function<void()> setOnce;
};

// LOWER_RESOLUTION is the one row whose default is true. It alone can tell "reads as the default"
// from "reads as false", so keep a row of this kind when changing the table.
std::vector<BoolKey> BoolKeys() {
    return {
        {"TUTORIAL_FINISHED", false, GameModel::IsTutorialFinished, {}, GameModel::SetTutorialFinished},
        {"EASY_MODE", false, GameModel::IsEasyMode, GameModel::SetEasyMode, {}},
        {"DIFFICULTY_MODE_SET", false, GameModel::IsDifficultySet, GameModel::SetDifficultySet, {}},
        {"LOGGED_INSTALLED_APP", false, GameModel::IsInstallLogged, GameModel::SetInstallLogged, {}},
        {"ANTI_ALIASING", false, GameModel::IsAntiAliasing, GameModel::SetAntiAliasing, {}},
        {"LOWER_RESOLUTION", true, GameModel::IsLowerResolution, GameModel::SetLowerResolution, {}},
        {"WEAPON_PURCHASEDAk47",
         false,
         [] { return GameModel::IsWeaponPurchased(WeaponType::Ak47); },
         {},
         [] { GameModel::SetWeaponPurchased(WeaponType::Ak47); }},
        {"ARMOR_PURCHASEDArmorF",
         false,
         [] { return GameModel::IsArmorPurchased(ArmorType::ArmorF); },
         {},
         [] { GameModel::SetArmorPurchased(ArmorType::ArmorF); }},
        {"HELMET_PURCHASEDHelmetB",
         false,
         [] { return GameModel::IsHelmetPurchased(HelmetType::HelmetB); },
         {},
         [] { GameModel::SetHelmetPurchased(HelmetType::HelmetB); }},
    };
}

TEST_F(GameModelTest, BooleansAreStoredAsOneAndZeroAndOnlyOneReadsTrue) {
    for (const auto& k : BoolKeys()) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(k.get(), k.defaultValue) << "absent";
        for (auto [stored, reads] :
             std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
            // Writes past the setters, because 2 and -1 are values they never produce. For the row
            // with the default true, a stored 0, 2 or -1 still reads false: the default stands in
            // only for an absent value or one of the wrong type.
            ASSERT_TRUE(Store().SetInt(k.key, stored));
            EXPECT_EQ(k.get(), reads) << "stored " << stored;
        }
        ASSERT_TRUE(Store().SetString(k.key, "1"));
        EXPECT_EQ(k.get(), k.defaultValue) << "a value stored as text reads as the default";
        // Removes the text left by the step above, so that what is read from here on can only come
        // from the setter under test.
        ASSERT_TRUE(Store().DeleteKey(k.key));
        if (k.set) {
            k.set(true);
            EXPECT_EQ(Store().GetInt(k.key, 99), 1);
            EXPECT_TRUE(k.get());
            k.set(false);
            EXPECT_EQ(Store().GetInt(k.key, 99), 0);
            EXPECT_FALSE(k.get());
        } else {
            // Write-once flags take no value and always write true, also when called again.
            k.setOnce();
            k.setOnce();
            EXPECT_EQ(Store().GetInt(k.key, 99), 1);
            EXPECT_TRUE(k.get());
        }
    }
}

TEST_F(GameModelTest, PerItemKeysExistForEveryMemberIncludingNone) {
    // Walks the enumeration's own member list, so a new member is covered without touching the
    // loops. Only the total at the end has to be adjusted.
    for (auto& [name, value] : game::EnumMembers<WeaponType>::List()) {
        auto w = static_cast<WeaponType>(value);
        EXPECT_FALSE(GameModel::IsWeaponPurchased(w)) << name;
        GameModel::SetWeaponPurchased(w);
        EXPECT_EQ(Store().GetInt("WEAPON_PURCHASED" + name, 0), 1) << name;
        GameModel::SetGunCondition(w, 0.25f);
        EXPECT_EQ(Store().GetFloat("GUN_CONDITION" + name, 0), 0.25f) << name;
        GameModel::SetWeaponAmmo(w, 0.5f);
        EXPECT_EQ(Store().GetFloat("WEAPON_AMMO" + name, 0), 0.5f) << name;
    }
    for (auto& [name, value] : game::EnumMembers<ArmorType>::List()) {
        auto a = static_cast<ArmorType>(value);
        GameModel::SetArmorPurchased(a);
        EXPECT_EQ(Store().GetInt("ARMOR_PURCHASED" + name, 0), 1) << name;
        GameModel::SetArmorCondition(a, 0.75f);
        EXPECT_EQ(Store().GetFloat("ARMOR_CONDITION" + name, 0), 0.75f) << name;
    }
    for (auto& [name, value] : game::EnumMembers<HelmetType>::List()) {
        GameModel::SetHelmetPurchased(static_cast<HelmetType>(value));
        EXPECT_EQ(Store().GetInt("HELMET_PURCHASED" + name, 0), 1) << name;
    }
    // Nine weapons with three keys each, seven armours with two and seven helmets with one make 27
    // + 14 + 7 = 48 keys, None counted in each enumeration. A smaller total would mean that two
    // items share a key.
    EXPECT_EQ(Store().All().size(), 9u * 3 + 7u * 2 + 7u);
}

TEST_F(GameModelTest, EquipmentIsStoredByMemberNameWithItsDefaultMember) {
    EXPECT_EQ(GameModel::GetActivePistol(), WeaponType::Pistol1);
    EXPECT_EQ(GameModel::GetActiveMainWeapon(), WeaponType::None);
    EXPECT_EQ(GameModel::GetActiveArmor(), ArmorType::None);
    EXPECT_EQ(GameModel::GetActiveHelmet(), HelmetType::None);

    GameModel::SetActivePistol(WeaponType::Pistol2);
    GameModel::SetActiveMainWeapon(WeaponType::Ak47);
    GameModel::SetActiveArmor(ArmorType::ArmorC);
    GameModel::SetActiveHelmet(HelmetType::HelmetF);
    // The stored form is the member's name, not its number. Reordering an enumeration therefore
    // leaves saved equipment intact, while renaming a member makes the old text unreadable and
    // brings back the default.
    EXPECT_EQ(Store().GetString("ACTIVE_PISTOL", ""), "Pistol2");
    EXPECT_EQ(Store().GetString("ACTIVE_MAINWEAPON", ""), "Ak47");
    EXPECT_EQ(Store().GetString("ACTIVE_ARMOR", ""), "ArmorC");
    EXPECT_EQ(Store().GetString("ACTIVE_HELMET", ""), "HelmetF");
    EXPECT_EQ(GameModel::GetActivePistol(), WeaponType::Pistol2);
    EXPECT_EQ(GameModel::GetActiveMainWeapon(), WeaponType::Ak47);
    EXPECT_EQ(GameModel::GetActiveArmor(), ArmorType::ArmorC);
    EXPECT_EQ(GameModel::GetActiveHelmet(), HelmetType::HelmetF);
}

TEST_F(GameModelTest, AStoredTextNamingNoMemberReadsAsTheDefaultMemberAndIsReportedOnce) {
    engine::LogCapture log;
    // Matching is exact: "pistol2" differs only in case and "Pistol2 " only by a trailing blank,
    // yet neither is accepted as Pistol2.
    for (const char* bad : {"pistol2", "Pistol2 ", "Laser", ""}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(Store().SetString("ACTIVE_PISTOL", bad));
        EXPECT_EQ(GameModel::GetActivePistol(), WeaponType::Pistol1);
        // The second read of the same text is there for the count after the loop: with a report on
        // each read, the four texts would give eight lines instead of four.
        EXPECT_EQ(GameModel::GetActivePistol(), WeaponType::Pistol1);
    }
    EXPECT_EQ(log.Count("ACTIVE_PISTOL"), 4u);  // once per bad text, not once per read

    // A value stored under another type reads as the default too.
    ASSERT_TRUE(Store().SetInt("ACTIVE_ARMOR", 3));
    EXPECT_EQ(GameModel::GetActiveArmor(), ArmorType::None);
    // A value outside the enumeration is written as its number and so reads back as the default.
    GameModel::SetActiveMainWeapon(static_cast<WeaponType>(42));
    EXPECT_EQ(GameModel::GetActiveMainWeapon(), WeaponType::None);
}

TEST_F(GameModelTest, DifficultyNameFollowsEasyMode) {
    EXPECT_EQ(GameModel::GetDifficultyName(), "Hard");
    GameModel::SetEasyMode(true);
    EXPECT_EQ(GameModel::GetDifficultyName(), "Easy");
    // Any stored number other than 1 counts as not easy, so the 2 replaces the true written above
    // and the name falls back to "Hard".
    ASSERT_TRUE(Store().SetInt("EASY_MODE", 2));
    EXPECT_EQ(GameModel::GetDifficultyName(), "Hard");
}

TEST_F(GameModelTest, AFailedWriteKeepsTheOldValueAndWritesOneLineNamingTheKey) {
    struct Write {
        const char* key;
        std::function<void()> write;
        std::function<bool()> unchanged;
    };
    // The rows cover the four kinds of stored value: flags, a whole number (COINS), a float (XP)
    // and a member name (ACTIVE_ARMOR). Each unchanged check compares with the default, because
    // nothing has been stored before.
    const std::vector<Write> writes = {
        {"EASY_MODE", [] { GameModel::SetEasyMode(true); }, [] { return !GameModel::IsEasyMode(); }},
        {"TUTORIAL_FINISHED", GameModel::SetTutorialFinished,
         [] { return !GameModel::IsTutorialFinished(); }},
        {"WEAPON_PURCHASEDUzi", [] { GameModel::SetWeaponPurchased(WeaponType::Uzi); },
         [] { return !GameModel::IsWeaponPurchased(WeaponType::Uzi); }},
        {"COINS", [] { GameModel::SetCoins(500); }, [] { return GameModel::GetCoins() == 0; }},
        {"XP", [] { GameModel::SetXp(0.5f); }, [] { return GameModel::GetXp() == 0; }},
        {"ACTIVE_ARMOR", [] { GameModel::SetActiveArmor(ArmorType::ArmorB); },
         [] { return GameModel::GetActiveArmor() == ArmorType::None; }},
        {"GUN_CONDITIONAk47", [] { GameModel::SetGunCondition(WeaponType::Ak47, 0.2f); },
         [] { return GameModel::GetGunCondition(WeaponType::Ak47) == 1; }},
    };
    // Switched on only after the table is built, which is harmless either way: the lambdas write
    // nothing until the loop calls them.
    Store().SimulateWriteFailure(true);
    for (const auto& w : writes) {
        SCOPED_TRACE(w.key);
        // A new capture for each row, so the count below holds the lines of this one write. The
        // unchanged check also runs inside it, so a getter that logged something would fail the
        // row as well.
        engine::LogCapture log;
        w.write();
        EXPECT_TRUE(w.unchanged());
        // ASSERT rather than EXPECT, because the next line reads the first element and must not be
        // reached with an empty list.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(w.key), std::string::npos) << log.Lines()[0];
    }
    EXPECT_TRUE(Store().All().empty());
}

TEST_F(GameModelTest, PrefsHelperReportsWhetherTheWriteWentThrough) {
    EXPECT_TRUE(PrefsHelper::SetBool("SOME_FLAG", true));
    EXPECT_EQ(Store().GetInt("SOME_FLAG", 0), 1);
    Store().SimulateWriteFailure(true);
    engine::LogCapture log;
    EXPECT_FALSE(PrefsHelper::SetBool("SOME_FLAG", false));
    EXPECT_FALSE(PrefsHelper::SetInt("SOME_INT", 1));
    EXPECT_FALSE(PrefsHelper::SetFloat("SOME_FLOAT", 1));
    EXPECT_FALSE(PrefsHelper::SetString("SOME_TEXT", "x"));
    // The failed attempt to write false left the earlier true in place, and a failed write does
    // not remove the key either.
    EXPECT_EQ(Store().GetInt("SOME_FLAG", 0), 1);
    EXPECT_EQ(log.Lines().size(), 4u);
    Store().SimulateWriteFailure(false);
    EXPECT_TRUE(PrefsHelper::SetBool("SOME_FLAG", false));
    EXPECT_EQ(Store().GetInt("SOME_FLAG", 9), 0);
}

// ---- match state ----

TEST_F(GameModelTest, ResetSessionSetsArmourFromTheEquippedArmourAndItsCondition) {
    struct Case {
        ArmorType armor;
        std::optional<float> condition;  // absent: as new
        float expected;
    };
    // The expected value is the armour's full strength times its condition. ArmorB at 0.5 gives
    // 0.125, so its full strength is 0.25; ArmorC at 0.5 gives 0.225, from 0.45. A condition of 0
    // leaves no armour at all, and None stays at 0 whatever its condition.
    const std::vector<Case> cases = {
        {ArmorType::None, {}, 0.0f},           {ArmorType::ArmorA, {}, 0.15f},
        {ArmorType::ArmorB, 0.5f, 0.125f},     {ArmorType::ArmorC, 0.5f, 0.225f},
        {ArmorType::ArmorD, 0.0f, 0.0f},       {ArmorType::ArmorE, 1.0f, 0.85f},
        {ArmorType::ArmorF, {}, 1.0f},         {ArmorType::None, 0.5f, 0.0f},
        {static_cast<ArmorType>(9), {}, 0.0f},  // outside the table: stored as "9", reads as None
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(game::MemberName(c.armor));
        // Removes a condition an earlier row may have stored for the same armour, so a row without
        // one really tests the absent key and the rows can be put in any order.
        Store().DeleteKey("ARMOR_CONDITION" + game::MemberName(c.armor));
        GameModel::SetActiveArmor(c.armor);
        if (c.condition) GameModel::SetArmorCondition(c.armor, *c.condition);
        // A value that no row expects, so a reset that left the armour untouched would fail in
        // each row.
        GameModel::armor = 0.77f;
        GameModel::ResetSession();
        EXPECT_FLOAT_EQ(GameModel::armor, c.expected);
    }
}

// The cap equals the mission number up to 3 and then falls behind it, with 8 at mission 10 and 11
// at mission 15. Mission 0 still gives a cap of 1, not an arena without enemies.
TEST_F(GameModelTest, ResetSessionCapsEnemiesByMission) {
    for (auto [mission, expected] :
         std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {10, 8}, {15, 11}, {0, 1}}) {
        GameModel::SetMission(mission);
        GameModel::ResetSession();
        EXPECT_EQ(GameModel::maxEnemies, expected) << "mission " << mission;
    }
}

TEST_F(GameModelTest, ResetSessionClearsThePerMatchStateAndLeavesTheRest) {
    // One live object serves both sides of the test: the reset must drop it from inflectionPoints
    // but keep it in menuCamera. It stays alive throughout, so an empty handle at the end could
    // only come from the reset.
    engine::GameObject* camera = rt.CreateObject("MenuCamera");
    GameModel::currentWeapon = WeaponType::M16;
    GameModel::armorWasHit = true;
    GameModel::health = -0.3f;
    GameModel::grenades = 8;
    GameModel::food = 0.1f;
    GameModel::blueSpawned = 5;
    GameModel::redSpawned = 6;
    GameModel::timeSurvived = 99;
    GameModel::kills = 12;
    GameModel::isNewHighScore = true;
    GameModel::lastFeedTime = 40;
    GameModel::inflectionPoints = std::vector<engine::ObjectRef>{camera};
    // An empty handle is enough to make the list non-empty, and no enemy has to be created for it.
    GameModel::RegisterEnemy({});
    // Not touched by the ordinary reset:
    GameModel::team = 2;
    GameModel::LevelIndex = 4;
    // Survives only because no team victory came before this reset. With teamMatchReset set, the
    // same call clears it.
    GameModel::stickmenKills = 7;
    GameModel::spawnCounter = 30;
    GameModel::teamMatchesPlayed = 2;
    GameModel::backToPolicy = true;
    GameModel::menuCamera = camera;
    GameModel::ammo = 12;

    GameModel::ResetSession();

    EXPECT_EQ(GameModel::currentWeapon, WeaponType::None);
    EXPECT_FALSE(GameModel::armorWasHit);
    EXPECT_EQ(GameModel::health, 1.0f);
    EXPECT_EQ(GameModel::grenades, 0);
    EXPECT_EQ(GameModel::food, 1.0f);
    EXPECT_EQ(GameModel::blueSpawned, 0);
    EXPECT_EQ(GameModel::redSpawned, 0);
    EXPECT_EQ(GameModel::timeSurvived, 0.0f);
    EXPECT_EQ(GameModel::kills, 0);
    EXPECT_FALSE(GameModel::isNewHighScore);
    EXPECT_EQ(GameModel::lastFeedTime, 0.0f);
    // The list must exist and be empty, which is not the same as absent. ASSERT stops the test
    // here, because the next line looks into the optional.
    ASSERT_TRUE(GameModel::inflectionPoints.has_value());
    EXPECT_TRUE(GameModel::inflectionPoints->empty());
    ASSERT_TRUE(GameModel::enemies.has_value());
    EXPECT_TRUE(GameModel::enemies->empty());

    EXPECT_EQ(GameModel::team, 2);
    EXPECT_EQ(GameModel::LevelIndex, 4);
    EXPECT_EQ(GameModel::stickmenKills, 7);
    EXPECT_EQ(GameModel::spawnCounter, 30);
    EXPECT_EQ(GameModel::teamMatchesPlayed, 2);
    EXPECT_TRUE(GameModel::backToPolicy);
    EXPECT_EQ(GameModel::menuCamera.Get(), camera);
    EXPECT_EQ(GameModel::ammo, 12.0f);
}

// One reset takes three draws, in the order red, blue, clock. Draws of 0 and 1 reach both ends, 3
// and 16 for a score, 30 and 59 for the clock. In between, 0.5 gives 10 and 0.25 gives 6, which
// fits equal shares for the 14 possible scores: 3 + 0.5 * 14 = 10, and 3 + 0.25 * 14 = 6.5, cut to
// 6.
TEST_F(GameModelTest, TheFirstTeamMatchOpensAtRandomScoresAndClockDrawnRedBlueClock) {
    struct Case {
        std::vector<float> draws;
        int red, blue;
        float clock;
    };
    const std::vector<Case> cases = {
        {{0.0f, 1.0f, 0.0f}, 3, 16, 30.0f},
        {{1.0f, 0.0f, 1.0f}, 16, 3, 59.0f},
        {{0.5f, 0.25f, 0.5f}, 10, 6, 45.0f},
    };
    for (const auto& c : cases) {
        // Each reset marks the match as started, so the flag has to be taken back for each row;
        // otherwise the second row would keep the first one's scores and draw nothing.
        GameModel::teamMatchStarted = false;
        GameModel::teamAlive.reset();
        Script(c.draws);
        GameModel::ResetSession();
        EXPECT_EQ(GameModel::redScore, c.red);
        EXPECT_EQ(GameModel::blueScore, c.blue);
        EXPECT_EQ(GameModel::teamMatchTimeLeft, c.clock);
        EXPECT_TRUE(GameModel::teamMatchStarted);
        ASSERT_TRUE(GameModel::teamAlive.has_value());
        EXPECT_EQ(*GameModel::teamAlive, (std::array<int, 3>{0, 0, 0}));
    }
}

TEST_F(GameModelTest, UnscriptedTeamMatchDrawsCoverWholeNumbersThreeToSixteenAndThirtyToFiftyNine) {
    // The starting values lie outside the possible range on the wrong side, so the first sample
    // replaces both the low and the high mark.
    int lowScore = 100, highScore = -1;
    float lowClock = 100, highClock = -1;
    // 400 resets give 800 scores and 400 clock values. With 30 equally likely clock values, the
    // chance of missing a given end is (29/30)^400, about one in a million, so the exact checks on
    // the ends below are practically stable.
    for (int i = 0; i < 400; ++i) {
        GameModel::teamMatchStarted = false;
        GameModel::ResetSession();
        for (int s : {GameModel::redScore, GameModel::blueScore}) {
            lowScore = std::min(lowScore, s);
            highScore = std::max(highScore, s);
        }
        float t = GameModel::teamMatchTimeLeft;
        EXPECT_EQ(t, std::floor(t));
        lowClock = std::min(lowClock, t);
        highClock = std::max(highClock, t);
    }
    EXPECT_EQ(lowScore, 3);
    EXPECT_EQ(highScore, 16);
    EXPECT_EQ(lowClock, 30.0f);
    EXPECT_EQ(highClock, 59.0f);
}

TEST_F(GameModelTest, ATeamMatchUnderWayKeepsItsScoresClockAndCountsAcrossResets) {
    // This first reset opens the match and uses up its random draws. The values set next stand for
    // a match in progress.
    GameModel::ResetSession();
    GameModel::redScore = 20;
    GameModel::blueScore = 21;
    GameModel::teamMatchTimeLeft = 12.5f;
    GameModel::teamAlive = std::array<int, 3>{0, 4, 5};
    GameModel::kills = 3;
    // A single value, scripted after the opening reset. If the second reset drew anything, it
    // would take this one, and the last check would not find it.
    Script({0.75f});
    GameModel::ResetSession();
    EXPECT_EQ(GameModel::redScore, 20);
    EXPECT_EQ(GameModel::blueScore, 21);
    EXPECT_EQ(GameModel::teamMatchTimeLeft, 12.5f);
    EXPECT_EQ(*GameModel::teamAlive, (std::array<int, 3>{0, 4, 5}));
    EXPECT_EQ(GameModel::kills, 0);  // the match's own kill count restarts with each arena start
    EXPECT_EQ(engine::Random::Value(), 0.75f) << "no random value was drawn";
}

TEST_F(GameModelTest, AfterATeamVictoryTheNextMatchOpensAtZeroToZeroWithAFreshClock) {
    GameModel::ResetSession();
    // The victory screen ends the match:
    GameModel::teamMatchStarted = false;
    // This flag is what makes the next match open at 0:0. With teamMatchStarted false alone, the
    // reset would draw opening scores as for the first match.
    GameModel::teamMatchReset = true;
    GameModel::stickmenKills = 9;
    GameModel::redScore = 40;
    GameModel::blueScore = 41;
    // The clock still comes from the third draw, as 0.95 gives 58 where 0.5 would give 45. The two
    // score draws are thus made even though the scores end at zero, and a script for this path
    // must supply all three.
    Script({0.5f, 0.5f, 0.95f});
    GameModel::ResetSession();
    EXPECT_EQ(GameModel::redScore, 0);
    EXPECT_EQ(GameModel::blueScore, 0);
    EXPECT_EQ(GameModel::kills, 0);
    EXPECT_EQ(GameModel::stickmenKills, 0);
    EXPECT_FALSE(GameModel::teamMatchReset);
    EXPECT_TRUE(GameModel::teamMatchStarted);
    EXPECT_EQ(GameModel::teamMatchTimeLeft, 58.0f);
    // And the following reset continues that match.
    GameModel::stickmenKills = 2;
    // The flag was used up by the reset before, so this one clears nothing of the running match
    // and the count of 2 stays.
    GameModel::ResetSession();
    EXPECT_EQ(GameModel::stickmenKills, 2);
}

TEST_F(GameModelTest, DamagePlayerTakesProportionalHealthBetweenTheFloorAndOneOrArmourOnACoinFlip) {
    struct Case {
        const char* name;
        float health, armor;
        std::vector<float> draws;
        float damage;
        float expectHealth, expectArmor;
        bool armorWasHit;
    };
    // Health loses health * damage, held between 0.008 and 1. So 0.8 * 0.5 takes 0.4; 0.5 * 3 =
    // 1.5 is cut to 1 and leaves -0.5; at -0.2 the product is negative, so the floor of 0.008
    // applies and leaves -0.208. A random value is drawn only while armour is above zero, which is
    // why the other rows script none. Armour may itself end below zero, as 0.2 - 0.5 = -0.3 shows.
    const std::vector<Case> cases = {
        {"tiny hit takes the 0.008 floor", 1.0f, 0.0f, {}, 0.001f, 0.992f, 0.0f, false},
        {"proportional to the health left", 0.8f, 0.0f, {}, 0.5f, 0.4f, 0.0f, false},
        {"loss clamped to 1", 0.5f, 0.0f, {}, 3.0f, -0.5f, 0.0f, false},
        {"below zero the floor still applies", -0.2f, 0.0f, {}, 0.5f, -0.208f, 0.0f, false},
        {"armour takes the hit above one half", 1.0f, 0.2f, {0.6f}, 0.5f, 1.0f, -0.3f, true},
        {"exactly one half goes to health", 1.0f, 0.2f, {0.5f}, 0.5f, 0.5f, 0.2f, false},
        {"negative armour never absorbs", 1.0f, -0.1f, {}, 0.5f, 0.5f, -0.1f, false},
    };
    std::vector<bool> raised;
    // The listener is passed as a plain function pointer and so cannot capture the local vector. A
    // static pointer, aimed at this run's vector, is how it gets there.
    static std::vector<bool>* sink = nullptr;
    sink = &raised;
    GameModel::SubscribeHealthLost(game::BoolEvent::Function(+[](bool hit) { sink->push_back(hit); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel::health = c.health;
        GameModel::armor = c.armor;
        GameModel::armorWasHit = false;
        raised.clear();
        std::vector<float> draws = c.draws;
        draws.push_back(0.125f);  // a sentinel: must be the next value, so no extra draw was made
        Script(draws);
        GameModel::DamagePlayer(c.damage);
        EXPECT_FLOAT_EQ(GameModel::health, c.expectHealth);
        EXPECT_FLOAT_EQ(GameModel::armor, c.expectArmor);
        EXPECT_EQ(GameModel::armorWasHit, c.armorWasHit);
        // One event with true in each row, whether health or armour took the damage: a listener
        // cannot tell the two apart by the argument and has to look at armorWasHit.
        EXPECT_EQ(raised, std::vector<bool>{true});
        EXPECT_EQ(engine::Random::Value(), 0.125f);
    }
    // The vector dies with this function while the listener stays subscribed until TearDown resets
    // the model, so the pointer must not be left aimed at it.
    sink = nullptr;
}

TEST_F(GameModelTest, HealthDrainHealAndFood) {
    std::vector<bool> raised;
    static std::vector<bool>* sink = nullptr;
    sink = &raised;
    GameModel::SubscribeHealthLost(game::BoolEvent::Function(+[](bool hit) { sink->push_back(hit); }));
    GameModel::health = 0.5f;
    GameModel::DrainHealth(0.1f);
    EXPECT_FLOAT_EQ(GameModel::GetHealth(), 0.4f);
    // The argument is false for a drain, where DamagePlayer passes true for a hit.
    EXPECT_EQ(raised, std::vector<bool>{false});
    GameModel::ReduceHealth(0.6f);
    // Health is not stopped at zero: 0.4 - 0.6 stays at -0.2, and the following heal of 0.3 starts
    // from there and reaches only 0.1. The upper end is held at 1.
    EXPECT_FLOAT_EQ(GameModel::GetHealth(), -0.2f);
    EXPECT_EQ(raised.size(), 1u) << "ReduceHealth raises nothing";
    GameModel::Heal(0.3f);
    EXPECT_FLOAT_EQ(GameModel::GetHealth(), 0.1f);
    GameModel::Heal(5);
    EXPECT_EQ(GameModel::GetHealth(), 1.0f);
    GameModel::SetFood(1.5f);
    EXPECT_EQ(GameModel::GetFood(), 1.0f);
    GameModel::SetFood(-0.5f);
    // Food is limited on the upper side only. Code that reads it must be ready for negative
    // values.
    EXPECT_EQ(GameModel::GetFood(), -0.5f);
    sink = nullptr;
}

TEST_F(GameModelTest, AddXpForKillLevelsUpOnlyWhenExperienceGoesPastOne) {
    struct Case {
        int level;
        float xp, r;
        int expectLevel;
        float expectXp;
    };
    // A kill adds r * 0.5 / level, r being the random draw. At level 1, 0.9 + 0.5 * 0.5 = 1.15
    // goes past 1, so the level rises and experience restarts at 0. At level 4 a full draw adds
    // just 0.125. The comparison is strict: 0.5 + 0.5 is exactly 1 and stays, while 0.5000001f is
    // far enough above 0.5 for the sum to remain above 1 as a float.
    const std::vector<Case> cases = {
        {1, 0.9f, 0.5f, 2, 0.0f},        // 1.15: the part above 1 is dropped
        {1, 0.5f, 1.0f, 1, 1.0f},        // exactly 1 stays
        {1, 1.0f, 0.1f, 2, 0.0f},        // ... until the next kill
        {1, 0.5000001f, 1.0f, 2, 0.0f},  // just over 1
        {4, 0.0f, 1.0f, 4, 0.125f},      // at most 0.5 / level
        {2, 0.3f, 0.0f, 2, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " xp " << c.xp << " r " << c.r);
        GameModel::SetPlayerLevel(c.level);
        GameModel::SetXp(c.xp);
        Script({c.r});
        GameModel::AddXpForKill();
        EXPECT_EQ(GameModel::GetPlayerLevel(), c.expectLevel);
        EXPECT_FLOAT_EQ(GameModel::GetXp(), c.expectXp);
    }
}

TEST_F(GameModelTest, SetWeaponRaisesFirstThenFillsAmmunitionExceptOnTheZombieSide) {
    struct Seen {
        WeaponType argument;
        float ammo;
        WeaponType current;
    };
    static std::vector<Seen>* sink = nullptr;
    std::vector<Seen> seen;
    sink = &seen;
    GameModel::SubscribeWeaponChanged(game::WeaponEvent::Function(+[](WeaponType w) {
        // Takes down the model's state at the moment of the event, which is the only way to see
        // the order of steps inside SetWeapon; after the call the old ammunition is gone.
        sink->push_back({w, GameModel::ammo, GameModel::currentWeapon});
    }));
    struct Case {
        int team;
        WeaponType weapon;
        float expectAmmo;
    };
    // The zombie side, team 0, keeps the 7 it had even with an M16. For the other sides a pistol,
    // or a value outside the enumeration, sets the ammunition to 0 and does not leave the old
    // amount.
    const std::vector<Case> cases = {
        {1, WeaponType::M16, 400}, {2, WeaponType::Shotgun, 40},        {1, WeaponType::Pistol1, 0},
        {0, WeaponType::M16, 7},   {1, static_cast<WeaponType>(42), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(game::MemberName(c.weapon));
        GameModel::team = c.team;
        // 7 is no weapon's fill in this table, so finding it again means that the ammunition was
        // not written.
        GameModel::ammo = 7;
        seen.clear();
        GameModel::SetWeapon(c.weapon);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].argument, c.weapon);
        EXPECT_EQ(seen[0].ammo, 7.0f) << "raised before the ammunition is set";
        EXPECT_EQ(GameModel::ammo, c.expectAmmo);
        EXPECT_EQ(GameModel::currentWeapon, WeaponType::None) << "the caller writes it";
    }
    sink = nullptr;
}

TEST_F(GameModelTest, EnemyListRegistersDuplicatesAndUnregistersTheFirstOccurrence) {
    EnemyRef ra = AsEnemy(rt.CreateObject("A")->AddComponent<FakeEnemy>());
    EnemyRef rb = AsEnemy(rt.CreateObject("B")->AddComponent<FakeEnemy>());
    EXPECT_FALSE(GameModel::enemies.has_value());
    GameModel::UnregisterEnemy(ra);  // nothing listed: creates the list, removes nothing
    ASSERT_TRUE(GameModel::enemies.has_value());
    GameModel::RegisterEnemy(ra);
    GameModel::RegisterEnemy(rb);
    GameModel::RegisterEnemy(ra);
    // The list was ra, rb, ra. Removing the first match leaves rb, ra, so an enemy registered
    // twice must also be unregistered twice.
    GameModel::UnregisterEnemy(ra);
    EXPECT_EQ(*GameModel::enemies, (std::vector<EnemyRef>{rb, ra}));
    GameModel::ClearEnemies();
    EXPECT_TRUE(GameModel::enemies->empty());
}

TEST_F(GameModelTest, PruneDeadEnemiesDropsDestroyedAndEmptyEntriesKeepingTheOrder) {
    GameModel::PruneDeadEnemies();
    ASSERT_TRUE(GameModel::enemies.has_value()) << "a missing list is created empty";

    // The object pointers are kept for Destroy, the handles for comparing afterwards. A handle can
    // still be compared by its id once its object is gone.
    std::vector<engine::GameObject*> objects;
    std::vector<EnemyRef> refs;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        objects.push_back(rt.CreateObject(name));
        refs.push_back(AsEnemy(objects.back()->AddComponent<FakeEnemy>()));
        GameModel::RegisterEnemy(refs.back());
    }
    GameModel::RegisterEnemy({});
    // Neighbours are chosen because a loop that erases an entry and then steps on would skip the
    // second of them. With the empty handle at the end, three of the six entries have to go.
    rt.Destroy(objects[1]);  // two destroyed next to each other
    rt.Destroy(objects[2]);
    rt.Step();
    GameModel::PruneDeadEnemies();
    EXPECT_EQ(*GameModel::enemies, (std::vector<EnemyRef>{refs[0], refs[3], refs[4]}));
}

TEST_F(GameModelTest, HostilityVersionTextAndWeakReferences) {
    for (auto [a, b, hostile] :
         std::vector<std::tuple<int, int, bool>>{{1, 1, false}, {0, 2, true}, {1, 2, true}, {0, 0, false}})
        EXPECT_EQ(GameModel::AreHostile(a, b), hostile) << a << " vs " << b;

    EXPECT_EQ(GameModel::GetVersionText(), "v1.06 GooglePlay");
    GameModel::isAmazonBuild = true;
    EXPECT_EQ(GameModel::GetVersionText(), "v1.06 Amazon");

    // Two handles of the model point to the same object. Both must read as empty after it is
    // destroyed, so code that tests them first never follows a stale pointer.
    engine::GameObject* camera = rt.CreateObject("Camera");
    GameModel::menuCamera = camera;
    GameModel::playerTransform = camera;
    rt.Destroy(camera);
    rt.Step();
    EXPECT_FALSE(GameModel::menuCamera);
    EXPECT_FALSE(GameModel::playerTransform);
}

TEST_F(GameModelTest, ResetProcessStateRestoresTheValuesOfANewProcess) {
    // Fills the state first: the match is started, the lists exist, and health and maxEnemies are
    // above zero. Without this, many of the checks below would pass even if ResetProcessState did
    // nothing.
    GameModel::ResetSession();
    GameModel::team = 0;
    GameModel::LevelIndex = 3;
    GameModel::backgroundType = game::BackgroundType::D;
    GameModel::menuCamera = rt.CreateObject("Camera");
    GameModel::SubscribePlayerHit(
        game::PlainEvent::Function(+[] { FAIL() << "listener survived the reset"; }));
    GameModel::ResetProcessState();
    EXPECT_EQ(GameModel::team, 1);
    EXPECT_EQ(GameModel::LevelIndex, 10);
    EXPECT_EQ(GameModel::LevelIndexMax, 15);
    EXPECT_EQ(GameModel::backgroundType, game::BackgroundType::A);
    // A new process starts with health 0, not the 1 that ResetSession gives, so a match must not
    // begin before a session reset.
    EXPECT_EQ(GameModel::health, 0.0f);
    EXPECT_EQ(GameModel::maxEnemies, 0);
    EXPECT_FALSE(GameModel::teamMatchStarted);
    EXPECT_FALSE(GameModel::enemies.has_value());
    EXPECT_FALSE(GameModel::inflectionPoints.has_value());
    EXPECT_FALSE(GameModel::teamAlive.has_value());
    EXPECT_FALSE(GameModel::menuCamera);
    EXPECT_EQ(GameModel::version, "v1.06 ");
    // Raised last, as the actual check of the subscription above: with the listener removed
    // nothing happens, while a surviving one would run its FAIL.
    GameModel::RaisePlayerHit();
}

}  // namespace
