// The level enemy spawner: its first enemy in the first frame it runs, the pauses drawn against the
// match's kills with their floor, and no cap.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/LevelEnemySpawner.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using namespace game;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

// Each test starts from a freshly loaded one-object scene in which no frame has run, so what the
// first step does can be checked on its own.
class LevelEnemySpawnerTest : public ::testing::Test {
  protected:
    LevelEnemySpawnerTest() {
        std::vector<engine::ContentError> errors;
        // The template is turned by 90 degrees so that a spawn that took over its rotation would
        // show; the first test expects the identity.
        db.AddTemplateText("Game/Enemy", R"({ "name": "Enemy", "rotation": [0, 90, 0] })", errors);
        db.AddSceneText("Level", R"({ "objects": [ { "name": "Spawner", "position": [3, 4, 5],
            "components": [ { "type": "LevelEnemySpawner" } ] } ] })",
                        errors);
        EXPECT_TRUE(errors.empty());
        GameModel::ResetProcessState();
        EXPECT_TRUE(rt.LoadSceneNow("Level"));
    }
    // The script is static state of Random and would otherwise carry over into the next test.
    ~LevelEnemySpawnerTest() override { engine::Random::ClearScript(); }

    std::vector<engine::GameObject*> Enemies() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : rt.RootObjects())
            if (o->Name() == "Enemy (Clone)") out.push_back(o);
        return out;
    }
    LevelEnemySpawner* Spawner() { return rt.FindComponent<LevelEnemySpawner>(); }

    // Must stay declared before rt, which is given its address while the members are constructed.
    engine::ContentDatabase db{"/nonexistent", Types()};
    engine::Runtime rt{Types(), &db};
};

}  // namespace

TEST_F(LevelEnemySpawnerTest, TheFirstEnemyComesInTheFirstFrameAtTheSpawnerUnrotated) {
    rt.Step();
    std::vector<engine::GameObject*> enemies = Enemies();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0]->GetTransform().Position(), (engine::Vector3{3, 4, 5}));
    EXPECT_EQ(enemies[0]->GetTransform().Rotation(), engine::Quaternion::Identity());
}

// A difference of 10 or more stands, and anything lower becomes 11. A draw of 14 less 5 kills is
// 9, so 11; 19 less 9 is exactly 10 and stays 10.
TEST_F(LevelEnemySpawnerTest, ThePauseIsTheDrawLessTheKillsWithElevenBelowTen) {
    struct Case {
        float value;  // the scripted draw: 0 gives 10, 0.45 gives 14, 0.95 gives 19
        int kills;
        float pause;
    };
    for (Case c : {Case{0, 0, 10}, Case{0.45f, 0, 14}, Case{0.95f, 0, 19}, Case{0.45f, 5, 11},
                   Case{0.95f, 5, 14}, Case{0.95f, 9, 10}, Case{0.95f, 10, 11}}) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.kills);
        // A reload gives every case a new spawner, whose first draw is then the scripted one.
        ASSERT_TRUE(rt.LoadSceneNow("Level"));
        GameModel::kills = c.kills;
        engine::Random::Script(&c.value, 1);
        rt.Step();
        // Drawn in the frame of the spawn; that frame's own time is not taken off it.
        EXPECT_EQ(Spawner()->Timer(), c.pause);
    }
}

TEST_F(LevelEnemySpawnerTest, ItKeepsSpawningWithoutACap) {
    const float value = 0;  // every pause 10 s
    engine::Random::Script(&value, 1);
    rt.Step();
    for (int i = 0; i < 10; ++i) {
        engine::Random::Script(&value, 1);
        // At 72 frames a second a 10 s pause takes 720 frames; the two extra absorb rounding. Over
        // ten passes they add up to 20 frames, too few for a further enemy, so the total is 1 from
        // the first step plus 10.
        for (int f = 0; f < 72 * 10 + 2; ++f) rt.Step();
    }
    EXPECT_EQ(Enemies().size(), 11u);
}
