// What the shipped levels promise of their melee stickmen and spiders: once set up, each one stands on the
// level's navigation mesh (clear of the rocks and on the ground) and hunts the soldier.
#include <gtest/gtest.h>

#include "ShippedContent.h"

#include <string>

#include "combat/EnemyDuzoriraMelee.h"
#include "combat/EnemySpider.h"
#include "core/GameModel.h"
#include "core/SceneNames.h"
#include "engine/Navigation.h"
#include "engine/Object.h"
#include "engine/Runtime.h"

namespace {

class LevelCreaturesTest : public game_test::ShippedContentTest {
  protected:
    // Whether `creature` stands on the mesh and goes for the soldier.
    template <class C>
    void ExpectReady(const C& creature, const engine::GameObject* soldier) {
        SCOPED_TRACE(creature.Name());
        const auto* agent = creature.GetGameObject().template GetComponent<engine::NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_TRUE(agent->IsOnNavMesh());
        EXPECT_EQ(creature.Target(), soldier);
    }
};

}  // namespace

TEST_F(LevelCreaturesTest, EveryMeleeStickmanAndSpiderStandsOnTheMeshAndHuntsTheSoldier) {
    size_t melee = 0, spiders = 0;
    for (int level = 1; level <= game::GameModel::LevelIndexMax; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        game::GameModel::LevelIndex = level;
        ASSERT_TRUE(rt.LoadSceneNow(game::scenes::kGameLevels));
        rt.Run(5);  // the level is added, and its creatures have set themselves up
        const engine::GameObject* soldier = rt.Find("Player");
        ASSERT_NE(soldier, nullptr);
        for (const game::EnemyDuzoriraMelee* m : rt.FindComponents<game::EnemyDuzoriraMelee>()) {
            ExpectReady(*m, soldier);
            ++melee;
        }
        for (const game::EnemySpider* s : rt.FindComponents<game::EnemySpider>()) {
            ExpectReady(*s, soldier);
            ++spiders;
        }
    }
    EXPECT_GT(melee, 0u);
    EXPECT_GT(spiders, 0u);
}
