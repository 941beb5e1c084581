// The fixture of the tests that hold the shipped scenes to what they promise: a runtime on the real
// content folder with its assets and the engine's services, from a fresh game model, fresh advertising
// books and an unscripted random stream.
#pragma once

#include <gtest/gtest.h>

#include "game/GameTestTypes.h"

#include <vector>

#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "flow/Advertising.h"

namespace game_test {

class ShippedContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProcessState();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        engine::InstallEngineServices(rt);
    }
    void TearDown() override { ResetProcessState(); }

    // The process-wide state the shipped scenes read or change, as a new process starts it.
    static void ResetProcessState() {
        engine::Random::ClearScript();
        game::GameModel::ResetProcessState();
        game::InterstitialIntegration::ResetProcessState();
        game::MoreAppsButton::_levelLoadCounter = 0;
    }

    engine::ContentDatabase db{TARNVALE_CONTENT, GameTypes()};
    engine::Runtime rt{GameTypes(), &db};  // the game's own frame time
};

}  // namespace game_test
