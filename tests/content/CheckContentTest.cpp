// The game's own content loads without a single error.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "combat/EnemyBase.h"
#include "core/GameEnums.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Registry.h"

// Every game class registers itself from its own source; the list is complete in this binary when the
// content above loads cleanly. Here: bases and priorities survive the move, and a second run is harmless.
TEST(GameContent, GameTypesRegisterWithTheirBasesAndPrioritiesOnEveryRegistry) {
    engine::Registry first, second;
    for (engine::Registry* r : {&first, &second}) {
        engine::RegisterEngineTypes(*r);
        game::RegisterGameTypes(*r);
    }
    size_t count = second.Types().size();
    game::RegisterGameTypes(second);
    EXPECT_EQ(second.Types().size(), count);
    EXPECT_EQ(first.Types().size(), count);
    struct Case {
        const char* type;
        const char* base;
        int priority;
    };
    for (const Case& c :
         {Case{"EnemyDuzorira", "EnemyBase", 0}, Case{"TestTargetEnemy", "EnemyBase", 0},
          Case{"NotificationKillUI", "NotificationWindow", 0}, Case{"GameController", nullptr, -100}}) {
        SCOPED_TRACE(c.type);
        const engine::TypeInfo* type = first.Find(c.type);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->base, c.base ? first.Find(c.base) : nullptr);
        EXPECT_EQ(type->priority, c.priority);
    }
    EXPECT_NE(first.Enum<game::WeaponType>(), nullptr);
    EXPECT_NE(first.Enum<game::UnitType>(), nullptr);
    EXPECT_NE(first.Enum<game::BloodType>(), nullptr);
}

TEST(GameContent, EverySceneAndTemplateLoadsCleanly) {
    engine::Registry registry;
    engine::RegisterEngineTypes(registry);
    game::RegisterGameTypes(registry);
    engine::ContentDatabase db(TARNVALE_CONTENT, registry);
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(db.LoadAssets(errors));
    auto more = db.CheckAll();
    errors.insert(errors.end(), more.begin(), more.end());
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    EXPECT_FALSE(db.SceneNames().empty());
}
