// Grenades as the player meets them, on a flat floor with the shipped templates: the fuse burns 1.5 s of
// play wherever the grenade rolls, the blast appears where it lies, and the blast hurts a gun stickman
// once for each collider of the stickman's own object that it reaches, and nothing else.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <cmath>
#include <string>
#include <vector>

#include "combat/DuzoriraController.h"
#include "combat/EnemyDuzorira.h"
#include "combat/Grenade.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "core/Sides.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

// A gun stickman that notes every hit it takes, with its by-player flag.
class HitCountingStickman : public EnemyDuzorira {
  public:
    static inline std::vector<bool> hits;

  protected:
    void OnGetDamage(bool byPlayer) override {
        hits.push_back(byPlayer);
        EnemyDuzorira::OnGetDamage(byPlayer);
    }
};

const engine::Registry& Types() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        RegisterGameTypes(r);
        game_test::RegisterCombatTestTypes(r);
        r.Register<HitCountingStickman, EnemyDuzorira>("GrenadeTestStickman");
        return r;
    }();
    return reg;
}

constexpr const char* kExplosion = "Explosion3 (Clone)";

// A 200 x 200 floor whose top is at y = 0, on the blue side, with a fresh game model.
class Floor {
  public:
    explicit Floor(float frameTime = 1.0f / 72.0f)
        : rt(Types(), &game_test::ShippedContent(Types()), game_test::FramesOf(frameTime)) {
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
        GameModel::ResetSession();
        GameModel::team = kTeamBlue;
        HitCountingStickman::hits.clear();
        engine::InstallEngineServices(rt);
        GameObject* floor = rt.CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        auto* box = floor->AddComponent<engine::BoxCollider>();
        box->_size = {200, 1, 200};
        box->_navigationFloor = true;
    }
    ~Floor() {
        GameModel::ResetProcessState();
        WeaponData::ResetProcessState();
    }

    GameObject* Spawn(const std::string& path, Vector3 at) {
        return rt.Instantiate(rt.LoadTemplate(path), at, engine::Quaternion::Identity());
    }

    // A blast made in place of the template's, with its own by-player flag.
    void Blast(Vector3 at, bool byPlayer) {
        GameObject* o = rt.CreateObject("Blast");
        o->GetTransform().SetPosition(at);
        auto* volume = o->AddComponent<engine::SphereCollider>();
        volume->_isTrigger = true;
        volume->_radius = 5;
        o->AddComponent<GrenadeExplosion>()->ByPlayer = byPlayer;
    }

    void Seconds(float seconds) {
        int frames = static_cast<int>(std::lround(seconds / rt.Options().frameTime));
        for (int i = 0; i < frames; ++i) rt.Step();
    }

    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (GameObject* o : rt.RootObjects()) n += o->Name() == name;
        return n;
    }

    engine::Runtime rt;
};

TEST(GrenadeTest, TheFuseBurnsOneAndAHalfSecondsOfPlayAndTheBlastAppearsWhereTheGrenadeLies) {
    struct Case {
        const char* name;
        float frameTime;
        int pausedFrames;  // at time scale 0, half a second in
    };
    const Case cases[] = {
        {"72 frames a second", 1.0f / 72.0f, 0},
        {"20 frames a second", 0.05f, 0},
        {"paused for a while on the way", 1.0f / 60.0f, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Floor f(c.frameTime);
        const Vector3 start{0, 0.1f, 0};
        GameObject* grenade = f.Spawn("Game/Grenade", start);
        ASSERT_NE(grenade, nullptr);
        grenade->GetComponent<engine::Rigidbody>()->SetVelocity({3, 0, 0});
        engine::ObjectRef kept = grenade;

        float played = 0;  // scaled seconds since the grenade was created
        int frames = 0;
        Vector3 lastSeen = start;
        while (kept && played < 3) {
            lastSeen = kept->GetTransform().Position();
            if (frames == static_cast<int>(0.5f / c.frameTime)) {
                f.rt.SetTimeScale(0);
                for (int i = 0; i < c.pausedFrames; ++i) f.rt.Step();
                EXPECT_EQ(f.Count(kExplosion), 0u);
                f.rt.SetTimeScale(1);
            }
            f.rt.Step();
            if (frames++ > 0) played += c.frameTime;  // the fuse starts in the grenade's first frame
        }
        ASSERT_FALSE(kept) << "still there after 3 s";
        EXPECT_NEAR(played, Grenade::kFuse, c.frameTime + 1e-4f);
        ASSERT_EQ(f.Count(kExplosion), 1u);
        const Vector3 at = f.rt.Find(kExplosion)->GetTransform().Position();
        EXPECT_GT(at.x, start.x + 2) << "it rolled on before it burst";
        EXPECT_LT(engine::Distance(at, lastSeen), 3 * c.frameTime + 0.01f);

        // One blast only, and it clears itself away.
        f.Seconds(2);
        EXPECT_EQ(f.Count(kExplosion), 0u);
    }
}

TEST(GrenadeTest, TheBlastHurtsAGunStickmanOnceForEachColliderOfItsOwnObject) {
    struct Case {
        const char* name;
        int ownColliders;
        int childColliders;
        bool byPlayer;
        size_t hits;
    };
    const Case cases[] = {
        {"one collider of its own", 1, 0, true, 1},    {"two colliders of its own", 2, 0, true, 2},
        {"a collider on a child only", 0, 1, true, 0}, {"one of its own and one on a child", 1, 1, true, 1},
        {"another's blast", 1, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Floor f;
        GameObject* stickman = f.rt.CreateObject("Stickman");
        stickman->GetTransform().SetPosition({2, 0, 0});
        for (int i = 0; i < c.ownColliders; ++i) {
            auto* box = stickman->AddComponent<engine::BoxCollider>();
            box->_size = {0.5f, 1.8f, 0.5f};
            box->_center = {0, 0.9f + 0.1f * static_cast<float>(i), 0};
        }
        for (int i = 0; i < c.childColliders; ++i)
            f.rt.CreateObject("Part", stickman)->AddComponent<engine::SphereCollider>()->_radius = 0.3f;
        stickman->AddComponent<HitCountingStickman>()->Team = kTeamRed;
        f.rt.Step();

        f.Blast({0, 0, 0}, c.byPlayer);
        f.Seconds(0.5f);
        EXPECT_EQ(HitCountingStickman::hits, std::vector<bool>(c.hits, c.byPlayer));
        // 100 damage against a stickman's health of 1: the first hit kills it.
        EXPECT_EQ(f.rt.Find("Stickman") == nullptr, c.hits > 0);
    }
}

TEST(GrenadeTest, AThrownGrenadeKillsTheGunStickmenAroundItAndSparesEveryOtherKind) {
    Floor f;
    engine::LogCapture log;
    engine::ObjectRef red = f.Spawn("Game/EnemyRed", {2, 0, 0});
    engine::ObjectRef blue = f.Spawn("Game/EnemyBlue", {-2, 0, 1});
    engine::ObjectRef farRed = f.Spawn("Game/EnemyRed", {15, 0, 0});
    engine::ObjectRef zombie = f.Spawn("Game/Zombie", {0, 0, -1});
    ASSERT_TRUE(red && blue && farRed && zombie);
    f.Seconds(0.1f);  // all set up
    const int blueScore = GameModel::blueScore;
    ASSERT_TRUE(f.Spawn("Game/Grenade", {0, 0.1f, 0}));

    f.Seconds(1.45f);
    EXPECT_TRUE(red && blue) << "nothing before the fuse has burnt";
    f.Seconds(0.2f);
    EXPECT_FALSE(red);
    EXPECT_FALSE(blue);
    EXPECT_EQ(f.Count("Ragdoll (Clone)"), 2u);
    EXPECT_TRUE(farRed) << "out of the blast";
    EXPECT_TRUE(zombie);
    EXPECT_EQ(f.Count("RagdollZombie (Clone)"), 0u);
    // The player's grenade: the soldier of the other army is the player's kill, the own one pays nothing.
    EXPECT_EQ(GameModel::stickmenKills, 1);
    EXPECT_EQ(GameModel::blueScore, blueScore + 1);
    EXPECT_EQ(log.Count("Killed Enemy Duzorira"), 1u);
}

TEST(GrenadeTest, TheSoldiersThrowBurstsAFewStridesAheadOfHim) {
    Floor f;
    ASSERT_TRUE(f.rt.LoadSceneNow("TestRange"));
    f.rt.Step();
    DuzoriraController* player = GameModel::player.Get();
    ASSERT_NE(player, nullptr);
    const Vector3 from = player->GetTransform().Position();
    GameModel::grenades = 1;
    player->OnGrenade();
    for (int i = 0; i < 200 && f.Count(kExplosion) == 0; ++i) f.rt.Step();
    ASSERT_EQ(f.Count(kExplosion), 1u);
    // The range's player faces +z: the blast is well ahead of him, out where the enemies stand.
    const Vector3 at = f.rt.Find(kExplosion)->GetTransform().Position();
    EXPECT_GT(at.z - from.z, 10);
    EXPECT_LT(at.z - from.z, 30);
    EXPECT_LT(std::fabs(at.x - from.x), 6);
}

}  // namespace
