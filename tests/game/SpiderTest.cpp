// The spider as the player meets it, built from the shipped template in a small yard: what it counts as
// seeing the player, how long it must see him before it stops to throw, where it throws from and how hard,
// one lava ball per throw while in sight, walking again once the sight is lost, and a death that counts
// once. A pause throws nothing and ages no ball; without a soldier it never throws.
//
// Most cases hold the spider where it stands (its agent off) so that the distances are the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CreatureYard.h"
#include "TestTargetEnemy.h"
#include "combat/EnemySpider.h"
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
using State = EnemySpider::State;

namespace {

// Binary fractions, so that sums of frame times are exact.
constexpr float kFrame = 1.0f / 64.0f;
constexpr const char* kSpider = "Game/Spider";

class SpiderTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Random::Seed(3); }

    // A spider at the origin that throws from `shootDistance` and stands still.
    static EnemySpider* StandingSpider(CreatureYard& y, float shootDistance) {
        EnemySpider* s = y.Spawn<EnemySpider>(kSpider, {0, 0, 0});
        s->_attackDistMin = s->_attackDistMax = shootDistance;
        s->_agent->SetEnabled(false);
        return s;
    }
    // Set up (creation, then Init 0.01 s later): it walks.
    static void Ready(CreatureYard& y) { y.rt.Run(2); }
    // From whatever it does to idle, where the next frame decides.
    static void MakeIdle(CreatureYard& y, EnemySpider* s) {
        ASSERT_TRUE(y.rt.Types().Invoke(*s, "ShootStop"));
        ASSERT_EQ(s->CurrentState(), State::Idle);
    }
    static size_t Balls(const CreatureYard& y) { return y.Named("LavaBall").size(); }
};

}  // namespace

// ---- the shipped template ----

TEST_F(SpiderTest, TheTemplateSetsItselfUpToHuntTheSoldier) {
    struct Case {
        float draw;  // its size, then its shooting distance
        float scale;
        float shootDistance;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 12.0f}, Case{1.0f, 1.4f, 20.0f}}) {
        SCOPED_TRACE(c.scale);
        CreatureYard y(kFrame);
        engine::LogCapture log;
        GameObject* player = y.Soldier({0, 0, 40});
        DrawsAlways(c.draw);
        EnemySpider* s = y.Spawn<EnemySpider>(kSpider, {0, 0, 0});
        ASSERT_NE(s, nullptr);
        y.Seconds(0.1f);
        game_test::ExpectNoErrorLines(log);

        GameObject& body = s->GetGameObject();
        EXPECT_EQ(body.Tag(), "Enemy");
        EXPECT_EQ(s->Team, 0);
        EXPECT_NEAR(body.GetTransform().LocalScale().y, c.scale, 1e-6f);
        EXPECT_FLOAT_EQ(s->ShootDistance(), c.shootDistance);
        EXPECT_FLOAT_EQ(s->_characterAnimation->Speed("Walk"), 0.5f);
        EXPECT_TRUE(s->_characterAnimation->IsPlaying("Walk"));
        EXPECT_TRUE(s->_agent->IsOnNavMesh());
        EXPECT_EQ(s->Target(), player);
        EXPECT_EQ(s->CurrentState(), State::Move);
        ASSERT_TRUE(GameModel::enemies.has_value());
        EXPECT_EQ(GameModel::enemies->size(), 1u);
        game_test::ExpectAimFinds(*player, s);  // even at its smallest
    }
}

// ---- sight ----

TEST_F(SpiderTest, SightMeansTheRayHitsTheTargetsOwnObject) {
    struct Case {
        const char* what;
        bool sees;
    };
    const std::vector<Case> cases = {
        {"open ground", true},
        {"a crate in between", false},
        {"a part of the target in between", false},
        {"a target in the air, the ray hits nothing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureYard y(kFrame);
        const std::string what = c.what;
        GameObject* player = nullptr;
        if (what.find("air") != std::string::npos) {
            player = &game_test::MakeSoldierPlayer(y.rt, {0, 2, 15})->GetGameObject();  // no collider at all
        } else {
            player = y.Soldier({0, 0, 15});
        }
        if (what.find("crate") != std::string::npos) y.Box("Crate", {0, 1, 7}, {3, 2, 1});
        if (what.find("part") != std::string::npos) y.Box("Shield", {0, 1, 7}, {3, 2, 1}, player);
        EnemySpider* s = StandingSpider(y, 12);
        Ready(y);
        y.rt.Run(10);  // ten sight checks while it walks

        EXPECT_EQ(s->SeesTarget(), c.sees);
        EXPECT_EQ(s->_timeSeeingPlayer, c.sees ? 10 * kFrame : 0.0f);
    }
}

TEST_F(SpiderTest, ItWalksUntilItHasSeenThePlayerOnePointThreeSecondsWithoutABreakWithinRange) {
    CreatureYard y(kFrame);
    y.Soldier({0, 0, 8});
    GameObject* crate = y.Box("Crate", {0, 1, -50}, {3, 2, 1});  // out of the way for now
    EnemySpider* s = StandingSpider(y, 10);
    Ready(y);

    y.rt.Run(60);
    crate->GetTransform().SetPosition({0, 1, 4});  // one blocked check starts the count again
    y.rt.Step();
    EXPECT_EQ(s->_timeSeeingPlayer, 0.0f);
    crate->GetTransform().SetPosition({0, 1, -50});
    // 1.3 s is 83.2 frames: 83 frames of sight are not enough, the 84th is.
    y.rt.Run(83);
    EXPECT_EQ(s->CurrentState(), State::Move);
    EXPECT_EQ(Balls(y), 0u);
    y.rt.Step();
    EXPECT_EQ(s->CurrentState(), State::Idle);
    y.rt.Step();
    EXPECT_EQ(s->CurrentState(), State::Shoot) << "idle within range and in sight, it throws";
    EXPECT_EQ(Balls(y), 1u);
}

TEST_F(SpiderTest, BeyondItsShootingDistanceItKeepsWalkingWhateverItSees) {
    CreatureYard y(kFrame);
    y.Soldier({0, 0, 10.5f});
    EnemySpider* s = StandingSpider(y, 10);
    Ready(y);
    y.Seconds(3.0f);
    EXPECT_EQ(s->CurrentState(), State::Move);
    EXPECT_GT(s->_timeSeeingPlayer, 1.3f);
    EXPECT_EQ(Balls(y), 0u);
}

// ---- throwing ----

TEST_F(SpiderTest, AnIdleSpiderInSightThrowsUpToTwoUnitsPastItsDistanceAndWalksBeyond) {
    struct Case {
        float apart;
        State then;
        size_t balls;
    };
    for (const Case& c : {Case{12.0f, State::Shoot, 1}, Case{12.01f, State::Move, 0}}) {
        SCOPED_TRACE(c.apart);
        CreatureYard y(kFrame);
        y.Soldier({0, 0, c.apart});
        EnemySpider* s = StandingSpider(y, 10);
        Ready(y);
        MakeIdle(y, s);
        y.rt.Step();
        EXPECT_EQ(s->CurrentState(), c.then);
        EXPECT_EQ(Balls(y), c.balls);
    }
}

TEST_F(SpiderTest, TheBallFliesFromThePointAheadPushedHarderBeyondTenUnits) {
    struct Case {
        float apart;
        float speed;  // force x 0.02 s over a mass of 1
        const char* line;
    };
    for (const Case& c : {Case{10.0f, 6.0f, "dist = 10"}, Case{10.01f, 20.0f, "dist = 10.01"}}) {
        SCOPED_TRACE(c.apart);
        CreatureYard y(kFrame);
        engine::LogCapture log;
        y.Soldier({0, 0, c.apart});
        EnemySpider* s = StandingSpider(y, 10);
        Ready(y);
        MakeIdle(y, s);
        y.rt.Step();
        std::vector<GameObject*> balls = y.Named("LavaBall");
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_EQ(log.Count(c.line), 1u);
        EXPECT_LT(
            engine::Distance(balls[0]->GetTransform().Position(), s->_lavaBallPos->GetTransform().Position()),
            1e-4f);

        y.rt.Run(4);  // one push over the next physics step; later steps only add gravity
        auto* body = balls[0]->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->Velocity().z, c.speed, 0.01f);
        EXPECT_NEAR(body->Velocity().x, 0.0f, 0.01f);
    }
}

TEST_F(SpiderTest, OneBallPerThrowWhileInSightThenItWalksOnceTheSightIsLost) {
    CreatureYard y(kFrame);
    y.Soldier({0, 0, 8});
    GameObject* crate = y.Box("Crate", {0, 1, -50}, {3, 2, 1});
    EnemySpider* s = StandingSpider(y, 10);
    Ready(y);
    MakeIdle(y, s);
    y.rt.Step();
    ASSERT_EQ(s->CurrentState(), State::Shoot);

    // The "Shoot" clip lasts 0.35 s: in 2 s five more throws follow the first, one each time it has ended.
    y.Seconds(2.0f);
    EXPECT_EQ(Balls(y), 6u);
    EXPECT_EQ(s->CurrentState(), State::Shoot);

    // Sight lost in the middle of a throw: the throw is finished, then it walks, and throws no more.
    crate->GetTransform().SetPosition({0, 1, 4});
    y.rt.Step();
    EXPECT_FALSE(s->SeesTarget());
    EXPECT_EQ(s->CurrentState(), State::Shoot);
    y.Seconds(0.4f);
    EXPECT_EQ(s->CurrentState(), State::Move);
    y.Seconds(2.0f);
    EXPECT_EQ(Balls(y), 6u);
}

// ---- faults that once flooded a paused game with balls ----

TEST_F(SpiderTest, APauseThrowsNothingAndTheBallsWaitWithIt) {
    struct Case {
        const char* what;
        float before;  // seconds of play before the pause
        bool withClips;
    };
    // Without clips no throw ever plays, so a spider in sight throws every frame that time passes.
    const std::vector<Case> cases = {{"throwing", 1.0f, true},
                                     {"idle in sight as the pause begins", 0.0f, true},
                                     {"a spider whose clips are missing", 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreatureYard y(kFrame);
        y.Soldier({0, 0, 8});
        EnemySpider* s = StandingSpider(y, 10);
        if (!c.withClips) s->_characterAnimation.Reset();
        Ready(y);
        MakeIdle(y, s);
        y.Seconds(c.before);
        const size_t before = Balls(y);

        y.rt.SetTimeScale(0);
        for (int i = 0; i < 600; ++i) y.rt.Step();  // more than a ball's lifetime of paused frames
        EXPECT_EQ(Balls(y), before);
        EXPECT_TRUE(y.Named("ExplosionLavaBall").empty());

        y.rt.SetTimeScale(1);
        y.Seconds(0.5f);
        EXPECT_GT(Balls(y), before) << "the throws go on after the pause";
    }
}

TEST_F(SpiderTest, WithoutASoldierItIdlesForGoodAndNeverThrows) {
    CreatureYard y(kFrame);
    game_test::MakeZombiePlayer(y.rt, {0, 0, 8});
    EnemySpider* s = StandingSpider(y, 10);
    Ready(y);
    y.Soldier({0, 0, 6});  // arriving later changes nothing
    y.Seconds(3.0f);
    EXPECT_EQ(s->CurrentState(), State::Idle);
    EXPECT_EQ(s->Target(), nullptr);
    EXPECT_EQ(Balls(y), 0u);
}

// ---- death ----

TEST_F(SpiderTest, ThreePointsOfHealthAndADeathThatCountsOnce) {
    for (bool byPlayer : {true, false}) {
        SCOPED_TRACE(byPlayer ? "killed by the player" : "killed by another enemy");
        CreatureYard y(0.1f);
        y.Soldier({0, 0, 40});
        EnemySpider* s = y.Spawn<EnemySpider>(kSpider, {0, 0, 0});
        engine::Ref<EnemySpider> alive = s;
        y.Seconds(0.2f);
        s->GetDamage(3, byPlayer);  // exactly 0 left survives
        y.rt.Step();
        ASSERT_TRUE(alive);
        const Vector3 where = s->GetTransform().Position();

        s->GetDamage(1, byPlayer);
        s->GetDamage(1, byPlayer);  // a second lethal hit in the same frame finds it dead
        y.rt.Step();
        EXPECT_FALSE(alive);
        EXPECT_TRUE(GameModel::enemies->empty());
        EXPECT_EQ(GameModel::kills, byPlayer ? 1 : 0);
        EXPECT_EQ(CreatureYard::enemiesKilled, byPlayer ? 1 : 0);
        std::vector<GameObject*> ragdolls = y.Named("SpiderRagdoll");
        ASSERT_EQ(ragdolls.size(), 1u);
        EXPECT_LT(engine::Distance(ragdolls[0]->GetTransform().Position(), where), 0.2f);
        engine::ObjectRef ragdoll = ragdolls[0];
        y.Seconds(15.2f);
        EXPECT_FALSE(ragdoll) << "it clears itself away";
    }
}
