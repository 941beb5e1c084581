// The melee stickman as the player meets it, built from the shipped template in a small yard: it keeps one
// of its hand weapons, runs at the soldier and strikes within reach (health lost through the player-damage
// rule), sets its speed from the kills within fixed bounds, dies into a ragdoll of its own size and drops
// its weapon; and a vanished target, a pause, two lethal hits in one frame or a template without weapons
// change nothing they should not. With it the lava ball's burst.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CreatureYard.h"
#include "TestTargetEnemy.h"
#include "combat/EnemyDuzoriraMelee.h"
#include "core/CommonScripts.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;
using game_test::CreatureYard;
using game_test::DrawsAlways;
using State = EnemyDuzoriraMelee::State;

namespace {

constexpr float kFrame = 1.0f / 72.0f;
constexpr const char* kMelee = "Game/EnemyMelee";
const char* const kWeapons[] = {"Bat", "Machete", "Axe"};

// A full three-dimensional distance between the two origins, so a difference in height counts as
// well.
float Apart(const engine::Component* a, const GameObject* b) {
    return engine::Distance(a->GetTransform().Position(), b->GetTransform().Position());
}

// The kept weapon and the others, by name, under the stickman's hand.
int WeaponsInHand(const EnemyDuzoriraMelee& m) {
    GameObject* hand = m.GetGameObject().GetTransform().Find("Body/RightHand");
    // A missing hand gives 0, which fails a test that expects 1 or 3 instead of crashing it.
    return hand ? static_cast<int>(hand->GetTransform().ChildCount()) : 0;
}

class MeleeStickmanTest : public ::testing::Test {
  protected:
    // Tests that script no draws, such as the one on speed, get the same sequence in every run.
    void SetUp() override { engine::Random::Seed(5); }
};

}  // namespace

// ---- the shipped template ----

TEST_F(MeleeStickmanTest, TheTemplateKeepsOneHandWeaponAndTakesItsSize) {
    // One constant draw decides both choices. The size follows 0.45 + 0.4 x draw, so 0.5 gives
    // 0.65, and a draw of 1 must still pick the last weapon and not one past the end.
    struct Case {
        float draw;  // the weapon's index, then the size
        const char* kept;
        float scale;
    };
    const std::vector<Case> cases = {{0.0f, "Bat", 0.45f}, {0.5f, "Machete", 0.65f}, {1.0f, "Axe", 0.85f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        CreatureYard y(kFrame);
        engine::LogCapture log;
        GameObject* player = y.Soldier({0, 0, 20});
        DrawsAlways(c.draw);
        EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
        ASSERT_NE(m, nullptr);
        // The weapon, the size and the target are settled in the first frames, not by the spawn
        // itself, so some time has to pass before they are read.
        y.Seconds(0.1f);
        game_test::ExpectNoErrorLines(log);

        GameObject& body = m->GetGameObject();
        EXPECT_EQ(body.Tag(), "Enemy");
        EXPECT_EQ(m->Team, 2);
        EXPECT_EQ(m->BloodType, BloodType::RedBlood);
        ASSERT_NE(m->KeptWeapon(), nullptr);
        EXPECT_EQ(m->KeptWeapon()->Name(), c.kept);
        EXPECT_EQ(WeaponsInHand(*m), 1);
        // A held weapon has no body of its own; it gets one when it is dropped, as the death test
        // checks.
        EXPECT_EQ(m->KeptWeapon()->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NEAR(body.GetTransform().LocalScale().y, c.scale, 1e-6f);
        // The attack distance grows with the size: 3 + 3 x 0.45 = 4.35 for the smallest and 5.55
        // for the largest.
        EXPECT_NEAR(m->AttackDistance(), 3 + 3 * c.scale, 1e-5f);
        EXPECT_TRUE(m->_agent->IsOnNavMesh());
        EXPECT_EQ(m->Target(), player);
        EXPECT_EQ(m->CurrentState(), State::Move);
        game_test::ExpectAimFinds(*player, m);  // even at its smallest
    }
}

TEST_F(MeleeStickmanTest, ItsSpeedIsTheTemplatesPlusTheKillsWithinFiveAndAHalfToSix) {
    struct Case {
        float templateSpeed;
        int kills;
        float speed;
    };
    // The sum is held between 5.5 and 6. The row from 5.5 to 5.6 shows 0.1 on top of the
    // template's speed even without kills, while 5 still ends up below the lower bound and is
    // raised to 5.5.
    const std::vector<Case> cases = {
        {3, 0, 5.5f}, {7, 0, 6}, {5.5f, 0, 5.6f}, {5, 0, 5.5f}, {3, 2, 5.5f}, {4, 2, 6}, {0, 40, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.templateSpeed << " with " << c.kills << " kills");
        CreatureYard y(kFrame);
        y.Soldier({0, 0, 20});
        GameModel::kills = c.kills;
        EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
        // Must be written between the spawn and the first step, as the stickman works out its
        // speed from it when it sets itself up.
        m->_agent->_speed = c.templateSpeed;
        // Several frames pass, so a result of 5.6 also shows that the addition does not pile up
        // from frame to frame.
        y.Seconds(0.05f);
        EXPECT_FLOAT_EQ(m->_agent->_speed, c.speed);
    }
}

// ---- chase and strike ----

TEST_F(MeleeStickmanTest, ChasesThePlayerOverTheMeshAndStrikesOnceWithinReach) {
    CreatureYard y(kFrame);
    engine::LogCapture log;
    DrawsAlways(0.0f);  // the smallest stickman; every blow as weak as it gets
    GameObject* player = y.Soldier({0, 0, 30});
    EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
    auto* clips = m->_characterAnimation.Get();

    y.Seconds(0.1f);
    EXPECT_TRUE(clips->IsPlaying("Run"));
    ASSERT_TRUE(m->_agent->Destination().has_value());
    // Only closeness is asked for, as the destination need not be the player's exact position.
    EXPECT_LT(engine::Distance(*m->_agent->Destination(), player->GetTransform().Position()), 0.6f);
    y.Seconds(2.0f);
    // At the least speed of 5.5, two seconds cover up to 11 units; asking for more than 8 leaves
    // room for getting under way.
    EXPECT_LT(Apart(m, player), 30.0f - 8.0f);
    EXPECT_EQ(GameModel::health, 1.0f);

    // Stays at -1 while no blow has landed, which both keeps the loop going and marks a failure
    // after it. The distance is taken in the very step in which health drops, before either of
    // them can move on.
    float apartAtFirstBlow = -1;
    for (int i = 0; i < 10 * 72 && apartAtFirstBlow < 0; ++i) {
        y.rt.Step();
        if (GameModel::health < 1) apartAtFirstBlow = Apart(m, player);
    }
    ASSERT_GE(apartAtFirstBlow, 0) << "no blow within 10 s";
    EXPECT_LE(apartAtFirstBlow, EnemyDuzoriraMelee::kStrikeReach);
    EXPECT_EQ(m->CurrentState(), State::Attack);
    EXPECT_TRUE(clips->IsPlaying("Attack"));
    EXPECT_EQ(CreatureYard::playerHits, 1);
    EXPECT_FLOAT_EQ(GameModel::health, 1 - 0.008f);  // a blow of no strength still costs the rule's least
    ASSERT_EQ(y.Named("BloodImpact").size(), 1u);
    EXPECT_EQ(y.Named("BloodImpact")[0]->GetTransform().Position(), player->GetTransform().Position());
    EXPECT_GE(log.Count("StartAttack!"), 1u);
}

// The draw of 0.72 makes the attack distance about 5.2, so at 2.1 units the stickman does swing,
// but the blow falls short. A miss must cost no health, raise no hit event and leave no blood.
TEST_F(MeleeStickmanTest, ABlowReachesTwoUnitsAndARunningPlayerTakesLess) {
    struct Case {
        const char* what;
        float apart;
        bool running;
        // The still player loses 2 x 0.72 / 30 = 0.048, and the running one three tenths of that,
        // 0.0144.
        float loss;  // 2 x r x frame time of health 1, with r = 0.72 and frames of 1/30 s
    };
    const std::vector<Case> cases = {
        {"1.9 units away", 1.9f, false, 0.048f},
        {"2.1 units away: a miss", 2.1f, false, 0.0f},
        {"a running player takes three tenths", 1.0f, true, 0.0144f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureYard y(1.0f / 30);
        DrawsAlways(0.72f);
        GameObject* player = y.Soldier({0, 0, c.apart});
        if (c.running) player->AddComponent<game_test::StrafingWalker>();
        y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
        y.Seconds(0.5f);  // set up within reach, it strikes at once; the next blow comes after 0.8 s

        EXPECT_NEAR(1 - GameModel::health, c.loss, 1e-5f);
        EXPECT_EQ(CreatureYard::playerHits, c.loss > 0 ? 1 : 0);
        EXPECT_EQ(y.Named("BloodImpact").size(), c.loss > 0 ? 1u : 0u);
    }
}

TEST_F(MeleeStickmanTest, ItStartsToChaseWithinItsDetectionRangeAndChasesTwentyBeyondIt) {
    CreatureYard y(kFrame);
    DrawsAlways(0.0f);  // attack distance 4.35
    GameObject* player = y.Soldier({0, 0, 35});
    EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
    m->_minDetectDist = 10;
    m->_agent->SetEnabled(false);  // it stays where it is: the distances are the test's
    // Puts the player at a distance, runs one frame and returns the state it leads to. The calls
    // build on each other, because the outcome depends on the state left by the one before.
    auto at = [&](float z) {
        player->GetTransform().SetPosition({0, 0, z});
        y.rt.Step();
        return m->CurrentState();
    };
    y.Seconds(0.1f);
    EXPECT_EQ(m->CurrentState(), State::Idle) << "set up beyond the chase, it waits";
    EXPECT_EQ(at(10), State::Idle);
    EXPECT_EQ(at(9.99f), State::Move);
    EXPECT_EQ(at(29.9f), State::Move) << "once running it keeps on";
    // The chase ends at 10 + 20 = 30 itself. From Idle, 29.9 would not have started it.
    EXPECT_EQ(at(30), State::Idle);
    // Though already within the attack distance, an idle stickman first goes to Move; the attack
    // follows in the next frame.
    EXPECT_EQ(at(4.0f), State::Move);
    EXPECT_EQ(at(4.3f), State::Attack);
    EXPECT_EQ(at(5.3f), State::Attack) << "a blow goes on up to one unit past the attack distance";
    // An attack holds up to 4.35 + 1 = 5.35, so 5.3 keeps it and 5.4 ends it.
    EXPECT_EQ(at(5.4f), State::Move);
}

// ---- health and death ----

TEST_F(MeleeStickmanTest, HalfAPointOfHealthWithASoldierAndIdleForGoodWithout) {
    // The stickman starts with half a point of health against a soldier and a full point on the
    // zombie side, so each case deals exactly what its row holds.
    struct Case {
        const char* what;
        bool soldier;
        float health;
    };
    const std::vector<Case> cases = {{"a soldier", true, 0.5f}, {"the zombie side", false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureYard y(kFrame);
        if (c.soldier)
            y.Soldier({0, 0, 20});
        else
            game_test::MakeZombiePlayer(y.rt, {0, 0, 20});
        EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
        // Follows the stickman past its death, when m itself may no longer be used.
        engine::Ref<EnemyDuzoriraMelee> ref = m;
        y.Seconds(0.1f);
        // The new soldier stands five units away, well inside the chase, so staying idle means
        // that the lack of a target was settled at the start.
        if (!c.soldier) {
            y.Soldier({0, 0, 5});  // a soldier arriving later changes nothing
            y.Seconds(1.0f);
            EXPECT_EQ(m->CurrentState(), State::Idle);
            EXPECT_EQ(m->Target(), nullptr);
            EXPECT_EQ(GameModel::health, 1.0f);
        }
        m->GetDamage(c.health, true);  // exactly 0 left survives
        y.rt.Step();
        ASSERT_TRUE(ref);
        // With exactly nothing left, any further damage kills, however small.
        m->GetDamage(0.001f, true);
        y.rt.Step();
        EXPECT_FALSE(ref);
    }
}

TEST_F(MeleeStickmanTest, DeathLeavesARagdollOfItsSizeAndDropsTheKeptWeaponOnce) {
    struct Case {
        const char* what;
        bool byPlayer;
        bool inGroup;  // placed under a scene object
    };
    const std::vector<Case> cases = {{"killed by the player", true, false},
                                     {"killed by another enemy, in a group", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureYard y(0.1f);
        DrawsAlways(0.5f);  // the machete, size 0.65
        y.Soldier({0, 0, 30});
        GameObject* group = c.inGroup ? y.rt.CreateObject("Group") : nullptr;
        EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
        // Moved under the group before the first frame, so the dropped weapon can be checked to
        // land under the same parent. Without a group that parent is null.
        if (group) m->GetTransform().SetParent(group);
        engine::Ref<EnemyDuzoriraMelee> alive = m;
        y.Seconds(0.2f);
        // The weapon is expected to outlive its owner, so it is held by a reference taken before
        // the death.
        engine::ObjectRef weapon = m->KeptWeapon();
        ASSERT_TRUE(weapon);
        const float heldAt = weapon->GetTransform().Position().y;

        m->GetDamage(1, c.byPlayer);
        // The pointer is still valid here because the removal comes with the step below. A death
        // that ran twice would leave two ragdolls, count two kills or give the weapon a second
        // body and collider.
        m->GetDamage(1, c.byPlayer);  // a second lethal hit in the same frame finds it dead
        y.rt.Step();

        EXPECT_FALSE(alive);
        EXPECT_TRUE(GameModel::enemies->empty());
        // A kill by another enemy counts neither in the kills nor as an event, though the stickman
        // still leaves the list of enemies.
        EXPECT_EQ(GameModel::kills, c.byPlayer ? 1 : 0);
        EXPECT_EQ(CreatureYard::enemiesKilled, c.byPlayer ? 1 : 0);
        std::vector<GameObject*> ragdolls = y.Named("Ragdoll");
        ASSERT_EQ(ragdolls.size(), 1u);
        EXPECT_EQ(ragdolls[0]->GetTransform().LocalScale(), Vector3(0.65f, 0.65f, 0.65f));
        ASSERT_NE(ragdolls[0]->GetComponent<DestroyAfterTime>(), nullptr);
        EXPECT_EQ(ragdolls[0]->GetComponent<DestroyAfterTime>()->TimerMax, 15.0f);

        ASSERT_TRUE(weapon);
        EXPECT_EQ(weapon->GetTransform().Parent(), group);
        EXPECT_EQ(weapon->GetComponents<engine::Rigidbody>().size(), 1u);
        EXPECT_EQ(weapon->GetComponents<engine::BoxCollider>().size(), 1u);
        y.Seconds(1.0f);
        EXPECT_LT(weapon->GetTransform().Position().y, heldAt - 0.3f) << "it falls on its own";
        // Taken while the ragdoll exists; the pointer in the list would dangle once its 15 s are
        // over. Together with the second above, 16 s pass, enough to go past that limit.
        engine::ObjectRef ragdoll = ragdolls[0];
        y.Seconds(15.0f);
        EXPECT_FALSE(ragdoll);
        EXPECT_TRUE(weapon) << "the weapon stays";
    }
}

// ---- faults that once cost health or crashed ----

TEST_F(MeleeStickmanTest, AVanishedTargetEndsTheAttackWithoutATurnOrABlow) {
    CreatureYard y(kFrame);
    DrawsAlways(0.72f);
    GameObject* player = y.Soldier({0, 0, 1.5f});
    EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
    // Long enough to enter the attack, yet too short for the blow to land, which leaves one
    // pending when the player goes.
    y.Seconds(0.05f);
    ASSERT_EQ(m->CurrentState(), State::Attack);
    // Kept as a copy, so a turn towards a target that no longer exists would show in the
    // comparison below.
    const engine::Quaternion facing = m->GetTransform().Rotation();

    y.rt.Destroy(player);  // before the pending blow lands
    y.Seconds(1.0f);
    EXPECT_EQ(m->CurrentState(), State::Idle);
    EXPECT_EQ(m->GetTransform().Rotation(), facing);
    EXPECT_EQ(GameModel::health, 1.0f);
    EXPECT_EQ(CreatureYard::playerHits, 0);
}

TEST_F(MeleeStickmanTest, PausingNeitherStrikesNorStoresUpBlows) {
    struct Case {
        const char* what;
        bool withClips;
    };
    // Without clips nothing ever plays, so every frame asks for a blow: the frames of a pause must not.
    const std::vector<Case> cases = {{"the template's clips", true},
                                     {"a stickman whose clips are missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureYard y(kFrame);
        DrawsAlways(0.72f);
        y.Soldier({0, 0, 1.5f});
        EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
        // Dropped before the first frame, so the stickman runs without animations from the start.
        if (!c.withClips) m->_characterAnimation.Reset();
        y.Seconds(2.0f);
        ASSERT_GE(CreatureYard::playerHits, 1);
        const int before = CreatureYard::playerHits;
        y.Seconds(1.0f);
        // The usual number of blows in a second, measured for each case because the stickman
        // without clips strikes at a different rate.
        const int perSecond = CreatureYard::playerHits - before;

        y.rt.SetTimeScale(0);
        const float health = GameModel::health;
        const int atPause = CreatureYard::playerHits;
        // More than four seconds' worth of frames at time scale 0, enough for repeated requests to
        // pile up if they were kept.
        for (int i = 0; i < 300; ++i) y.rt.Step();
        EXPECT_EQ(GameModel::health, health);
        EXPECT_EQ(CreatureYard::playerHits, atPause);

        y.rt.SetTimeScale(1);
        y.Seconds(1.0f);
        // The one extra allows for a blow that was already under way at the pause. Blows stored
        // during 300 frames would go well beyond it.
        EXPECT_LE(CreatureYard::playerHits - atPause, perSecond + 1);
    }
}

TEST_F(MeleeStickmanTest, WithoutHandWeaponsItSaysSoOnceAndFightsBareHanded) {
    CreatureYard y(kFrame);
    DrawsAlways(0.72f);
    engine::LogCapture log;
    y.Soldier({0, 0, 1.5f});
    EnemyDuzoriraMelee* m = y.Spawn<EnemyDuzoriraMelee>(kMelee, {0, 0, 0});
    // Emptied before the first frame, so the choice of a weapon meets an empty list.
    m->_weapons.clear();
    y.Seconds(1.0f);
    // About 72 frames have run, so a single line shows that the complaint is not repeated in each.
    EXPECT_EQ(log.Count("has no _weapons"), 1u);
    EXPECT_EQ(m->KeptWeapon(), nullptr);
    EXPECT_EQ(WeaponsInHand(*m), 3) << "nothing chosen, nothing thrown away";
    EXPECT_LT(GameModel::health, 1.0f);

    // Dying with no weapon to drop must still leave the ragdoll and count the kill.
    m->GetDamage(1, true);
    y.rt.Step();
    EXPECT_EQ(y.Named("Ragdoll").size(), 1u);
    EXPECT_EQ(GameModel::kills, 1);
}

// ---- the lava ball ----

TEST_F(MeleeStickmanTest, ALavaBallBurstsOnTheFirstFrameItsAgePassesSeven) {
    // 56 frames of 0.125 s or 28 of 0.25 s make 7 s without rounding, so the age meets the limit
    // exactly before it passes it.
    for (float frame : {0.125f, 0.25f}) {  // frame times that add up to 7 exactly
        SCOPED_TRACE(frame);
        CreatureYard y(frame);
        GameObject* ball = y.rt.Instantiate(y.rt.LoadTemplate("Game/LavaBall"), {0, 0.25f, 0},
                                            engine::Quaternion::Identity());
        ASSERT_NE(ball, nullptr);
        engine::ObjectRef ref = ball;
        y.Seconds(7.0f);
        ASSERT_TRUE(ref) << "at exactly 7 s it is whole";
        EXPECT_TRUE(y.Named("ExplosionLavaBall").empty());
        // Copied before the last step, since the ball is gone after it. The small tolerance below
        // allows for movement within that frame.
        const Vector3 at = ref->GetTransform().Position();
        y.rt.Step();
        EXPECT_FALSE(ref);
        std::vector<GameObject*> bursts = y.Named("ExplosionLavaBall");
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_LT(engine::Distance(bursts[0]->GetTransform().Position(), at), 0.05f);
    }
}
