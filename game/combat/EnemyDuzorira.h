// The gun stickman: the soldier of a team match. It belongs to the blue or the red army, walks the
// navigation mesh, picks the nearest hostile target (a soldier of the other army, or the local player when
// the player is on the other side), shoots at it, and dies into a ragdoll. The arena's enemy spawner reads
// the game model's `teamAlive` counts, which each stickman raises in Init and lowers at its death, to
// choose which army to reinforce.
//
// States: created (no step) -> Init after 0.01 s -> move (idle when no player of either kind exists) ->
// idle / move / shoot -> death. Each state installs its per-frame step in `currentStep`.
//   idle  -> move   the target is beyond `_playerRadiusShoot` + 2
//   idle  -> shoot  the target is within that range, in sight, and Init was more than 2 s ago
//   move  -> idle   no target, or within `_playerRadiusShoot` after 0.3 s of sight, or off the mesh
//   shoot -> idle   no target; ShootStop
//   shoot -> move   the target is beyond `_playerRadiusShoot` + 2 or out of sight
//   shoot -> shoot  the shoot clip has ended, the target is within 4 or in sight, the level is older than 2 s
// Idle and move run their work every 0.33 s; shoot runs every frame. Nothing shoots while the frame time is
// 0 (a paused game): each damage tick costs the player at least a fixed share of health whatever its
// length, so a paused stickman would otherwise wear the player down.
//
// Sight: a ray from 2 units above the feet toward the target's origin, every 0.29 s at most. Only scenery
// (an object without a parent) blocks it; bodies are built of child objects. Aimed at the origin, the ray
// meets a target on the floor only if one of its colliders holds its origin (otherwise the floor under its
// feet comes first): the templates' hit zone reaches a little below the feet for that reason.
//
// Friendship: the player's friendly speech can win over a stickman that `canBeFriend` while no other
// friend stands within 100 of the player; a friend no longer targets the player (it keeps its army) until
// the player shoots it.
//
// Clip names follow the weapon the local player holds (the game model's `currentWeapon`), not the
// stickman's own: every stickman plays the handgun clips while the player holds a pistol.
#pragma once

#include <string>

#include "combat/DuzoriraSounds.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/EnemyBase.h"
#include "combat/WeaponData.h"
#include "core/GameEnums.h"
#include "engine/Animation.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Navigation.h"
#include "engine/Rendering.h"

namespace game {

class EnemyDuzorira : public EnemyBase {
  public:
    // Set in the template.
    engine::Ref<engine::NavMeshAgent> _agent;               // disabled in the template until EnableAgent
    engine::Ref<engine::Animation> _characterAnimationTop;  // the idle, run and shoot clips
    engine::Ref<DuzoriraWeaponsView> _weaponsView;
    engine::Ref<DuzoriraSounds> _sounds;
    engine::ObjectRef _weaponDropPos;  // where a dropped weapon appears
    engine::ObjectRef _enemyHitZone;   // the collider the player's aim finds; its scale follows friendship
    engine::Ref<engine::Animator> _friendSpeechAnimator;  // its object is hidden at Init
    // The head: out of view, shots take a fifth of the damage to the player.
    engine::Ref<engine::Renderer> _headRenderer;

    // Set by Init (the template's value stays when no player exists at Init).
    float _playerRadiusShoot = 0;  // shooting range, a whole number from 15 to 44
    WeaponType _weapon = WeaponType::None;
    // Results of the sight test.
    float _timeSeeingPlayer = 0;  // frame times of the tests that saw the target since the last blocked one
    bool _canSeeTarget = false;

    // Clip names per weapon, filled by Init; looked up with the player's weapon.
    WeaponAnimationTable WeaponsAnimationDictionary;

    static constexpr float kStepInterval = 0.33f;     // idle and move work at most this often
    static constexpr float kSightInterval = 0.29f;    // the sight test runs at most this often
    static constexpr float kRangeMargin = 2.0f;       // idle leaves for move beyond range + this
    static constexpr float kSeeingTimeToStop = 0.3f;  // the move state stops after this much sight
    static constexpr float kCloseRange = 4.0f;        // shoots on without sight this close
    static constexpr float kStartDelay = 2.0f;        // no shooting this long after Init or the level start
    static constexpr float kMachineGunInterval = 0.03f;  // machine guns deal damage at most this often
    static constexpr float kPauseFiringDelay = 0.2f;     // a single shot's firing effect lasts this long
    static constexpr float kDropDistance = 30.0f;        // weapons drop only this close to the player
    static constexpr float kBloodImpactDistance = 200.0f;
    static constexpr float kBloodImpactInterval = 0.1f;
    static constexpr float kSpeechRange = 50.0f;        // the friendly speech reaches this far
    static constexpr float kFriendNearPlayer = 100.0f;  // one friend at a time within this of the player
    static constexpr float kSpeechDisplayInterval = 2.0f;
    static constexpr float kRagdollLifetime = 15.0f;
    static constexpr const char* kFriendSpeechState = "EnemyFriendSpeech";
    static constexpr const char* kDropSuffix = "DROPPED!!";

    // The shoot clip of the player's weapon.
    std::string ShootAnimationName() const;

    // Scheduled by name.
    void Init();
    void EnableAgent();
    // Repeating: a random way point with chance one fifth, else where the target stands now.
    void ChooseMoveDestination();
    // Switches the firing effect off; scheduled after a single shot.
    void PauseFiring();
    // No code calls it; it may be bound to an animation event. Switches the firing effect off and idles.
    void ShootStop();
    // The game model's friendlySpeech event.
    void OnPlayersFriendlySpeech();

    // What the stickman is doing, for tools and tests.
    enum class State { None, Idle, Move, Shoot };
    State CurrentState() const;
    engine::GameObject* Target() const { return _target.Get(); }
    bool IsDead() const { return isDead; }
    bool CanBeFriend() const { return canBeFriend; }
    engine::Vector3 MoveDestination() const { return moveDestination; }

  protected:
    void OnStart() override;
    void OnUpdate() override;
    void CreateRagdoll() override;
    void OnDisableOverride() override;
    void OnGetDamage(bool byPlayer) override;
    void OnDie(bool byPlayer) override;

  private:
    using Step = void (EnemyDuzorira::*)();

    void EnterIdle();
    void EnterMove();
    void EnterShoot();
    void IdleStep();
    void MoveStep();
    void ShootStep();
    // Adds the frame time; true (and restarts the count) once more than kStepInterval has gathered.
    bool StepTimerDue();

    void UpdateLineOfSight();
    void FaceTarget();
    void FireShot();
    void CreateBloodImpact();
    void DropWeaponNear(engine::GameObject* playerBody);

    bool IsFriendNearPlayer() const;
    void MakeFriend();
    void MakeEnemy();
    void ShowFriendSpeech();

    void PlayClip(const std::string& clip);
    void SetFiring(bool on);
    const WeaponAnimationNames& Clips() const;
    // The army's living-soldier count, or null (after one line) when there is none for `Team`.
    int* TeamAliveCount() const;
    float Now() const;
    float FrameTime() const;
    bool HasTarget() const { return _target.Get() != nullptr; }
    float DistanceToTarget() const;

    Step currentStep = nullptr;
    float lastShotTime = 0;
    bool canBeFriend = false;
    float lastSpeechTime = 0;
    float spawnTime = 0;
    engine::Vector3 moveDestination;
    float lastImpactTime = 0;
    float lastSightCheckTime = 0;
    float lastTargetSearchTime = 0;
    float stepTimer = 0;
    bool isDead = false;
    // The army whose count Init raised; -1 until then, so a death before Init lowers nothing.
    int countedTeam = -1;
    bool noWayPointsLogged = false;
};

}  // namespace game
