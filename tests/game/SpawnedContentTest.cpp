// The shipped templates behind the spawner's paths: each builds without an error, effects and shot sounds
// remove themselves, sounds play as they appear, and ragdolls and coins stay until code removes them.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/ObjectSpawner.h"
#include "core/CommonScripts.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Physics.h"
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

}  // namespace
