// The object spawner: which template each operation asks for (enumeration members by name, other values by
// number), the rotation a copy comes out with, a missing template (one error line, a null result, nothing
// created), and the level geometry scene being added rather than loaded.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/ObjectSpawner.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace engine;
using game::AmmoType;
using game::FoodType;
using game::ObjectSpawner;
using game::WeaponType;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

// Every fixed path an operation without a rotation argument asks for.
struct Unrotated {
    const char* path;
    std::function<GameObject*(Vector3)> spawn;
};
// Each lambda fixes the operation's other arguments, so the tests can call them all with a
// position alone. The enemy number picks the template: none gives the plain one, 1 the blue and 2
// the red. The list is built once, on first use.
const std::vector<Unrotated>& UnrotatedOperations() {
    static const std::vector<Unrotated> ops = {
        {"Game/Enemy", [](Vector3 p) { return ObjectSpawner::SpawnEnemy(p); }},
        {"Game/EnemyBlue", [](Vector3 p) { return ObjectSpawner::SpawnEnemy(p, 1); }},
        {"Game/EnemyRed", [](Vector3 p) { return ObjectSpawner::SpawnEnemy(p, 2); }},
        {"Game/LavaBall", [](Vector3 p) { return ObjectSpawner::SpawnLavaBall(p); }},
        {"Game/ExplosionLavaBall", [](Vector3 p) { return ObjectSpawner::SpawnLavaBallExplosion(p); }},
        {"Game/WeaponPickups/PickupAk47",
         [](Vector3 p) { return ObjectSpawner::SpawnWeaponPickup(WeaponType::Ak47, p); }},
        {"Game/FoodPickups/PickupPizza",
         [](Vector3 p) { return ObjectSpawner::SpawnFoodPickup(FoodType::Pizza, p); }},
        {"Game/AmmoPickups/PickupAmmoB",
         [](Vector3 p) { return ObjectSpawner::SpawnAmmoPickup(AmmoType::AmmoB, p); }},
        {"Game/WeaponPickups/SpawnPickup",
         [](Vector3 p) { return ObjectSpawner::SpawnPickupAppearEffect(p); }},
        {"Game/Pickup", [](Vector3 p) { return ObjectSpawner::SpawnPickupEffect(p); }},
        {"Sounds/Pistol", [](Vector3 p) { return ObjectSpawner::Spawn("Sounds/Pistol", p); }},
    };
    return ops;
}

struct Rotated {
    const char* path;
    std::function<GameObject*(Vector3, const Quaternion&)> spawn;
};
// Operations that take exactly a position and a rotation go in directly; the general Spawn needs a
// lambda to fix its path.
const std::vector<Rotated>& RotatedOperations() {
    static const std::vector<Rotated> ops = {
        {"Game/Ragdoll", ObjectSpawner::SpawnRagdoll},
        {"Game/RagdollZombie", ObjectSpawner::SpawnZombieRagdoll},
        {"Game/SpiderRagdoll", ObjectSpawner::SpawnSpiderRagdoll},
        {"Game/BloodImpact", ObjectSpawner::SpawnBloodImpact},
        {"Game/ZombieBloodImpact", ObjectSpawner::SpawnZombieBloodImpact},
        {"Game/BulletImpact", ObjectSpawner::SpawnBulletImpact},
        {"Game/ObstaclesGeneratorC",
         [](Vector3 p, const Quaternion& q) {
             return ObjectSpawner::Spawn("Game/ObstaclesGeneratorC", p, q);
         }},
    };
    return ops;
}

// Compared by angle with a small tolerance, because a rotation made from Euler angles need not
// match to the last bit.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return Angle(a, b) < 0.01f;
}

// ObjectSpawner's calls are static and take no runtime, so the services are installed from rt
// before a test spawns anything. The database starts without templates; each test adds the ones it
// wants found, and whatever it does not add serves as the missing case.
class ObjectSpawnerTest : public ::testing::Test {
  protected:
    ObjectSpawnerTest() { InstallEngineServices(rt); }

    // A template at `path` whose root is named after the path's last part and is stored turned and moved,
    // so that a copy that keeps the stored pose shows.
    void AddTurnedTemplate(const std::string& path) {
        // Takes what follows the last slash: "Game/WeaponPickups/PickupAk47" gives "PickupAk47".
        // Without a slash, rfind returns npos, adding 1 wraps to 0 and the whole path is the name.
        const std::string name = path.substr(path.rfind('/') + 1);
        std::vector<ContentError> errors;
        // A failed ASSERT leaves only this helper, not the test that called it; the test then
        // stops at its own null check on the copy.
        ASSERT_TRUE(db.AddTemplateText(
            path, R"({ "name": ")" + name + R"(", "position": [7, 7, 7], "rotation": [10, 70, 30] })",
            errors));
        ASSERT_TRUE(errors.empty());
    }

    // Declared before the runtime, which is given its address, so that it is also destroyed after
    // it.
    ContentDatabase db{std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none", Types()};
    Runtime rt{Types(), &db};
};

// ---- paths ----

TEST_F(ObjectSpawnerTest, AMissingTemplateWritesOneLineNamingItsPathAndCreatesNothing) {
    struct Case {
        const char* path;
        std::function<GameObject*()> spawn;
    };
    const Vector3 at{1, 2, 3};
    // An enumeration member goes into the path by name, even None, and a value outside the
    // enumeration by its number: 42 gives "Pickup42" and -1 gives "Pickup-1". For enemies, 1 asks
    // for the blue template, while 0, 2 and -7 all ask for the red one; only the call without a
    // number asks for the plain one.
    const std::vector<Case> cases = {
        {"Game/WeaponPickups/PickupNone",
         [&] { return ObjectSpawner::SpawnWeaponPickup(WeaponType::None, at); }},
        {"Game/WeaponPickups/PickupAk47",
         [&] { return ObjectSpawner::SpawnWeaponPickup(WeaponType::Ak47, at); }},
        {"Game/WeaponPickups/Pickup42",
         [&] { return ObjectSpawner::SpawnWeaponPickup(static_cast<WeaponType>(42), at); }},
        {"Game/FoodPickups/PickupBurger",
         [&] { return ObjectSpawner::SpawnFoodPickup(FoodType::Burger, at); }},
        {"Game/FoodPickups/Pickup-1",
         [&] { return ObjectSpawner::SpawnFoodPickup(static_cast<FoodType>(-1), at); }},
        {"Game/AmmoPickups/PickupAmmoB", [&] { return ObjectSpawner::SpawnAmmoPickup(AmmoType::AmmoB, at); }},
        {"Game/AmmoPickups/Pickup3",
         [&] { return ObjectSpawner::SpawnAmmoPickup(static_cast<AmmoType>(3), at); }},
        {"Game/EnemyRed", [&] { return ObjectSpawner::SpawnEnemy(at, 0); }},
        {"Game/EnemyRed", [&] { return ObjectSpawner::SpawnEnemy(at, 2); }},
        {"Game/EnemyRed", [&] { return ObjectSpawner::SpawnEnemy(at, -7); }},
        {"Game/EnemyBlue", [&] { return ObjectSpawner::SpawnEnemy(at, 1); }},
        {"Game/Enemy", [&] { return ObjectSpawner::SpawnEnemy(at); }},
        {"Game/SpiderRagdoll", [&] { return ObjectSpawner::SpawnSpiderRagdoll(at, {}); }},
        {"Game/LootPickups/PickupCoin4",
         [&] { return ObjectSpawner::Spawn("Game/LootPickups/PickupCoin4", at); }},
        {"Game/Grenade",
         [&] { return ObjectSpawner::Spawn("Game/Grenade", at, Quaternion::Euler(0, 90, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Counted anew for each case, so a half-made object left by one failed spawn is reported
        // under that case's path.
        const size_t before = rt.ObjectCount();
        // A new capture for each case keeps the earlier cases' lines out of the count.
        LogCapture log;
        EXPECT_EQ(c.spawn(), nullptr);
        // This has to be an ASSERT: the next check reads the first line, which would be out of
        // range in an empty log.
        ASSERT_EQ(log.Lines().size(), 1u);
        // The quotes are part of the search. Without them "Game/Enemy" would also be found in a
        // line that names "Game/EnemyRed".
        EXPECT_NE(log.Lines()[0].find("\"" + std::string(c.path) + "\""), std::string::npos)
            << log.Lines()[0];
        EXPECT_EQ(rt.ObjectCount(), before);
    }
}

TEST_F(ObjectSpawnerTest, EveryOperationCopiesItsTemplateAtThePosition) {
    // Both lists are registered before the capture begins, so the log covers the spawning alone.
    for (const auto& op : UnrotatedOperations()) AddTurnedTemplate(op.path);
    for (const auto& op : RotatedOperations()) AddTurnedTemplate(op.path);

    LogCapture log;
    for (const auto& op : UnrotatedOperations()) {
        SCOPED_TRACE(op.path);
        GameObject* o = op.spawn({1, 2, 3});
        ASSERT_NE(o, nullptr);
        const std::string path = op.path;
        // A copy is named after its template's root with " (Clone)" added, which also shows that
        // the right template was used.
        EXPECT_EQ(o->Name(), path.substr(path.rfind('/') + 1) + " (Clone)");
        // The template is stored at (7, 7, 7), so this fails if the stored position is kept or
        // added to the one asked for.
        EXPECT_EQ(o->GetTransform().Position(), (Vector3{1, 2, 3}));
        // Stored turned, it still comes out unrotated.
        EXPECT_TRUE(SameRotation(o->GetTransform().Rotation(), Quaternion::Identity()));
    }
    // Unlike both the stored rotation and no rotation at all, so neither can pass for the one
    // asked for.
    const Quaternion turn = Quaternion::Euler(0, -45, 20);
    for (const auto& op : RotatedOperations()) {
        SCOPED_TRACE(op.path);
        GameObject* o = op.spawn({-4, 0, 9}, turn);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetTransform().Position(), (Vector3{-4, 0, 9}));
        EXPECT_TRUE(SameRotation(o->GetTransform().Rotation(), turn));
    }
    // Covers both loops: a spawn that finds its template writes nothing.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObjectSpawnerTest, EachCallMakesAFreshObject) {
    AddTurnedTemplate("Game/BulletImpact");
    GameObject* a = ObjectSpawner::SpawnBulletImpact({}, {});
    GameObject* b = ObjectSpawner::SpawnBulletImpact({}, {});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both objects are alive at this point, so equal pointers would mean that the second call
    // handed back the first object.
    EXPECT_NE(a, b);
}

// ---- level geometry ----

class LevelGeometryTest : public ObjectSpawnerTest {
  protected:
    // Runs after the fixture's constructor, when the services are in place. GameLevels becomes the
    // running scene and the two level scenes are only registered, so their geometry appears only
    // if a test adds it. A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override {
        std::vector<ContentError> errors;
        ASSERT_TRUE(
            db.AddSceneText("GameLevels", R"({ "objects": [ { "name": "GameController" } ] })", errors));
        ASSERT_TRUE(db.AddSceneText("Level10", R"({ "objects": [ { "name": "Geometry10" } ] })", errors));
        ASSERT_TRUE(db.AddSceneText("Level3", R"({ "objects": [ { "name": "Geometry3" } ] })", errors));
        ASSERT_TRUE(rt.LoadSceneNow("GameLevels"));
    }
    void TearDown() override { game::GameModel::LevelIndex = savedLevelIndex; }

    // LevelIndex is static and outlives the test. This initialiser runs while the fixture is
    // built, before a test body changes the index, and TearDown puts the value back.
    const int savedLevelIndex = game::GameModel::LevelIndex;

    // Looks at root objects only, which is enough since the test scenes hold nothing deeper. Each
    // comparison adds 0 or 1.
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (GameObject* o : rt.RootObjects()) n += o->Name() == name;
        return n;
    }
};

TEST_F(LevelGeometryTest, AddsTheLevelSceneOfTheCurrentIndexAtTheEndOfTheFrame) {
    game::GameModel::LevelIndex = 10;
    ObjectSpawner::LoadLevelGeometry();
    game::GameModel::LevelIndex = 3;  // the index at the moment of the call counts
    // Nothing has been added yet: the call only asks for the scene, and the next frame brings it
    // in.
    EXPECT_EQ(Count("Geometry10"), 0u);
    rt.Step();
    EXPECT_EQ(Count("Geometry10"), 1u);
    EXPECT_EQ(Count("Geometry3"), 0u);
    // A load that replaced the scene would have removed the controller and changed the current
    // scene's name; an added scene does neither.
    EXPECT_EQ(Count("GameController"), 1u);
    EXPECT_EQ(rt.CurrentSceneName(), "GameLevels");
}

TEST_F(LevelGeometryTest, CalledTwiceItAddsTheSceneTwice) {
    game::GameModel::LevelIndex = 3;
    ObjectSpawner::LoadLevelGeometry();
    ObjectSpawner::LoadLevelGeometry();
    rt.Step();
    // Requests for the same scene are not merged, so a caller that wants one copy of the geometry
    // has to call once.
    EXPECT_EQ(Count("Geometry3"), 2u);
    EXPECT_EQ(Count("GameController"), 1u);
}

TEST_F(LevelGeometryTest, AnUnknownLevelLeavesTheRunningSceneAsItIs) {
    game::GameModel::LevelIndex = 99;
    // Opened before the call and kept through the frame, so the line is caught whether it is
    // written by the request or by the load.
    LogCapture log;
    ObjectSpawner::LoadLevelGeometry();
    rt.Step();
    EXPECT_TRUE(log.Contains("\"Level99\""));
    EXPECT_EQ(Count("GameController"), 1u);
    EXPECT_EQ(rt.CurrentSceneName(), "GameLevels");
}

}  // namespace
