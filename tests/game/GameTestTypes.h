// What every game test builds on: the registry (the engine's types, the game's and the tests' own enemy
// kit), the shipped content, frame options and the least arena.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace game_test {

inline const engine::Registry& GameTypes() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        game::RegisterGameTypes(r);
        RegisterCombatTestTypes(r);
        return r;
    }();
    return reg;
}

// The shipped content with its assets, read once per registry; it outlives every runtime that uses it.
inline engine::ContentDatabase& ShippedContent(const engine::Registry& registry = GameTypes()) {
    static std::map<const engine::Registry*, std::unique_ptr<engine::ContentDatabase>> databases;
    std::unique_ptr<engine::ContentDatabase>& db = databases[&registry];
    if (!db) {
        db = std::make_unique<engine::ContentDatabase>(TARNVALE_CONTENT, registry);
        std::vector<engine::ContentError> errors;
        EXPECT_TRUE(db->LoadAssets(errors));
        for (const engine::ContentError& e : errors) ADD_FAILURE() << e.ToString();
    }
    return *db;
}

// Runtime options stepping frames of `frameTime`.
inline engine::RuntimeOptions FramesOf(float frameTime) {
    engine::RuntimeOptions o;
    o.frameTime = frameTime;
    return o;
}

// The least arena: the controller, the player's object, its spawn points and an enemy spawner without
// spawn points.
inline const char* const kLeastArena = R"({ "objects": [
    { "name": "Player" },
    { "name": "Spawns", "components": [ { "type": "PlayerSpawnPositions",
        "Positions": ["Spawns/Blue"], "Positions2": ["Spawns/Red"] } ],
      "children": [ { "name": "Blue", "position": [200, 4, 200] }, { "name": "Red", "position": [10, 4, 10] } ] },
    { "name": "Spawner", "components": [ { "type": "EnemySpawner" } ] },
    { "name": "GameController", "components": [ { "type": "GameController", "_player": "Player",
        "_playerPositions": "Spawns", "_enemySpawner": "Spawner" } ] }
] })";

// A position (or any vector) within `tolerance` on every axis.
inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace game_test
