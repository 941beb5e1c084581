/*
 * Counts a timer down by the frame time and, when it drops below zero, draws the next pause and
 * spawns one enemy.
 */
#include "combat/LevelEnemySpawner.h"

#include "GameTypes.h"

#include "combat/ObjectSpawner.h"
#include "core/GameModel.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace game {

void LevelEnemySpawner::OnFrame() {
    timer -= GetRuntime().DeltaTime();
    if (timer < 0) SpawnOne();
}

void LevelEnemySpawner::SpawnOne() {
    ResetSpawnTimer();
    pickAttempts = 0;
    ObjectSpawner::SpawnEnemy(GetTransform().Position());
}

void LevelEnemySpawner::ResetSpawnTimer() {
    // The integer Range leaves out its upper bound, hence the + 1. A draw of 15 gives 12 seconds
    // after 3 kills; after 8 it gives 7, so the floor applies.
    const int a = engine::Random::Range(kLeastDraw, kMostDraw + 1) - GameModel::kills;
    timer = a < kLeastDraw ? kFloorPause : static_cast<float>(a);
}

namespace {
const GameType<LevelEnemySpawner> kLevelEnemySpawnerType("LevelEnemySpawner", [](auto& type) {
    type.Field("_camera", &LevelEnemySpawner::_camera);
});
}  // namespace

}  // namespace game
