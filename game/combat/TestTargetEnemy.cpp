/*
 * Joins the game model's enemy list at start and leaves it at the first death, with the dead flag
 * keeping later calls out.
 */
#include "combat/TestTargetEnemy.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"

namespace game {

void TestTargetEnemy::OnStart() {
    health = _startHealth;
    GameModel::RegisterEnemy(this);
}

void TestTargetEnemy::OnDie(bool byPlayer) {
    if (dead) return;
    dead = true;
    engine::Log::Line("Target " + Name() + " down (by player: " + engine::BoolText(byPlayer) + ")");
    // Takes the target off the list at once, while its object lasts until the frame's end.
    GameModel::UnregisterEnemy(this);
    GetRuntime().Destroy(&GetGameObject());
}

namespace {
// The shooting range's targets.
const GameType<TestTargetEnemy, EnemyBase> kTestTargetEnemyType("TestTargetEnemy", [](auto& type) {
    type.Field("_startHealth", &TestTargetEnemy::_startHealth);
});
}  // namespace

}  // namespace game
