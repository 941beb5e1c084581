// The shipped templates behind the spawner's paths: each builds without an error, effects and shot sounds
// remove themselves, sounds play as they appear, ragdolls and coins stay until code removes them, and the
// shipped player's aim finds a gun stickman as its hit zone, not its solid body, has it.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/DuzoriraController.h"
#include "combat/EnemyDuzorira.h"
#include "combat/ObjectSpawner.h"
#include "combat/WeaponData.h"
#include "core/CommonScripts.h"
#include "core/GameModel.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace engine;
using game::ObjectSpawner;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

RuntimeOptions QuarterSecondFrames() {
    RuntimeOptions o;
    o.frameTime = 0.25f;
    o.maxFrameTime = 1.0f;
    return o;
}

class SpawnedContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        InstallEngineServices(rt);
    }

    // Seconds until the object is gone, or -1 when it outlives `limit`.
    float Lifetime(const ObjectRef& object, float limit) {
        for (float t = 0.25f; t <= limit; t += 0.25f) {
            rt.Step();
            if (!object) return t;
        }
        return -1;
    }

    ContentDatabase db{TARNVALE_CONTENT, Types()};
    Runtime rt{Types(), &db, QuarterSecondFrames()};
};

TEST_F(SpawnedContentTest, EffectsAndShotSoundsRemoveThemselves) {
    struct Case {
        const char* path;
        float lifetime;
    };
    const std::vector<Case> cases = {
        {"Game/BloodImpact", 1.25f}, {"Game/ZombieBloodImpact", 1.25f}, {"Game/BulletImpact", 0.75f},
        {"Game/Pickup", 1.25f},      {"Sounds/Pistol", 0.5f},           {"Sounds/Shotgun", 1.0f},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* o = ObjectSpawner::Spawn(c.path, {1, 0, 1});
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(Lifetime(o, 5), c.lifetime);
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

TEST_F(SpawnedContentTest, ShotSoundsPlayTheirWeaponsSoundAsTheyAppear) {
    auto* audio = rt.GetService<AudioService>();
    ASSERT_NE(audio, nullptr);
    ObjectSpawner::Spawn("Sounds/Pistol", {});
    ObjectSpawner::Spawn("Sounds/Shotgun", {});
    EXPECT_EQ(audio->PlayCount("Pistol"), 1u);
    EXPECT_EQ(audio->PlayCount("Shotgun"), 1u);
}

TEST_F(SpawnedContentTest, RagdollsAndCoinsStayUntilCodeRemovesThem) {
    std::vector<ObjectRef> kept = {ObjectSpawner::SpawnRagdoll({0, 0, 0}, {}),
                                   ObjectSpawner::SpawnZombieRagdoll({3, 0, 0}, {})};
    for (int i = 0; i < 9; ++i) {
        GameObject* coin = ObjectSpawner::Spawn("Game/LootPickups/PickupCoin" + std::to_string(i), {0, 0, 5});
        ASSERT_NE(coin, nullptr) << i;
        auto* trigger = coin->GetComponent<Collider>();
        ASSERT_NE(trigger, nullptr) << i;
        EXPECT_TRUE(trigger->_isTrigger) << i;
        kept.push_back(coin);
    }
    for (auto& k : kept) ASSERT_TRUE(k);
    rt.Run(80);  // 20 s
    for (auto& k : kept) EXPECT_TRUE(k) << "removed on its own";

    // What the melee and zombie deaths do to their ragdolls.
    GameObject* ragdoll = kept[0].Get();
    ragdoll->AddComponent<game::DestroyAfterTime>()->TimerMax = 15;
    EXPECT_EQ(Lifetime(ragdoll, 20), 15.25f);
}

// The shooting range with its target ahead taken away: the shipped soldier player, and one red gun
// stickman set down across its line of fire at some distance to the side of it.
class StickmanInTheRangeTest : public SpawnedContentTest {
  protected:
    void SetUp() override {
        game::GameModel::ResetProcessState();
        game::WeaponData::ResetProcessState();
        SpawnedContentTest::SetUp();
    }
    void TearDown() override {
        Random::ClearScript();
        game::GameModel::ResetProcessState();
        game::WeaponData::ResetProcessState();
    }
};

// The stickman's solid body is wider than a friend's hit zone and sits inside an enemy's. The aim must
// see neither more nor less of the stickman than its hit zone: a friend stays as hard to hit as its narrow
// zone makes it, and nothing in front of the zone hides it.
TEST_F(StickmanInTheRangeTest, TheAimFindsAStickmanByItsHitZoneAloneWhateverItsBody) {
    struct Case {
        const char* name;
        bool friendly;
        float aside;  // from the gun's line; 0.15 is inside the body and an enemy's zone, off a friend's
        bool hit;
    };
    const Case cases[] = {
        {"an enemy on the line", false, 0, true},
        {"an enemy beside the line, within its zone", false, 0.15f, true},
        {"a friend on the line", true, 0, true},
        {"a friend beside the line, off its narrow zone", true, 0.15f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rt.LoadSceneNow("TestRange"));
        rt.Step();
        rt.Destroy(rt.Find("TargetAhead"));
        game::DuzoriraController* player = game::GameModel::player.Get();
        ASSERT_NE(player, nullptr);
        player->AddStartWeapon(game::WeaponType::M16);
        const Vector3 gun = player->_gunForward->GetTransform().Position();

        // The first draw makes a small stickman, 1.04 units to the scale: the fan's rays cross it 0.35 and
        // 1.35 above its feet, through both its body and its zone, and the next ray passes over its head.
        // Each later draw of the set-up reads 0.7: above one half, the stickman can be won over.
        std::vector<float> draws(8, 0.7f);
        draws[0] = 0.1f;
        Random::Script(draws.data(), static_cast<int>(draws.size()));
        GameObject* o = ObjectSpawner::SpawnEnemy({gun.x + c.aside, 4, gun.z + 8}, 2);
        ASSERT_NE(o, nullptr);
        auto* stickman = o->GetComponent<game::EnemyDuzorira>();
        rt.Run(2);  // set up
        Random::ClearScript();
        ASSERT_FLOAT_EQ(o->GetTransform().LocalScale().y, 1.04f);
        if (c.friendly) game::GameModel::RaiseFriendlySpeech();
        ASSERT_EQ(stickman->IsFriendlyToPlayer(), c.friendly);
        ASSERT_EQ(rt.Find("BloodImpact (Clone)"), nullptr);

        rt.GetInput().SetKey(Key::Z, true);
        rt.Step();  // one hit tick
        rt.GetInput().SetKey(Key::Z, false);
        EXPECT_EQ(rt.Find("BloodImpact (Clone)") != nullptr, c.hit);
        // Shot by the player, a friend turns on the player again.
        if (c.friendly) EXPECT_EQ(stickman->IsFriendlyToPlayer(), !c.hit);
    }
}

}  // namespace
