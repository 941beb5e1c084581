/*
 * Adds up the ball's age each frame and, once it exceeds the lifetime, spawns the explosion at its
 * position and destroys the ball.
 */
#include "combat/LavaBall.h"

#include "GameTypes.h"

#include "combat/ObjectSpawner.h"
#include "engine/Object.h"
#include "engine/Runtime.h"

namespace game {

void LavaBall::OnFrame() {
    age += GetRuntime().DeltaTime();
    if (!(age > lifetime)) return;
    ObjectSpawner::SpawnLavaBallExplosion(GetTransform().Position());
    GetRuntime().Destroy(&GetGameObject());
}

namespace {
const GameType<LavaBall> kLavaBallType("LavaBall");
}  // namespace

}  // namespace game
