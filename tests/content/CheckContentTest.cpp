// The game's own content loads without a single error.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Registry.h"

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
