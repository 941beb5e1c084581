// The melee stickman: carries one hand weapon, runs at the soldier player over the navigation mesh and
// strikes at close range. It only ever goes for the soldier (never a target search), so on the zombie side,
// or with no player at its set-up, it stands idle for good.
//
// States (each installs its per-frame step in `currentStep`; the steps run every frame):
//   Idle    faces the target; moves once it is nearer than `_minDetectDist`, attacks within
//           `attackDistance`
//   Move    chases up to `_minDetectDist` + 20 while farther than `attackDistance`; attacks within
//           `attackDistance` + 0.5, idles beyond the chase range
//   Attack  faces the target (upright); a new blow each time the "Attack" clip has ended, back to Move
//           beyond `attackDistance` + 1
// Every blow schedules `Strike` 0.2 s later, which hits only a player within kStrikeReach by then: the
// agent keeps walking to where it last chased, so a player who stands still is reached.
//
// Of all the hand weapons the template carries one is kept at creation. At death the stickman leaves a
// ragdoll of its own size and drops the kept weapon, which falls on its own and stays. Death is final: two
// lethal hits in one frame leave one ragdoll, drop the weapon once and count one kill. A kill by the player
// counts a kill and pays nothing else.
#pragma once

#include <string>
#include <vector>

#include "combat/EnemyBase.h"
#include "engine/Handle.h"

namespace engine {
class Animation;
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

class EnemyDuzoriraMelee : public EnemyBase {
  public:
    // Set in the template.
    engine::Ref<engine::NavMeshAgent> _agent;
    engine::Ref<engine::Animation> _characterAnimation;  // the clips "Idle", "Run" and "Attack"
    std::vector<engine::ObjectRef> _weapons;             // the hand weapons; one is kept at creation

    static constexpr float kHealth = 0.5f;  // from the set-up on, with a soldier player
    // A blow lands on a player at most this far (between origins) when it strikes.
    static constexpr float kStrikeReach = 2.0f;
    static constexpr float kStrikeDelay = 0.2f;
    // Once running, the chase goes on this much beyond `_minDetectDist`.
    static constexpr float kChaseMargin = 20.0f;
    // The agent's speed after the set-up lies in this range, whatever the template and the kills say.
    static constexpr float kMinSpeed = 5.5f;
    static constexpr float kMaxSpeed = 6.0f;
    static constexpr float kRagdollLifetime = 15.0f;
    static constexpr const char* kIdleClip = "Idle";
    static constexpr const char* kRunClip = "Run";
    static constexpr const char* kAttackClip = "Attack";

    // Scheduled by name.
    void Init();
    void Strike();
    // Targets of animation events the stickman clips share: the first enters idle, the second does nothing.
    void ShootAttack();
    void PauseFiring() {}

    // What the stickman is doing, for tools and tests.
    enum class State { None, Idle, Move, Attack };
    State CurrentState() const;
    engine::GameObject* Target() const { return _target.Get(); }
    bool IsDead() const { return isDead; }
    float AttackDistance() const { return attackDistance; }
    // The hand weapon it keeps: null before its creation, without weapons, or once that object is gone.
    engine::GameObject* KeptWeapon() const;

  protected:
    // Its own creation and per-frame work: the base's OnStart and OnUpdate never run.
    void OnCreate() override;
    void OnFrame() override;
    void CreateRagdoll() override;
    void OnDie(bool byPlayer) override;

  private:
    using Step = void (EnemyDuzoriraMelee::*)();

    void KeepOneWeapon();
    void DropWeapon();
    void EnterIdle();
    void EnterMove();
    void EnterAttack();
    void IdleStep();
    void MoveStep();
    void AttackStep();
    void Hit();

    void PlayClip(const char* name);
    bool AnyClipPlaying() const;

    Step currentStep = nullptr;
    int weaponIndex = -1;  // -1: no weapon kept
    float attackDistance = 3;
    bool isDead = false;
};

}  // namespace game
