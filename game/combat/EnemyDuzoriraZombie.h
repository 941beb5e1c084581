// The zombie stickman: a melee enemy that walks the navigation mesh toward its target (the player or a
// hostile enemy), now and then wanders around that target instead, plays an attack clip once close and
// bites a moment later if the target is still within reach.
//
// States (each installs its per-frame step in `currentStep`):
//   Idle    stands; moves once the target is nearer than `_minDetectDist`, attacks within `attackDistance`
//   Move    walks to the target, or to the wander point while wandering and moving; attacks within
//           `attackDistance` (+ 0.5 off the mesh), idles off the mesh beyond that
//   Attack  faces the target; a new blow each time the attack clip has ended, back to Move beyond
//           `attackDistance` + 1
//   Dead    the object is on its way out; nothing runs any more
// Every blow schedules `Strike` 0.2 s later, which plays an attack sound and bites within kBiteReach.
//
// Death is final: the first of OnDie (killed) and OnDieNoRagdoll (removed quietly when far from the
// player) wins and every later call does nothing. Only a kill by the player pays: the analytics line, the
// lifetime and match counters, the kill toast, experience and, with even chance, a coin.
#pragma once

#include <string>
#include <vector>

#include "combat/EnemyBase.h"
#include "engine/Assets.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Animation;
class AudioSource;
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

class EnemyDuzoriraZombie : public EnemyBase {
  public:
    // Set in the template.
    engine::Ref<engine::AudioSource> _audioSourceAttack;
    std::vector<engine::SoundRef> _clipsAttack;  // one picked at random per strike
    engine::Ref<engine::NavMeshAgent> _agent;
    engine::Ref<engine::Animation> _characterAnimation;
    std::vector<std::string> ATTACK_NAMES;  // attack clips, one picked at random per blow
    std::string MOVE = "Run";
    std::string IDLE = "Idle";
    std::string _zombieNotificationName = "Zombie";  // the kill toast reads "Killed " + this
    float _zombieHealth = 0.25f;
    float _zombieAttackDamage = 10;
    engine::TemplateRef _ragdollPrefab;  // empty: the shared zombie ragdoll
    int _maxLootIndex = 9;               // coin templates are numbered 0 to _maxLootIndex - 1

    // A bite lands on a target at most this far (between origins).
    static constexpr float kBiteReach = 2.0f;
    // Farther than this from the player a zombie is removed.
    static constexpr float kDespawnDistance = 200.0f;
    // Seconds a ragdoll lies before it removes itself.
    static constexpr float kRagdollLifetime = 15.0f;
    static constexpr const char* kKillEvent = "Killed Enemy Zombie Duzorira";
    static constexpr const char* kCoinPath = "Game/LootPickups/PickupCoin";

    // Called by name through delayed and repeating calls.
    void Init();
    void ChooseMoveDestination();
    void UpdateMovingFlag();
    void DespawnIfFar();
    void Strike();

    // The quiet removal: counts a match kill and leaves, with no ragdoll and no reward. Final, like OnDie.
    void OnDieNoRagdoll();

    // Targets of animation events that the stickman clips share: the first enters idle, the second does
    // nothing.
    void ShootAttack();
    void PauseFiring() {}

  protected:
    void OnStart() override;
    void OnUpdate() override;
    void CreateRagdoll() override;
    void OnDie(bool byPlayer) override;

  private:
    void EnterIdle();
    void EnterMove();
    void EnterAttack();
    void IdleStep();
    void MoveStep();
    void AttackStep();
    void Hit();

    void PlayClip(const std::string& name);
    bool AnyClipPlaying() const;
    void KeepYawOnly();
    void ReportOnce(bool& reported, const std::string& what);

    void (EnemyDuzoriraZombie::*currentStep)() = nullptr;
    float attackDistance = 3;
    engine::Vector3 moveDestination;
    float wanderRadius = 36;
    bool useMoveDestination = false;
    bool isMoving = false;
    engine::Vector3 lastPosition;
    bool isDead = false;

    bool attackNamesReported = false;
    bool attackClipsReported = false;
    bool lootIndexReported = false;
};

}  // namespace game
