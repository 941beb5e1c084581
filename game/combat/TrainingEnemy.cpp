/*
 * Runs a dummy that its trigger first puts to sleep and later wakes. The trigger's OnCreate
 * disables the dummy's component; its first OnTriggerEnter enables it again and calls OnActivate,
 * which starts the animation and switches the hit box on. OnDie switches the hit box off and
 * removes the component.
 */
#include "combat/TrainingEnemy.h"

#include <string>

#include "GameTypes.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

namespace game {

void TrainingEnemy::OnCreate() {
    health = kHealth;
}

void TrainingEnemy::OnFrame() {
    // The engine's own version marks the component as having no per-frame work, so it is not called again.
    engine::Behaviour::OnFrame();
}

void TrainingEnemy::OnActivate() {
    PlayState("Start");
    SetHitBox(true);
}

void TrainingEnemy::OnDie(bool /*byPlayer*/) {
    PlayState("Death");
    SetHitBox(false);
    GetRuntime().Destroy(this);
}

void TrainingEnemy::PlayState(const char* state) {
    // A missing animator costs only the animation and one error line per call; the callers still
    // switch the hit box.
    if (auto* animator = _animator.Get())
        animator->Play(state);
    else
        engine::Log::Error("TrainingEnemy on " + GetGameObject().Name() + ": no _animator to play \"" +
                           state + "\"");
}

void TrainingEnemy::SetHitBox(bool on) {
    if (auto* box = _colliderHit.Get()) box->SetEnabled(on);
}

void TrainingEnemyActivateTrigger::OnCreate() {
    if (auto* box = _colliderHit.Get()) box->SetEnabled(false);
    if (auto* dummy = enemy.Get())
        dummy->SetEnabled(false);
    else
        engine::Log::Error("TrainingEnemyActivateTrigger on " + GetGameObject().Name() +
                           ": no enemy to wake");
}

void TrainingEnemyActivateTrigger::OnTriggerEnter(engine::Collider& /*other*/) {
    // No tag test: whatever reaches the volume wakes the dummy.
    if (fired) return;
    // Set before the dummy is looked up, so the trigger is spent even when there is no dummy to
    // wake.
    fired = true;
    if (auto* dummy = enemy.Get()) {
        // Enabled first, so the component is already on when "Start" plays and the hit box begins
        // to take hits.
        dummy->SetEnabled(true);
        dummy->OnActivate();
    }
    GetRuntime().Destroy(&GetGameObject());
}

namespace {
const GameType<TrainingEnemy, EnemyBase> kTrainingEnemyType("TrainingEnemy", [](auto& type) {
    type.Field("_animator", &TrainingEnemy::_animator)
        .Field("_colliderHit", &TrainingEnemy::_colliderHit)
        .Method("OnActivate", &TrainingEnemy::OnActivate);
});

const GameType<TrainingEnemyActivateTrigger> kTrainingEnemyActivateTriggerType(
    "TrainingEnemyActivateTrigger", [](auto& type) {
        type.Field("enemy", &TrainingEnemyActivateTrigger::enemy)
            .Field("_colliderHit", &TrainingEnemyActivateTrigger::_colliderHit);
    });
}  // namespace

}  // namespace game
