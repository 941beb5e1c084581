// The tutorial's shooting dummies. A TrainingEnemy stands asleep until its TrainingEnemyActivateTrigger is
// walked into, then takes hits and plays its death when its health falls below zero.
//
// A dummy is target practice only: it never joins the game model's live-enemy list, never looks for a
// target, never attacks and pays nothing, whoever shoots it.
//
// Asleep   component disabled (the player's aim ignores a disabled enemy), hit box off
// Woken    component enabled, "Start" playing, hit box on
// Dead     "Death" playing, hit box off, the component removed; the object stays with its animation
#pragma once

#include "combat/EnemyBase.h"
#include "engine/Handle.h"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
}  // namespace engine

namespace game {

class TrainingEnemy : public EnemyBase {
  public:
    // Set in the template.
    engine::Ref<engine::Animator> _animator;  // with the states "Start" and "Death"
    engine::Ref<engine::BoxCollider> _colliderHit;

    // One shot of most guns takes it below zero; a hit of exactly this much in all still leaves it up.
    static constexpr float kHealth = 0.2f;

    float Health() const { return health; }

    // Wakes the dummy: "Start" plays and the hit box goes on.
    void OnActivate();

  protected:
    // The dummy has its own creation and no per-frame work, so the base's OnStart and OnUpdate never run.
    void OnCreate() override;
    void OnFrame() override;
    // Whoever fired. Hits later in the frame of death land here again: the component only goes at the
    // frame's end, and replaying "Death" with the hit box off changes nothing the player sees.
    void OnDie(bool byPlayer) override;

  private:
    void PlayState(const char* state);
    void SetHitBox(bool on);
};

// The volume that wakes one dummy. At creation it puts the dummy to sleep and switches off the collider it
// is given; the first body to enter, whatever its tag, wakes the dummy and removes the trigger's object.
class TrainingEnemyActivateTrigger : public engine::Behaviour {
  public:
    // Set in the scene.
    engine::Ref<TrainingEnemy> enemy;
    engine::Ref<engine::BoxCollider> _colliderHit;

  protected:
    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    // Two bodies can enter in the same physics step, before the object is gone at the frame's end.
    bool fired = false;
};

}  // namespace game
