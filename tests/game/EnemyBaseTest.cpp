// The enemy base: which of a kind's operations the engine's callbacks reach, the damage entry and its
// death test, the random blood point, and the target search with its tie and side rules.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <optional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "combat/EnemyBase.h"
#include "core/GameModel.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_test::TestTargetEnemy;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

// GameModel state is static and outlives a test, while the runtime is a member built anew for each
// one. So the shared state is reset on both sides of a test, and TearDown also drops scripted
// random draws that a test may leave behind. TearDown runs before the fixture is destroyed, so the
// runtime still exists at that point.
class EnemyBaseTest : public ::testing::Test {
  protected:
    void SetUp() override { GameModel::ResetProcessState(); }
    void TearDown() override {
        engine::Random::ClearScript();
        GameModel::ResetProcessState();
    }

    // An enemy at `position` that neither joins the list nor leaves when it dies, so a test decides both.
    TestTargetEnemy* MakeEnemy(const std::string& name, int team, Vector3 position) {
        GameObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition(position);
        // AddComponent already runs the enable callback, so OnEnableOverride stands in the call
        // record before the first frame. The start callback waits for a Step, which leaves time to
        // set the fields below; a test that wants other values must set them before it steps.
        auto* e = o->AddComponent<TestTargetEnemy>();
        e->Team = team;
        e->_registerOnStart = false;
        e->_removeOnDie = false;
        return e;
    }

    engine::Runtime rt{Types()};
};

// ---- the engine's callbacks reach the kind's operations ----

TEST_F(EnemyBaseTest, CallbacksRunTheKindsStartUpdateEnableAndDisableOperations) {
    auto* e = MakeEnemy("Soldier", 2, {});
    rt.Step();
    rt.Step();
    e->SetEnabled(false);
    e->SetEnabled(true);
    // Creation gives the first enable, the first frame gives start and then update, and the second
    // frame gives update alone. Disabling and enabling again are recorded at once, without a
    // further Step, and do not run OnStart a second time.
    EXPECT_EQ(e->calls, (std::vector<std::string>{"OnEnableOverride", "OnStart", "OnUpdate", "OnUpdate",
                                                  "OnDisableOverride", "OnEnableOverride"}));
}

// ---- damage ----

TEST_F(EnemyBaseTest, GetDamageKillsOnlyBelowZeroAndRepeatsTheDeathOnEveryLaterHit) {
    // The hits are applied in order to one enemy; deaths is the number of OnDie calls they cause
    // together, and health is what remains after the last of them.
    struct Case {
        const char* name;
        float startHealth;
        std::vector<float> hits;
        size_t deaths;
        float health;
    };
    // The death test is health below zero, looked at after each hit. From 0.5, three hits of 0.25
    // leave 0.25, 0 and -0.25, so only the third kills. From 1, hits of 2, 1 and 0.5 leave -1, -2
    // and -2.5, so each of them kills.
    const Case cases[] = {
        {"exactly zero survives", 1, {1}, 0, 0},
        {"any more damage after zero kills", 1, {1, 0.001f}, 1, -0.001f},
        {"one hit past zero", 1, {1.5f}, 1, -0.5f},
        {"the kind's own start value", 0.5f, {0.25f, 0.25f, 0.25f}, 1, -0.25f},
        {"no dead flag: every hit after death dies again", 1, {2, 1, 0.5f}, 3, -2.5f},
        {"nothing taken", 1, {0}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* e = MakeEnemy(c.name, 2, {});
        // Set before the first hit, because the health is otherwise 1 and the case that starts at
        // 0.5 would never fall below zero.
        e->SetHealth(c.startHealth);
        for (float hit : c.hits) e->GetDamage(hit, true);
        EXPECT_EQ(e->Count("OnDie(True)"), c.deaths);
        // The hit operation runs for each GetDamage call, including a hit of 0 and those that land
        // after death.
        EXPECT_EQ(e->Count("OnGetDamage(True)"), c.hits.size());
        EXPECT_NEAR(e->Health(), c.health, 1e-5f);
    }
}

TEST_F(EnemyBaseTest, GetDamagePassesByPlayerToTheHitAndThenToTheDeathWithHealthAlreadyLowered) {
    for (bool byPlayer : {true, false}) {
        SCOPED_TRACE(engine::BoolText(byPlayer));
        auto* e = MakeEnemy("Soldier", 2, {});
        e->GetDamage(0.25f, byPlayer);
        e->GetDamage(1.0f, byPlayer);
        std::string flag = engine::BoolText(byPlayer);
        // The whole record is compared, so this pins the order as well as the flag: the lethal hit
        // reports OnGetDamage first and OnDie after it. No frame is run, hence no OnStart or
        // OnUpdate in the list.
        EXPECT_EQ(e->calls, (std::vector<std::string>{"OnEnableOverride", "OnGetDamage(" + flag + ")",
                                                      "OnGetDamage(" + flag + ")", "OnDie(" + flag + ")"}));
        // The kind reacts to a hit knowing the health it leaves (a friend turned enemy before it dies).
        EXPECT_EQ(e->healthSeenOnHit, (std::vector<float>{0.75f, -0.25f}));
    }
}

TEST_F(EnemyBaseTest, AKindThatLeavesWhenItDiesStillTakesEveryHitOfThatFrame) {
    auto* e = MakeEnemy("Dummy", 2, {});
    // MakeEnemy switches off both joining and leaving, so this test turns leaving back on and
    // registers the enemy by hand; otherwise the empty list at the end would prove nothing.
    e->_removeOnDie = true;
    GameModel::RegisterEnemy(e);
    // Taken while the enemy lives. After the Step below the raw pointer e must not be used, and
    // only this reference can tell that the object is gone. For the same reason the calls are
    // counted before that Step.
    engine::ObjectRef object = &e->GetGameObject();
    e->GetDamage(2, true);
    e->GetDamage(2, false);  // destruction waits for the end of the frame
    EXPECT_EQ(e->Count("OnDie(True)"), 1u);
    EXPECT_EQ(e->Count("OnDie(False)"), 1u);
    rt.Step();
    EXPECT_FALSE(object);
    EXPECT_TRUE(GameModel::enemies->empty());
}

// ---- blood points ----

TEST_F(EnemyBaseTest, RandomBloodPointIsTheWorldPositionOfARandomEntry) {
    auto* e = MakeEnemy("Soldier", 2, {10, 0, 0});
    for (float y : {1.0f, 2.0f, 3.0f}) {
        GameObject* point = rt.CreateObject("BloodPoint", &e->GetGameObject());
        // The offset is local to an enemy standing at x 10, so the expected points carry that 10.
        // Returning the local position would give x 0 and fail.
        point->GetTransform().SetLocalPosition({0, y, 0});
        e->BloodPoints.push_back(point);
    }
    // With three entries these draws pick the first, the middle and the last. A draw of exactly 1
    // is possible and must still give a valid index.
    const float draws[] = {0.0f, 0.5f, 1.0f};
    engine::Random::Script(draws, 3);
    EXPECT_EQ(e->RandomBloodPoint(), Vector3(10, 1, 0));
    EXPECT_EQ(e->RandomBloodPoint(), Vector3(10, 2, 0));
    EXPECT_EQ(e->RandomBloodPoint(), Vector3(10, 3, 0));
}

TEST_F(EnemyBaseTest, WithoutABloodPointHitEffectsShowAtTheEnemyAfterOneErrorLine) {
    auto* e = MakeEnemy("Soldier", 2, {4, 5, 6});
    engine::LogCapture log;
    EXPECT_EQ(e->RandomBloodPoint(), Vector3(4, 5, 6));
    e->BloodPoints.push_back(engine::ObjectRef{});  // a point that is gone
    EXPECT_EQ(e->RandomBloodPoint(), Vector3(4, 5, 6));
    // Both calls fall back to the enemy's own position, the first with an empty list and the
    // second with a list holding only a dead reference, yet the error is logged once and not per
    // call.
    EXPECT_EQ(log.Count("no blood point"), 1u);
}

// ---- target search ----

// One search: this enemy stands at the origin; the list holds the entries in order.
struct Entry {
    const char* name;  // "self" puts the searching enemy itself in the list
    int team = 0;
    Vector3 position;
    bool gone = false;  // destroyed before the search
};

// The expected target and the remembered enemy are separate fields because they can differ: a
// nearer player becomes the target while the best enemy is still remembered. A player position
// left empty means that no such player is created.
struct SearchCase {
    const char* name;
    int team;        // of the searching enemy
    int playerSide;  // the game model's team
    bool friendly;
    std::vector<Entry> entries;
    std::optional<Vector3> soldier;
    std::optional<Vector3> zombie;
    const char* target;  // "" for none
    bool targetIsPlayer;
    const char* targetEnemyBase;  // "" for none
};

TEST_F(EnemyBaseTest, FindClosestTargetFollowsTheTieAndSideRules) {
    // The two points at 10 lie on different axes but equally far from the origin, which makes an
    // exact tie.
    const Vector3 at10x{10, 0, 0}, at10z{0, 0, 10}, at20{20, 0, 0}, at5{5, 0, 0};
    // Comparisons are strict throughout: a player at 9.99 beats an enemy at 10, while one at 10
    // loses to it. The search starts from a limit of 10000, so a player at exactly that distance
    // is not chosen either.
    const SearchCase cases[] = {
        {"empty list, own side: nothing, and the player flag drops", 1, 1, false, {}, at5, {}, "", false, ""},
        {"a tie keeps the earlier entry",
         2,
         1,
         false,
         {{"A", 1, at10x}, {"B", 1, at10z}},
         {},
         {},
         "A",
         false,
         "A"},
        {"a tie keeps the earlier entry, either order",
         2,
         1,
         false,
         {{"B", 1, at10z}, {"A", 1, at10x}},
         {},
         {},
         "B",
         false,
         "B"},
        {"a strictly nearer later entry wins",
         2,
         1,
         false,
         {{"A", 1, at20}, {"B", 1, at10x}},
         {},
         {},
         "B",
         false,
         "B"},
        {"own side and self are passed over",
         2,
         1,
         false,
         {{"self"}, {"Mate", 2, at5}, {"A", 1, at20}},
         {},
         {},
         "A",
         false,
         "A"},
        {"the zombie side is hostile to both armies",
         0,
         1,
         false,
         {{"Blue", 1, at20}},
         {},
         {},
         "Blue",
         false,
         "Blue"},
        {"an enemy beats an equally near player", 2, 1, false, {{"A", 1, at10x}}, at10z, {}, "A", false, "A"},
        {"a strictly nearer player wins, the enemy stays remembered",
         2,
         1,
         false,
         {{"A", 1, at10x}},
         Vector3{0, 0, 9.99f},
         {},
         "SoldierPlayer",
         true,
         "A"},
        {"the player alone", 2, 1, false, {}, at20, {}, "SoldierPlayer", true, ""},
        {"the player's own side never chooses the player", 1, 1, false, {}, at5, {}, "", false, ""},
        {"a friend never chooses the player", 2, 1, true, {}, at5, {}, "", false, ""},
        {"a friend still fights hostile enemies", 2, 1, true, {{"A", 1, at20}}, at5, {}, "A", false, "A"},
        {"without a soldier the zombie-side player is the player",
         1,
         0,
         false,
         {{"Z", 0, at20}},
         {},
         at5,
         "ZombiePlayer",
         true,
         "Z"},
        {"the soldier counts, not a nearer zombie-side player",
         2,
         1,
         false,
         {{"A", 1, at20}},
         Vector3{50, 0, 0},
         at5,
         "A",
         false,
         "A"},
        {"without players only enemies", 2, 1, false, {{"A", 1, at20}}, {}, {}, "A", false, "A"},
        {"nothing beyond 10000",
         2,
         1,
         false,
         {{"Far", 1, Vector3{10001, 0, 0}}},
         Vector3{0, 0, 10000},
         {},
         "",
         false,
         ""},
        {"destroyed entries are skipped wherever they stand",
         2,
         1,
         false,
         {{"Gone", 1, at5, true}, {"A", 1, at20}, {"Gone too", 2, at5, true}},
         {},
         {},
         "A",
         false,
         "A"},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel::ResetProcessState();
        // A runtime for each case keeps the enemies and players of earlier cases out of the
        // search; the fixture's own runtime is not used here.
        engine::Runtime local{Types()};
        auto make = [&](const char* name, int team, Vector3 position) {
            GameObject* o = local.CreateObject(name);
            o->GetTransform().SetPosition(position);
            auto* e = o->AddComponent<TestTargetEnemy>();
            e->Team = team;
            e->_registerOnStart = false;
            return e;
        };
        TestTargetEnemy* me = make("Me", c.team, {});
        me->SetFriendlyToPlayer(c.friendly);
        GameModel::team = c.playerSide;
        std::vector<engine::Ref<EnemyBase>> list;
        for (const Entry& entry : c.entries) {
            if (std::string(entry.name) == "self") {
                list.emplace_back(me);
                continue;
            }
            TestTargetEnemy* e = make(entry.name, entry.team, entry.position);
            // Destroy only marks the object, so the entry can still be added to the list below and
            // keeps its place there. The reference goes dead when the frame is stepped.
            if (entry.gone) local.Destroy(&e->GetGameObject());
            list.emplace_back(e);
        }
        if (c.soldier) game_test::MakeSoldierPlayer(local, *c.soldier);
        if (c.zombie) game_test::MakeZombiePlayer(local, *c.zombie);
        local.Step();  // the destroyed ones go
        // Installed after the frame, so nothing that runs in the frame can alter the list, and the
        // dead entries reach the search in their original positions.
        GameModel::enemies = list;

        me->FindClosestTarget();

        GameObject* target = me->Target();
        // No target is compared as an empty name, so a missing target shows up as a readable
        // mismatch and not as a null dereference.
        EXPECT_EQ(target ? target->Name() : "", c.target);
        EXPECT_EQ(me->TargetIsPlayer(), c.targetIsPlayer);
        EnemyBase* remembered = me->TargetEnemyBase();
        EXPECT_EQ(remembered ? remembered->Name() : "", c.targetEnemyBase);
    }
}

TEST_F(EnemyBaseTest, TheRememberedEnemyOutlivesSearchesThatChooseThePlayerOrNothing) {
    auto* me = MakeEnemy("Me", 2, {});
    auto* a = MakeEnemy("A", 1, {20, 0, 0});
    // The searcher is on side 2, so with the player on side 1 both the player and A are hostile to
    // it and distance alone decides.
    GameModel::team = 1;
    GameModel::enemies = std::vector<engine::Ref<EnemyBase>>{a};
    me->FindClosestTarget();
    ASSERT_EQ(me->Target(), &a->GetGameObject());

    game_test::StandInPlayer* player = game_test::MakeSoldierPlayer(rt, {5, 0, 0});
    me->FindClosestTarget();
    EXPECT_EQ(me->Target(), &player->GetGameObject());
    EXPECT_TRUE(me->TargetIsPlayer());
    EXPECT_EQ(me->TargetEnemyBase(), a);

    // With an empty list and no player the search clears the target and the player flag but leaves
    // the remembered enemy. TargetEnemyBase can therefore name an enemy that is not the current
    // target, and callers must not read it as one.
    GameModel::enemies->clear();
    GameModel::player.Reset();
    me->FindClosestTarget();
    EXPECT_EQ(me->Target(), nullptr);
    EXPECT_FALSE(me->TargetIsPlayer());
    EXPECT_EQ(me->TargetEnemyBase(), a);
}

TEST_F(EnemyBaseTest, FindClosestTargetRunsAsADelayedCallByName) {
    auto* me = MakeEnemy("Me", 2, {});
    auto* a = MakeEnemy("A", 1, {20, 0, 0});
    GameModel::team = 2;
    GameModel::enemies = std::vector<engine::Ref<EnemyBase>>{a};
    // The method is found by its name in the type registry, so renaming it without its
    // registration would still compile and fail only here. With a delay of 0 the call has run by
    // the end of the next frame.
    me->Invoke("FindClosestTarget", 0);
    rt.Step();
    EXPECT_EQ(me->Target(), &a->GetGameObject());
}

TEST_F(EnemyBaseTest, WithoutAnEnemiesListOnlyThePlayerCanBeChosen) {
    auto* me = MakeEnemy("Me", 2, {});
    game_test::MakeSoldierPlayer(rt, {3, 0, 0});
    // SetUp leaves the list absent, which is different from empty; the search must cope with that
    // and must not create one. The player's side is not set here, so the result also depends on
    // its reset value being other than 2.
    me->FindClosestTarget();
    EXPECT_TRUE(me->TargetIsPlayer());
    EXPECT_FALSE(GameModel::enemies.has_value());
}

}  // namespace
