// The registry every game test builds on: the engine's types, the game's, and the tests' own enemy kit.
#pragma once

#include <gtest/gtest.h>

#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "engine/EngineTypes.h"
#include "engine/Math.h"
#include "engine/Registry.h"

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
