// The zombie stickman as the player meets it, built from the shipped template on a small navigation floor:
// it chases, bites within reach (health lost through the player-damage rule), dies below zero health
// into a ragdoll that clears itself away, pays the player's kills (the analytics line, the counters, the
// kill toast, experience, the coin), leaves quietly when far from the player, and never dies twice.
// Its companions: the idle groans and the zombie tip panel.
#include <gtest/gtest.h>

#include "CreatureYard.h"
#include "GameTestTypes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "combat/EnemyDuzoriraZombie.h"
#include "combat/ZombieIdleSounds.h"
#include "core/CommonScripts.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/Notifications.h"
#include "ui/ZombieTip.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_test::MakeSoldierPlayer;
using game_test::MakeZombiePlayer;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

engine::ContentDatabase& Content() {
    return game_test::ShippedContent();
}

// The kill test compares this with whole log lines through std::count, so a changed space or
// version text would read there as no kill logged.
constexpr const char* kKillLine = "Log event = v1.06  ( Hard ) Killed Enemy Zombie Duzorira";
constexpr float kFrame = 1.0f / 72.0f;

// These are globals because the subscribed handlers are plain functions with no object behind
// them. Each new Arena sets them back to zero.
int playerHits = 0;
int enemiesKilled = 0;
int zombiesKilled = 0;
void CountPlayerHit() {
    ++playerHits;
}
void CountEnemyKilled() {
    ++enemiesKilled;
}
void CountZombieKilled() {
    ++zombiesKilled;
}

// Every draw of the engine's stream returns `value` (for far longer than any test runs).
void DrawsAlways(float value) {
    std::vector<float> values(20000, value);
    engine::Random::Script(values.data(), static_cast<int>(values.size()));
}
// The values are consumed in the order the code under test draws, so a list also pins that order:
// one extra or missing draw in the game code shifts every later value to the wrong decision.
void Draws(const std::vector<float>& values) {
    engine::Random::Script(values.data(), static_cast<int>(values.size()));
}

// One small arena: a 160 x 160 navigation floor whose top is at y = 0, and a fresh game model.
class Arena {
  public:
    // GameModel is static and outlives a runtime, so it is reset before anything subscribes or
    // spawns. Tests that loop over cases build a new Arena per case for that reason. Health starts
    // at 1, which lets a test read a loss as 1 - health.
    explicit Arena(float frameTime = kFrame) : rt(Types(), &Content(), game_test::FramesOf(frameTime)) {
        GameModel::ResetProcessState();
        GameModel::health = 1;
        playerHits = enemiesKilled = zombiesKilled = 0;
        GameModel::SubscribePlayerHit(PlainEvent::Function(&CountPlayerHit));
        GameModel::SubscribeEnemyKilled(PlainEvent::Function(&CountEnemyKilled));
        GameModel::SubscribeZombieKilled(PlainEvent::Function(&CountZombieKilled));
        engine::InstallEngineServices(rt);
        GameObject* floor = rt.CreateObject("Floor");
        // The box is 1 high and centred on the object, so a centre at -0.5 puts its top at -0.5 +
        // 0.5 = 0. In x and z it reaches from -80 to 80.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        auto* box = floor->AddComponent<engine::BoxCollider>();
        box->_size = {160, 1, 160};
        box->_navigationFloor = true;
    }

    // The returned Ref doubles as the test for life: it turns false once the zombie's object has
    // been destroyed, so tests check it after a step instead of keeping a raw pointer. It is null
    // when the template gives no object.
    engine::Ref<EnemyDuzoriraZombie> SpawnZombie(Vector3 at) {
        GameObject* o = rt.Instantiate(rt.LoadTemplate("Game/Zombie"), at, engine::Quaternion::Identity());
        return o ? o->GetComponent<EnemyDuzoriraZombie>() : nullptr;
    }

    // Built by hand instead of from a template: the script sits on the root, while the window it
    // switches and the text it writes are on a child. Both fields must be set before a kill
    // reaches the toast.
    NotificationKillUI* MakeKillToast() {
        GameObject* root = rt.CreateObject("KillToast");
        GameObject* window = rt.CreateObject("Window", root);
        auto* toast = root->AddComponent<NotificationKillUI>();
        toast->_window = window;
        toast->_text = window->AddComponent<engine::Text>();
        return toast;
    }

    // Runs whole frames only, rounded to the nearest: 0.5 s at 1/72 is 36 steps and 0.1 s is 7
    // (from 7.2). Rounding also keeps a float quotient just under a whole number from losing a
    // frame.
    void Seconds(float seconds) {
        int frames = static_cast<int>(std::lround(seconds / rt.Options().frameTime));
        for (int i = 0; i < frames; ++i) rt.Step();
    }

    // Root objects whose name starts with `prefix`.
    std::vector<GameObject*> Named(const std::string& prefix) const {
        // Looks at root objects only, so a match parented under something else is not counted. The
        // prefix match is needed because spawned copies carry a " (Clone)" suffix, and coins an
        // index too.
        std::vector<GameObject*> out;
        for (GameObject* o : rt.RootObjects())
            if (o->Name().rfind(prefix, 0) == 0) out.push_back(o);
        return out;
    }

    // Reads the stored setting, not a GameModel counter, with 0 for a key never written. Tests
    // compare the two because a quiet removal raises one and not the other.
    int ZombiesKilledStored() { return rt.Settings().GetInt("ZOMBIES_KILLED", 0); }
    engine::AudioService& Audio() { return *rt.GetService<engine::AudioService>(); }

    engine::Runtime rt;
};

Vector3 PositionOf(const engine::Component* c) {
    return c->GetTransform().Position();
}
float Apart(const engine::Component* a, const engine::Component* b) {
    return engine::Distance(PositionOf(a), PositionOf(b));
}

class ZombieStickmanTest : public ::testing::Test {
  protected:
    // A fixed seed makes the draws repeatable wherever no script is installed.
    void SetUp() override { engine::Random::Seed(11); }
    void TearDown() override {
        // Many tests end with a script still installed and handlers still subscribed, so both are
        // cleared here to keep them out of the next test.
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
    }
};

}  // namespace

// ---- the shipped template ----

TEST_F(ZombieStickmanTest, TemplateBuildsCleanlyStandsOnTheMeshAndIsFoundByThePlayersAim) {
    Arena a;
    engine::LogCapture log;
    DrawsAlways(0.0f);  // the smallest zombie (0.4 of the template), no wandering
    auto zombie = a.SpawnZombie({0, 0, 0});
    ASSERT_TRUE(zombie);
    MakeSoldierPlayer(a.rt, {0, 0, 12});
    a.Seconds(0.5f);
    // The streamed front() runs only when the check fails, which is when there is at least one
    // line, so it does not touch an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    GameObject& body = zombie->GetGameObject();
    EXPECT_EQ(body.Tag(), "Enemy");
    EXPECT_EQ(zombie->Team, 0);
    EXPECT_EQ(zombie->BloodType, BloodType::ZombieBlood);
    EXPECT_NEAR(body.GetTransform().LocalScale().y, 0.4f, 1e-6f);
    EXPECT_TRUE(body.GetComponent<engine::NavMeshAgent>()->IsOnNavMesh());
    GameObject* head = body.GetTransform().Find("Body/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Tag(), "EnemyHitZone");
    // A shot strikes the head's own object, so the enemy must be reachable by walking up the
    // parents from there.
    EXPECT_EQ(head->GetComponentInParent<EnemyBase>(), zombie.Get());
    EXPECT_GT(engine::Distance(zombie->RandomBloodPoint(), PositionOf(zombie.Get())), 0.5f);
    // Its voice groans from the start.
    EXPECT_GE(a.Audio().PlayCount("ZombieGroan1"), 1u);

    // The player's aim: 17 rays one unit apart, from 9 below to 7 above a gun point; even the smallest
    // zombie spans at least one of them, wherever the gun point is between two whole heights.
    for (float gunHeight : {1.0f, 1.5f, 1.99f}) {
        // The rays are one unit apart, so their pattern repeats with every whole unit of gun
        // height. Samples from 1 to just under 2 therefore stand for all heights in between.
        SCOPED_TRACE(gunHeight);
        Vector3 gun = {0, gunHeight, 12};
        // The direction is taken from the ground point under the gun, not from the gun itself, so
        // it is the same for all three heights and only the ray origins move.
        Vector3 toward = (PositionOf(zombie.Get()) - Vector3{0, 0, 12}).Normalized();
        EXPECT_EQ(game_test::FoundByTheAim(gun, toward), zombie.Get());
    }
}

// ---- chase and bite ----

TEST_F(ZombieStickmanTest, ChasesThePlayerOverTheMeshAndBitesOnlyOnceWithinReach) {
    Arena a;
    DrawsAlways(0.0f);  // speed 4, and every wander roll says no
    auto* player = MakeSoldierPlayer(a.rt, {0, 0, 30});
    auto zombie = a.SpawnZombie({0, 0, 0});
    auto* agent = zombie->GetGameObject().GetComponent<engine::NavMeshAgent>();
    auto* clips = zombie->GetGameObject().GetComponent<engine::Animation>();

    a.Seconds(0.1f);
    EXPECT_TRUE(clips->IsPlaying("ZombieRun"));
    ASSERT_TRUE(agent->Destination().has_value());
    EXPECT_LT(engine::Distance(*agent->Destination(), PositionOf(player)), 0.6f);

    a.Seconds(3.0f);
    // At speed 4 about 3.1 s of running covers some 12 units, so asking for more than 8 leaves
    // room for starting up. The gap is still far beyond biting distance, hence the untouched
    // health below.
    EXPECT_LT(Apart(zombie.Get(), player), 30.0f - 8.0f);
    EXPECT_EQ(GameModel::health, 1.0f);

    // -1 means no bite yet and also keeps the loop going. The gap is read in the very step in
    // which health drops, before either side can move on. Closing 30 units to 2 at speed 4 takes
    // about 7 s, well inside the 12 s limit.
    float apartAtFirstBite = -1;
    for (int i = 0; i < 12 * 72 && apartAtFirstBite < 0; ++i) {
        a.rt.Step();
        if (GameModel::health < 1) apartAtFirstBite = Apart(zombie.Get(), player);
    }
    ASSERT_GE(apartAtFirstBite, 0) << "no bite within 12 s";
    EXPECT_LE(apartAtFirstBite, EnemyDuzoriraZombie::kBiteReach);
    EXPECT_TRUE(clips->IsPlaying("ZombieAttackA"));
    EXPECT_EQ(playerHits, 1);
    EXPECT_FLOAT_EQ(GameModel::health, 1 - 0.008f);  // a bite of no strength still costs the rule's least
}

TEST_F(ZombieStickmanTest, ABiteReachesTwoUnitsAndIsWorthItsFramesTime) {
    struct Case {
        const char* what;
        float apart;
        float frameTime;
        // At 72 frames per second 0.72 x 10 / 72 = 0.1, and at 30 frames 0.72 x 10 / 30 = 0.24.
        // Zero marks a blow that finds nobody within reach.
        float loss;  // r x 10 x frame time of health 1, with r = 0.72
    };
    const std::vector<Case> cases = {
        {"exactly 2 units away", 2.0f, 1.0f / 72, 0.1f},
        {"a longer frame bites harder", 2.0f, 1.0f / 30, 0.24f},
        {"2.01 units away: only the sound", 2.01f, 1.0f / 72, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a(c.frameTime);
        DrawsAlways(
            0.72f);  // the second attack clip (1.1 s: one blow in the time watched), the second bite sound
        auto zombie = a.SpawnZombie({0, 0, 0});
        a.rt.Step();
        // The player is placed relative to where the zombie really stands after its first step, so
        // the gap is the case's own value even if settling on the floor shifted the zombie.
        auto* player = MakeSoldierPlayer(a.rt, PositionOf(zombie.Get()) + Vector3{0, 0, c.apart});
        a.Seconds(0.6f);

        EXPECT_NEAR(1 - GameModel::health, c.loss, 1e-5f);
        EXPECT_EQ(playerHits, c.loss > 0 ? 1 : 0);
        // The sound belongs to the attack and not to the hit, so it is expected once in every
        // case, the one out of reach included.
        EXPECT_EQ(a.Audio().PlayCount("ZombieBite2"), 1u);
        std::vector<GameObject*> blood = a.Named("BloodImpact");
        ASSERT_EQ(blood.size(), c.loss > 0 ? 1u : 0u);
        if (!blood.empty()) {
            // The blood appears at the victim's position, not at the zombie's.
            EXPECT_EQ(blood[0]->GetTransform().Position(), PositionOf(player));
        }
    }
}

TEST_F(ZombieStickmanTest, WithoutAPlayerItGoesForAHostileEnemyAndBitesItWithoutReward) {
    Arena a;
    DrawsAlways(0.72f);
    auto zombie = a.SpawnZombie({0, 0, 0});
    a.rt.Step();
    GameObject* o = a.rt.CreateObject("Soldier");
    o->GetTransform().SetPosition(PositionOf(zombie.Get()) + Vector3{0, 0, 1.5f});
    auto* soldier = o->AddComponent<game_test::TestTargetEnemy>();
    // The zombie is on team 0, so any other team makes this object a target. At 1.5 units it is
    // already within reach.
    soldier->Team = 1;
    a.Seconds(0.6f);

    ASSERT_EQ(soldier->healthSeenOnHit.size(), 1u);
    // The same strength as against a player: 0.72 x 10 / 72 = 0.1, taken here from the enemy's own
    // health of 1.
    EXPECT_NEAR(soldier->healthSeenOnHit[0], 1 - 0.1f, 1e-5f);
    // False is the by-player flag, the one that decides whether a death pays the player.
    EXPECT_EQ(soldier->Count("OnGetDamage(False)"), 1u);
    EXPECT_EQ(GameModel::health, 1.0f);
    EXPECT_EQ(playerHits, 0);
    ASSERT_EQ(a.Named("BloodImpact").size(), 1u);
}

TEST_F(ZombieStickmanTest, WandersAroundItsTargetWhileItKeepsMoving) {
    Arena a;
    // Wander rolls every 3 s; the first with a target puts the point at the far corner (+36, +36) and says
    // yes. The zombie has moved since its last check, so it heads there rather than for the player.
    DrawsAlways(1.0f);
    auto* player = MakeSoldierPlayer(a.rt, {0, 0, 30});
    auto zombie = a.SpawnZombie({0, 0, 0});
    auto* agent = zombie->GetGameObject().GetComponent<engine::NavMeshAgent>();
    // The two waits straddle the first useful roll at 3 s: 2.9 s is still before it, so the zombie
    // heads for the player, and 0.2 s more is just past it.
    a.Seconds(2.9f);
    ASSERT_TRUE(agent->Destination().has_value());
    EXPECT_LT(engine::Distance(*agent->Destination(), PositionOf(player)), 0.6f);
    a.Seconds(0.2f);
    ASSERT_TRUE(agent->Destination().has_value());
    // The wander point is (36, 0, 66), the player's position plus 36 in x and z. That lies inside
    // the floor's edge at 80, so the agent can take it as a destination.
    EXPECT_LT(engine::Distance(*agent->Destination(), PositionOf(player) + Vector3{36, 0, 36}), 0.6f);
}

// ---- death and rewards ----

TEST_F(ZombieStickmanTest, HealthComesAfterASetUpMomentAndOnlyBelowZeroKills) {
    Arena a;
    DrawsAlways(0.0f);
    MakeSoldierPlayer(a.rt, {0, 0, 50});
    auto zombie = a.SpawnZombie({0, 0, 0});
    a.rt.Step();
    // The list is an optional that may not exist yet, so both no list and an empty one count as
    // not registered.
    EXPECT_TRUE(!GameModel::enemies || GameModel::enemies->empty()) << "in the list before its set-up";
    a.rt.Step();
    ASSERT_TRUE(GameModel::enemies.has_value());
    ASSERT_EQ(GameModel::enemies->size(), 1u);

    // Draws of 0 give the smallest health, 0.25. That value is exact in binary, so the subtraction
    // gives a true 0 and tests the boundary itself. The 0.001 that follows takes health below
    // zero.
    zombie->GetDamage(0.25f, true);  // 0.25 of 0.25: exactly 0 survives
    a.rt.Step();
    ASSERT_TRUE(zombie);
    zombie->GetDamage(0.001f, true);
    a.rt.Step();
    EXPECT_FALSE(zombie);
    EXPECT_TRUE(GameModel::enemies->empty());
}

TEST_F(ZombieStickmanTest, AKillPaysThePlayerOnceAndAnyOtherDeathOnlyLeavesARagdoll) {
    struct Case {
        const char* what;
        bool byPlayer;
        // Traced for the first case: 0.2 leaves the fixed "Kill Confirmed" text aside, the second
        // 0.2 picks the text with the name, 1.0 gives 0.5 experience (half the draw), 0.51 passes
        // the coin roll, which must exceed one half, and 0.0 picks coin 0. A first draw of 0.9
        // settles the toast alone, so the second case needs no second toast value. In the third,
        // 0.999 of nine coins gives index 8.
        std::vector<float> draws;  // toast (1 or 2), experience, coin roll, coin index
        const char* toast;
        float xp;
        int coin;  // -1: none
    };
    const std::vector<Case> cases = {
        {"the zombie's own name, the first coin",
         true,
         {0.2f, 0.2f, 1.0f, 0.51f, 0.0f},
         "Killed Zombie",
         0.5f,
         0},
        {"no coin at exactly one half", true, {0.9f, 0.0f, 0.5f}, "Kill Confirmed", 0.0f, -1},
        {"the last of nine coins", true, {0.2f, 0.6f, 0.5f, 0.99f, 0.999f}, "Enemy Down", 0.25f, 8},
        {"killed by another enemy", false, {0.9f, 0.9f, 0.9f, 0.9f, 0.9f}, nullptr, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        DrawsAlways(0.0f);
        MakeSoldierPlayer(a.rt, {0, 0, 50});
        NotificationKillUI* toast = a.MakeKillToast();
        auto zombie = a.SpawnZombie({0, 0, 0});
        a.Seconds(0.5f);
        // Place and time are taken before the hit, since the zombie is gone after the next step.
        // No step runs between here and the hit, so the feed time can be compared exactly.
        const Vector3 where = PositionOf(zombie.Get());
        const float when = a.rt.TimeSinceSceneLoad();

        engine::LogCapture log;
        // The script covers only the draws made inside GetDamage. It is installed after the set-up
        // time and cleared before the next step, so movement and sounds cannot use up a reward's
        // values.
        Draws(c.draws);
        zombie->GetDamage(1, c.byPlayer);
        zombie->GetDamage(1, c.byPlayer);  // a second hit in the same frame finds it dead
        engine::Random::ClearScript();
        a.rt.Step();

        EXPECT_FALSE(zombie);
        EXPECT_TRUE(GameModel::enemies->empty());
        std::vector<GameObject*> ragdolls = a.Named("RagdollZombie");
        ASSERT_EQ(ragdolls.size(), 1u);
        auto* timer = ragdolls[0]->GetComponent<DestroyAfterTime>();
        ASSERT_NE(timer, nullptr);
        // The ragdoll has to carry its own timer, because the zombie that left it no longer exists
        // to remove it.
        EXPECT_EQ(timer->TimerMax, 15.0f);

        const int killLines = static_cast<int>(std::count(log.Lines().begin(), log.Lines().end(), kKillLine));
        EXPECT_EQ(killLines, c.byPlayer ? 1 : 0);
        EXPECT_EQ(a.ZombiesKilledStored(), c.byPlayer ? 1 : 0);
        EXPECT_EQ(GameModel::kills, c.byPlayer ? 1 : 0);
        EXPECT_EQ(enemiesKilled, c.byPlayer ? 1 : 0);
        EXPECT_EQ(zombiesKilled, c.byPlayer ? 1 : 0);
        // A death not caused by the player must leave the feed time at its reset value of 0.
        EXPECT_EQ(GameModel::lastFeedTime, c.byPlayer ? when : 0.0f);
        EXPECT_FLOAT_EQ(GameModel::GetXp(), c.xp);
        EXPECT_EQ(toast->IsUIActive(), c.byPlayer);
        if (c.toast) {
            EXPECT_EQ(toast->_text->GetText(), c.toast);
        }

        std::vector<GameObject*> coins = a.Named("PickupCoin");
        ASSERT_EQ(coins.size(), c.coin >= 0 ? 1u : 0u);
        if (c.coin >= 0) {
            EXPECT_EQ(coins[0]->Name(), "PickupCoin" + std::to_string(c.coin) + " (Clone)");
            EXPECT_EQ(coins[0]->GetTransform().Position(), where);
        }
    }
}

TEST_F(ZombieStickmanTest, TheToastCarriesTheTemplatesName) {
    Arena a;
    DrawsAlways(0.0f);
    MakeSoldierPlayer(a.rt, {0, 0, 50});
    NotificationKillUI* toast = a.MakeKillToast();
    auto zombie = a.SpawnZombie({0, 0, 0});
    zombie->_zombieNotificationName = "Zombie Boss";
    a.Seconds(0.5f);
    Draws({0.1f, 0.1f});
    zombie->GetDamage(1, true);
    // Checked without a step after the hit, so the toast must be written inside GetDamage. Both
    // draws are low, the branch that uses the name.
    EXPECT_EQ(toast->_text->GetText(), "Killed Zombie Boss");
}

TEST_F(ZombieStickmanTest, TheRagdollKeepsItsTemplatesSizeAndLiesFifteenSeconds) {
    struct Case {
        const char* what;
        const char* ragdollTemplate;  // null: the shared zombie ragdoll
        const char* copyName;
    };
    const std::vector<Case> cases = {
        {"the shared zombie ragdoll", nullptr, "RagdollZombie (Clone)"},
        {"the zombie's own ragdoll", "Game/Ragdoll", "Ragdoll (Clone)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Long frames keep a 15 s wait down to about 150 steps.
        Arena a(0.1f);
        DrawsAlways(0.0f);
        MakeSoldierPlayer(a.rt, {0, 0, 50});
        auto zombie = a.SpawnZombie({0, 0, 0});
        if (c.ragdollTemplate) zombie->_ragdollPrefab = a.rt.LoadTemplate(c.ragdollTemplate);
        a.Seconds(0.5f);
        zombie->GetDamage(1, false);
        a.rt.Step();
        engine::ObjectRef ragdoll = a.rt.Find(c.copyName);
        ASSERT_TRUE(ragdoll);
        // The zombie itself was scaled to 0.4 by the draws of 0, so a ragdoll that copied its size
        // would fail here.
        EXPECT_EQ(ragdoll->GetTransform().LocalScale(), Vector3::One());
        // With the step above this makes 14.9 s, just short of the 15 s timer. The next 0.4 s ends
        // at 15.3 s, just past it.
        a.Seconds(14.8f);
        EXPECT_TRUE(ragdoll);
        a.Seconds(0.4f);
        EXPECT_FALSE(ragdoll);
    }
}

// ---- quiet removal ----

TEST_F(ZombieStickmanTest, FarFromThePlayerItLeavesQuietlyAtItsDistanceCheck) {
    struct Case {
        const char* what;
        std::optional<Vector3> soldier;
        std::optional<Vector3> zombiePlayer;
        bool removed;
    };
    // The 150 and 250 cases bracket the removal distance. These players stand outside the floor,
    // which ends at 80, so only the distance counts and not whether a path exists.
    const std::vector<Case> cases = {
        {"a soldier 250 units away", Vector3{0, 0, 250}, std::nullopt, true},
        {"a soldier 150 units away", Vector3{0, 0, 150}, std::nullopt, false},
        {"a zombie-side player 250 units away", std::nullopt, Vector3{0, 0, 250}, true},
        {"both far: one removal, one kill", Vector3{0, 0, 250}, Vector3{250, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        DrawsAlways(0.0f);
        // Players must exist before the spawn, because the first distance check would otherwise
        // find nobody to measure against.
        if (c.soldier) MakeSoldierPlayer(a.rt, *c.soldier);
        if (c.zombiePlayer) MakeZombiePlayer(a.rt, *c.zombiePlayer);
        engine::LogCapture log;
        auto zombie = a.SpawnZombie({0, 0, 0});
        a.rt.Step();  // its first check runs right after its creation
        a.rt.Step();

        EXPECT_EQ(static_cast<bool>(zombie), !c.removed);
        // A quiet removal still counts as an enemy gone, so kills and the enemy event go up by
        // one, while the zombie event, the stored total, the log line and the drops stay
        // untouched. With both players far away the count must still be 1.
        EXPECT_EQ(GameModel::kills, c.removed ? 1 : 0);
        EXPECT_EQ(enemiesKilled, c.removed ? 1 : 0);
        EXPECT_EQ(zombiesKilled, 0);
        EXPECT_EQ(a.ZombiesKilledStored(), 0);
        EXPECT_FALSE(log.Contains("Killed Enemy Zombie Duzorira"));
        EXPECT_TRUE(a.Named("RagdollZombie").empty());
        EXPECT_TRUE(a.Named("PickupCoin").empty());
    }
}

TEST_F(ZombieStickmanTest, APlayerWhoMovesAwayLosesTheZombieAtTheNextCheck) {
    Arena a;
    DrawsAlways(0.0f);  // checks 10 s apart
    auto* player = MakeSoldierPlayer(a.rt, {0, 0, 30});
    auto zombie = a.SpawnZombie({0, 0, 0});
    a.Seconds(0.5f);
    player->GetTransform().SetPosition({0, 0, 260});
    // 0.5 + 9.4 = 9.9 s, just before the check at 10 s, so the zombie must still be there although
    // its player is already 260 away. Another 0.2 s passes the check.
    a.Seconds(9.4f);
    EXPECT_TRUE(zombie);
    a.Seconds(0.2f);
    EXPECT_FALSE(zombie);
    EXPECT_EQ(GameModel::kills, 1);
}

// ---- faults that once cost kills, rewards or health ----

TEST_F(ZombieStickmanTest, QuietRemovalIsFinal) {
    Arena a;
    DrawsAlways(0.0f);
    MakeSoldierPlayer(a.rt, {0, 0, 50});
    NotificationKillUI* toast = a.MakeKillToast();
    auto zombie = a.SpawnZombie({0, 0, 0});
    a.Seconds(0.5f);
    engine::LogCapture log;

    // Called twice in one frame, before the object is really destroyed, so the kill counters below
    // would show 2 if the second call counted.
    zombie->OnDieNoRagdoll();
    zombie->OnDieNoRagdoll();
    DrawsAlways(0.9f);  // a full reward, coin included, if a lethal hit still paid
    zombie->GetDamage(1, true);
    a.rt.Step();

    EXPECT_FALSE(zombie);
    EXPECT_EQ(GameModel::kills, 1);
    EXPECT_EQ(enemiesKilled, 1);
    EXPECT_EQ(zombiesKilled, 0);
    EXPECT_EQ(a.ZombiesKilledStored(), 0);
    EXPECT_FALSE(log.Contains("Killed Enemy Zombie Duzorira"));
    EXPECT_FALSE(toast->IsUIActive());
    EXPECT_TRUE(a.Named("RagdollZombie").empty());
    EXPECT_TRUE(a.Named("PickupCoin").empty());
    EXPECT_TRUE(GameModel::enemies->empty());
}

// A listener of the kill's own events that hits the zombie again (once) finds it dead already.
engine::Ref<EnemyDuzoriraZombie> hitAgainOnKill;
void HitAgainOnce() {
    if (EnemyDuzoriraZombie* z = hitAgainOnKill.Get()) {
        // The reference is emptied before the hit. If that hit raised the event again, the nested
        // call would find null and stop instead of recursing without end.
        hitAgainOnKill.Reset();
        z->GetDamage(1, true);
    }
}

TEST_F(ZombieStickmanTest, AHitFromInsideItsOwnDeathPaysNothingMore) {
    Arena a;
    // 0.9 passes the coin roll, so a death paid twice would also show up as a second coin.
    DrawsAlways(0.9f);
    MakeSoldierPlayer(a.rt, {0, 0, 50});
    auto zombie = a.SpawnZombie({0, 0, 0});
    a.Seconds(0.5f);
    engine::LogCapture log;
    hitAgainOnKill = zombie;
    // Subscribed after the arena is built, since building it resets the model. The second hit then
    // lands while the first GetDamage is still on the stack.
    GameModel::SubscribeZombieKilled(PlainEvent::Function(&HitAgainOnce));
    zombie->GetDamage(1, true);
    a.rt.Step();

    EXPECT_FALSE(hitAgainOnKill) << "the listener did not run";
    EXPECT_EQ(log.Count(kKillLine), 1u);
    EXPECT_EQ(a.ZombiesKilledStored(), 1);
    EXPECT_EQ(GameModel::kills, 1);
    EXPECT_EQ(a.Named("RagdollZombie").size(), 1u);
    EXPECT_EQ(a.Named("PickupCoin").size(), 1u);
}

TEST_F(ZombieStickmanTest, AStrikeInAFrameWithoutTimeCostsNothing) {
    Arena a;
    DrawsAlways(0.72f);
    auto zombie = a.SpawnZombie({0, 0, 0});
    a.rt.Step();
    MakeSoldierPlayer(a.rt, PositionOf(zombie.Get()) + Vector3{0, 0, 1.5f});
    a.rt.Step();
    a.rt.SetTimeScale(0);
    a.rt.Step();
    // The blow is called by name, bypassing the timing that normally starts it. With no frame time
    // its strength is 0, and a bite of strength 0 would still cost the rule's least, 0.008, so the
    // zombie must drop the blow before applying damage.
    ASSERT_TRUE(Types().Invoke(*zombie.Get(), "Strike"));
    EXPECT_EQ(GameModel::health, 1.0f);
    EXPECT_EQ(playerHits, 0);
    EXPECT_TRUE(a.Named("BloodImpact").empty());
}

TEST_F(ZombieStickmanTest, PausingNeitherBitesNorStoresUpBites) {
    struct Case {
        const char* what;
        bool withClips;
    };
    // Without clips nothing ever plays, so every frame asks for a blow: the frames of a pause must not.
    const std::vector<Case> cases = {{"the template's clips", true},
                                     {"a zombie whose clips are missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        DrawsAlways(0.72f);
        auto zombie = a.SpawnZombie({0, 0, 0});
        if (!c.withClips) zombie->_characterAnimation.Reset();
        a.rt.Step();
        MakeSoldierPlayer(a.rt, PositionOf(zombie.Get()) + Vector3{0, 0, 1.5f});
        a.Seconds(1.0f);
        // Without at least one bite before the pause, the comparisons below would hold for a
        // zombie that never attacks.
        ASSERT_GE(playerHits, 1);
        const int before = playerHits;
        a.Seconds(1.0f);
        // The rate is measured over a second full second, after the attack has got going, and
        // separately for each case because a zombie without clips strikes at a different pace.
        const int perSecond = playerHits - before;

        a.rt.SetTimeScale(0);
        const float health = GameModel::health;
        const int atPause = playerHits;
        for (int i = 0; i < 300; ++i) a.rt.Step();
        EXPECT_EQ(GameModel::health, health);
        EXPECT_EQ(playerHits, atPause);

        a.rt.SetTimeScale(1);
        a.Seconds(1.0f);
        // One bite above the normal rate is allowed, for a blow already due when the pause began.
        // Blows saved up over the 300 paused frames would go far beyond that.
        EXPECT_LE(playerHits - atPause, perSecond + 1);
    }
}

TEST_F(ZombieStickmanTest, EmptyContentListsLogOneLineAndTheZombieStillBites) {
    struct Case {
        const char* what;
        std::function<void(EnemyDuzoriraZombie&)> spoil;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"no attack clips", [](EnemyDuzoriraZombie& z) { z.ATTACK_NAMES.clear(); }, "no ATTACK_NAMES"},
        {"no attack sounds", [](EnemyDuzoriraZombie& z) { z._clipsAttack.clear(); }, "no _clipsAttack"},
        {"no groans",
         [](EnemyDuzoriraZombie& z) {
             z.GetGameObject().GetComponentInChildren<ZombieIdleSounds>()->_clips.clear();
         },
         "has no _clips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        DrawsAlways(0.72f);
        engine::LogCapture log;
        auto zombie = a.SpawnZombie({0, 0, 0});
        // The list is emptied before the first step, so the zombie never runs with its full
        // content.
        c.spoil(*zombie.Get());
        a.rt.Step();
        MakeSoldierPlayer(a.rt, PositionOf(zombie.Get()) + Vector3{0, 0, 1.5f});
        a.Seconds(3.0f);
        // Three seconds cover several attempts to use the empty list, so a count of one also shows
        // that the error is not repeated at each of them.
        EXPECT_EQ(log.Count(c.error), 1u);
        EXPECT_LT(GameModel::health, 1.0f);
    }
}

TEST_F(ZombieStickmanTest, NoCoinTemplatesMeansNoCoinAndOneLine) {
    Arena a;
    DrawsAlways(0.0f);
    MakeSoldierPlayer(a.rt, {0, 0, 50});
    a.MakeKillToast();
    auto zombie = a.SpawnZombie({0, 0, 0});
    zombie->_maxLootIndex = 0;
    a.Seconds(0.5f);
    engine::LogCapture log;
    // 0.9 settles the toast, 0.0 the experience, and the second 0.9 passes the coin roll, so the
    // drop is really attempted and only the lack of templates stops it.
    Draws({0.9f, 0.0f, 0.9f, 0.0f});
    zombie->GetDamage(1, true);
    a.rt.Step();
    EXPECT_EQ(log.Count("_maxLootIndex 0"), 1u);
    EXPECT_TRUE(a.Named("PickupCoin").empty());
    // The failed drop must not cancel the rest of the kill.
    EXPECT_EQ(a.ZombiesKilledStored(), 1);
}

// ---- companions ----

TEST_F(ZombieStickmanTest, IdleSoundsStartARandomGroanWheneverTheLastHasEnded) {
    Arena a;
    GameObject* voice = a.rt.CreateObject("Voice");
    auto* source = voice->AddComponent<engine::AudioSource>();
    auto* idle = voice->AddComponent<ZombieIdleSounds>();
    idle->_audioSource = source;
    idle->_clips = {Content().FindAsset(engine::AssetKind::Sound, "ZombieGroan1"),
                    Content().FindAsset(engine::AssetKind::Sound, "ZombieGroan2")};
    // With two clips 0.9 picks the second and 0.1 the first, so the order of play shows that each
    // start makes a fresh draw.
    Draws({0.9f, 0.1f});
    a.rt.Step();
    a.Seconds(3.0f);  // the 3.1 s groan still plays
    ASSERT_EQ(a.Audio().Played().size(), 1u);
    EXPECT_EQ(a.Audio().Played()[0].clip, "ZombieGroan2");
    // About 3.0 s have passed since the first groan began, and this brings it to 3.2 s, past its
    // 3.1 s length, so exactly one new start is due.
    a.Seconds(0.2f);
    ASSERT_EQ(a.Audio().Played().size(), 2u);
    EXPECT_EQ(a.Audio().Played()[1].clip, "ZombieGroan1");
}

TEST_F(ZombieStickmanTest, TheTipPanelHidesAtCreationShowsOnAskAndTheLastOneWins) {
    Arena a;
    auto makeTip = [&](const char* name) {
        GameObject* root = a.rt.CreateObject(name);
        GameObject* panel = a.rt.CreateObject("Panel", root);
        auto* tip = root->AddComponent<ZombieTip>();
        // The panel is assigned after the component has been added, so the tip can only hide it
        // later, which is why each test part steps once before looking.
        tip->_visuals = panel;
        return tip;
    };
    ZombieTip* first = makeTip("TipA");
    a.rt.Step();
    EXPECT_FALSE(first->_visuals->ActiveSelf());
    EXPECT_EQ(ZombieTip::Instance.Get(), first);
    ZombieTip::Instance->ShowTip();
    EXPECT_TRUE(first->_visuals->ActiveSelf());
    a.Seconds(1.0f);
    EXPECT_TRUE(first->_visuals->ActiveSelf()) << "nothing hides it again";

    ZombieTip* second = makeTip("TipB");
    a.rt.Step();
    EXPECT_EQ(ZombieTip::Instance.Get(), second);
    a.rt.Destroy(&second->GetGameObject());
    a.rt.Step();
    // The first tip still exists, but Instance does not fall back to it: it was replaced when the
    // second was created and is empty once that one is destroyed.
    EXPECT_FALSE(ZombieTip::Instance);
}
