// The automatic soldier among melee stickmen and spiders: a creature waits its turn while another enemy
// stands within reach, among creatures he keeps to the one he went for unless another comes much nearer,
// and he backs away from an enemy too close for a shot to find it (sooner from a spider's wide body).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AppTestState.h"
#include "AutoPlayer.h"
#include "combat/EnemyBase.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "game/GameTestTypes.h"

using engine::GameObject;
using tarnvale::AutoPlayer;

namespace {

// The soldier at the origin facing +z on a navigation floor (its top at height 4, as in the levels), a
// standing target of the red army (an enemy that is no creature), two melee stickmen and a spider. Each case
// places what it needs and switches off the rest.
const char* const kYard = R"({ "objects": [
    { "name": "Floor", "position": [0, 3.5, 0], "scale": [160, 1, 160],
      "components": [ { "type": "BoxCollider", "_size": [1, 1, 1], "_navigationFloor": true } ] },
    { "name": "Player", "template": "Game/Player", "position": [0, 4, 0] },
    { "name": "Target", "tag": "Enemy", "position": [0, 4, 30], "components": [
      { "type": "CapsuleCollider", "_isTrigger": true, "_radius": 0.4, "_height": 2, "_center": [0, 1, 0] },
      { "type": "TestTargetEnemy", "BloodPoints": ["Target"], "Team": 2 } ] },
    { "name": "MeleeA", "template": "Game/EnemyMelee", "position": [0, 4, 10] },
    { "name": "MeleeB", "template": "Game/EnemyMelee", "position": [6, 4, 10] },
    { "name": "Spider", "template": "Game/Spider", "position": [-6, 4, 10] }
] })";

class AutoPlayerCreaturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app_test::ResetGameState();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        db.AddSceneText("Yard", kYard, errors);
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        engine::InstallEngineServices(rt);
        ASSERT_TRUE(rt.LoadSceneNow("Yard"));
        rt.Run(3);  // the creatures have set themselves up
        for (const char* name : {"Target", "MeleeA", "MeleeB", "Spider"}) {
            enemies[name] = rt.Find(name);
            ASSERT_TRUE(enemies[name]) << name;
        }
    }
    void TearDown() override { app_test::ResetGameState(); }

    // Puts each named enemy straight ahead of the soldier at its distance and switches off the others.
    void Place(const std::vector<std::pair<std::string, float>>& ahead) {
        const engine::Vector3 feet = rt.Find("Player")->GetTransform().Position();
        for (auto& [name, enemy] : enemies) enemy->SetActive(false);
        for (const auto& [name, distance] : ahead) {
            GameObject* enemy = enemies.at(name).Get();
            enemy->SetActive(true);
            enemy->GetTransform().SetPosition(feet + engine::Vector3{0, 0, distance});
        }
    }
    std::string Chosen() const {
        const game::EnemyBase* enemy = player.LastEnemy();
        return enemy ? enemy->Name() : "";
    }

    engine::ContentDatabase db{TARNVALE_CONTENT, game_test::GameTypes()};
    engine::Runtime rt{game_test::GameTypes(), &db};
    std::map<std::string, engine::ObjectRef> enemies;
    AutoPlayer player{7};
};

}  // namespace

TEST_F(AutoPlayerCreaturesTest, ACreatureWaitsItsTurnWhileAnotherEnemyStandsWithinReach) {
    struct Case {
        std::vector<std::pair<std::string, float>> ahead;
        const char* chosen;
    };
    const float reach = AutoPlayer::kNearEnemy;
    const std::vector<Case> cases = {
        {{{"MeleeA", 10}, {"Target", reach - 1}}, "Target"},
        {{{"Spider", 10}, {"Target", reach - 10}}, "Target"},
        {{{"MeleeA", 10}, {"Target", reach + 5}}, "MeleeA"},
        {{{"Spider", 10}, {"Target", reach + 5}}, "Spider"},
        {{{"MeleeA", 10}, {"Spider", 12}}, "MeleeA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen + std::string(" with ") + c.ahead[0].first);
        AutoPlayer fresh(7);
        Place(c.ahead);
        fresh.Drive(rt);
        ASSERT_NE(fresh.LastEnemy(), nullptr);
        EXPECT_EQ(fresh.LastEnemy()->Name(), c.chosen);
    }
}

TEST_F(AutoPlayerCreaturesTest, AmongCreaturesHeKeepsToHisOwnUntilAnotherStandsMuchNearer) {
    Place({{"MeleeA", 10}, {"MeleeB", 12}});
    player.Drive(rt);
    EXPECT_EQ(Chosen(), "MeleeA");
    const float half = 10 * AutoPlayer::kCreatureSwitchRatio;
    Place({{"MeleeA", 10}, {"MeleeB", half + 0.5f}});  // nearer, but not by enough
    player.Drive(rt);
    EXPECT_EQ(Chosen(), "MeleeA");
    Place({{"MeleeA", 10}, {"MeleeB", half - 0.5f}});
    player.Drive(rt);
    EXPECT_EQ(Chosen(), "MeleeB");
    // Another enemy within reach comes first whatever he kept to.
    Place({{"MeleeA", 10}, {"MeleeB", 4}, {"Target", 30}});
    player.Drive(rt);
    EXPECT_EQ(Chosen(), "Target");
}

TEST_F(AutoPlayerCreaturesTest, HeBacksAwayFromAnEnemyTooCloseForAShotToFindIt) {
    struct Case {
        const char* name;
        float distance;
        bool backs;
    };
    const Case cases[] = {
        {"Target", AutoPlayer::kPointBlank - 0.2f, true},
        {"Target", AutoPlayer::kPointBlank + 0.5f, false},
        {"Spider", AutoPlayer::kSpiderPointBlank - 0.5f, true},
        {"Spider", AutoPlayer::kSpiderPointBlank + 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" at ") + std::to_string(c.distance));
        AutoPlayer fresh(7);
        Place({{c.name, c.distance}});
        fresh.Drive(rt);
        rt.Step();  // the frame that reads the stick
        EXPECT_EQ(rt.GetInput().GetAxis("Vertical"), c.backs ? -1.0f : 0.0f);
    }
}
