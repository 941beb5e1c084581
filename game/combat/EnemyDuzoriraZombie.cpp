/*
 * Runs a melee zombie as a small state machine: OnUpdate calls the step that currentStep points
 * at, and the Enter methods swap that pointer and start the matching clip. OnStart sets up the
 * timers, and no step runs until the delayed Init has installed a first state. Timers work beside
 * the steps through shared fields: ChooseMoveDestination and UpdateMovingFlag write the wander
 * point and flags that MoveStep reads. A blow goes from EnterAttack through a delayed Strike to
 * Hit, and the last two look the target up afresh because it may vanish in between. Both ways of
 * dying set isDead and clear currentStep before they destroy the object.
 */
#include "combat/EnemyDuzoriraZombie.h"

#include "GameTypes.h"

#include <string>

#include "combat/ObjectSpawner.h"
#include "combat/PlayerBody.h"
#include "combat/WeaponData.h"
#include "core/CommonScripts.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "ui/Notifications.h"

namespace game {

using engine::GameObject;
using engine::Random;
using engine::Vector3;

// ---- creation and set-up ----

void EnemyDuzoriraZombie::OnStart() {
    // Uniform scale between 0.4 and 0.5, so a draw of 0.5 gives 0.45 on all three axes.
    float s = 0.4f + 0.1f * Random::Value();
    GetTransform().SetLocalScale({s, s, s});
    Invoke(&EnemyDuzoriraZombie::Init, 0.01f);
    // Each interval is drawn once; the first call of each runs right away, so a zombie born far from the
    // player is gone after its first frame.
    float r = Random::Value();
    InvokeRepeating(&EnemyDuzoriraZombie::ChooseMoveDestination, 0, 1 + 2 * r);
    float r2 = Random::Value();
    InvokeRepeating(&EnemyDuzoriraZombie::DespawnIfFar, 0, 10 + r2);
    InvokeRepeating(&EnemyDuzoriraZombie::UpdateMovingFlag, 0, 2);

    // A missing reference is reported and start-up goes on, since every later use of these three
    // tests the handle first.
    if (!_agent)
        engine::Log::Error("EnemyDuzoriraZombie on \"" + Name() + "\" has no _agent: it cannot walk");
    if (!_characterAnimation)
        engine::Log::Error("EnemyDuzoriraZombie on \"" + Name() + "\" has no _characterAnimation");
    if (!_audioSourceAttack)
        engine::Log::Error("EnemyDuzoriraZombie on \"" + Name() +
                           "\" has no _audioSourceAttack: its bites are silent");
}

// Registers the zombie even when no player body exists. In that case it goes idle, and IdleStep
// does the searching for a target frame by frame.
void EnemyDuzoriraZombie::Init() {
    GameModel::RegisterEnemy(this);
    float r = Random::Value();
    // Speed is drawn between 4 and 8; a draw of 0.25 gives 5.
    if (auto* agent = _agent.Get()) agent->_speed = 4 + 4 * r;
    if (!PlayerBody::Soldier() && !PlayerBody::Zombie()) {
        EnterIdle();
        return;
    }
    // The soldier is the provisional target, which gives MoveStep somewhere to go until the search
    // scheduled below runs 1 to 2 seconds later.
    if (GameObject* soldier = PlayerBody::Soldier()) _target = soldier;
    WeaponData::Init();
    health = _zombieHealth;
    Invoke(&EnemyDuzoriraZombie::FindClosestTarget, 1 + Random::Value());
    EnterMove();
}

// currentStep is null from OnStart until Init and again after death, hence the test before the
// call.
void EnemyDuzoriraZombie::OnUpdate() {
    if (isDead) return;
    if (currentStep) (this->*currentStep)();
}

// ---- states ----

void EnemyDuzoriraZombie::EnterIdle() {
    // Making its own position the destination ends the walk; otherwise the agent would keep the
    // last destination MoveStep gave it.
    if (auto* agent = _agent.Get(); agent && agent->IsOnNavMesh())
        agent->SetDestination(GetTransform().Position());
    PlayClip(IDLE);
    currentStep = &EnemyDuzoriraZombie::IdleStep;
}

void EnemyDuzoriraZombie::IdleStep() {
    GameObject* target = _target.Get();
    if (!target) {
        FindClosestTarget();
        return;
    }
    GetTransform().LookAt(target->GetTransform().Position());
    float d = DistanceTo(*target);
    // Detection is tested before attack range. With _minDetectDist at 20, a target 2 away leads to
    // Move first, and MoveStep then hands over to the attack unless the zombie is wandering.
    if (d < _minDetectDist)
        EnterMove();
    else if (d <= attackDistance)
        EnterAttack();
}

void EnemyDuzoriraZombie::EnterMove() {
    PlayClip(MOVE);
    currentStep = &EnemyDuzoriraZombie::MoveStep;
}

void EnemyDuzoriraZombie::MoveStep() {
    GameObject* target = _target.Get();
    if (!target) {
        EnterIdle();
        return;
    }
    if (!AnyClipPlaying()) PlayClip(MOVE);
    float d = DistanceTo(*target);
    // Within 0.5 of the wander point a new draw is made at once instead of waiting for the timer.
    // That draw may also end the wandering, so useMoveDestination can differ in the tests below.
    if (useMoveDestination && engine::Distance(GetTransform().Position(), moveDestination) < 0.5f)
        ChooseMoveDestination();
    auto* agent = _agent.Get();
    // While wandering on the mesh this branch is taken at any distance, so a target 2 away is not
    // attacked until a draw turns wandering off.
    if ((d > attackDistance || useMoveDestination) && agent && agent->IsOnNavMesh()) {
        agent->SetDestination(useMoveDestination && isMoving ? moveDestination
                                                             : target->GetTransform().Position());
        return;
    }
    // On the mesh this is reached within attackDistance and not wandering. Off the mesh the extra
    // 0.5 counts: at 3.4 the zombie attacks, at 5 it goes idle.
    if (d <= attackDistance + 0.5f)
        EnterAttack();
    else
        EnterIdle();
}

// Begins one blow; AttackStep calls it again for each further one. The step is installed before
// the clip is chosen, so a zombie with no attack clips still enters the state and still schedules
// its strike.
void EnemyDuzoriraZombie::EnterAttack() {
    currentStep = &EnemyDuzoriraZombie::AttackStep;
    if (ATTACK_NAMES.empty())
        ReportOnce(attackNamesReported, "no ATTACK_NAMES: it bites without an attack clip");
    else
        PlayClip(ATTACK_NAMES[static_cast<size_t>(Random::Range(0, static_cast<int>(ATTACK_NAMES.size())))]);
    Invoke(&EnemyDuzoriraZombie::Strike, 0.2f);
}

void EnemyDuzoriraZombie::AttackStep() {
    GameObject* target = _target.Get();
    if (!target) {
        EnterIdle();
        KeepYawOnly();
        FindClosestTarget();
        return;
    }
    // LookAt also tilts the body toward a target that stands higher or lower, so KeepYawOnly has
    // to follow it.
    GetTransform().LookAt(target->GetTransform().Position());
    KeepYawOnly();
    float d = DistanceTo(*target);
    // Leaving takes more distance than entering: the attack starts at 3 and is given up beyond 4,
    // so a target hovering around 3.2 does not flip the zombie between states.
    if (d > attackDistance + 1) {
        EnterMove();
        return;
    }
    // The next blow follows an attack clip that has ended. A paused game holds every clip where it is, and
    // a clip that cannot play at all never plays: either way no blow is asked for while no time passes,
    // or the strikes would pile up and all land in the first frame after the pause.
    if (GetRuntime().DeltaTime() > 0 && !AnyClipPlaying()) EnterAttack();
}

// ---- the bite ----

void EnemyDuzoriraZombie::Strike() {
    GameObject* target = _target.Get();
    if (!target) return;
    float d = DistanceTo(*target);
    // A sound still playing is left to finish. The sound does not depend on reach: a target at 2.5
    // is close enough to be attacked but beyond kBiteReach, so the blow is heard and does no
    // damage.
    if (auto* source = _audioSourceAttack.Get(); source && !source->IsPlaying()) {
        if (_clipsAttack.empty()) {
            ReportOnce(attackClipsReported, "no _clipsAttack: its bites are silent");
        } else {
            source->SetClip(
                _clipsAttack[static_cast<size_t>(Random::Range(0, static_cast<int>(_clipsAttack.size())))]);
            source->Play();
        }
    }
    if (d <= kBiteReach) Hit();
}

void EnemyDuzoriraZombie::Hit() {
    GameObject* target = _target.Get();
    if (!target) return;
    // A bite is worth its frame's time, and the player's damage rule charges every hit a minimum: in a
    // frame where no time passes there is no bite at all.
    float frameTime = GetRuntime().DeltaTime();
    if (frameTime <= 0) return;
    // Copied before any damage is dealt, so the blood lands in the right place even if the bite
    // removes the target.
    const Vector3 targetPosition = target->GetTransform().Position();
    if (targetIsPlayer) {
        // A zombie-side player is never bitten by its own kind.
        if (!PlayerBody::Soldier()) return;
        // With damage 10, a draw of 0.5 and a frame of 0.02 s the bite is worth 0.1.
        GameModel::DamagePlayer(Random::Value() * _zombieAttackDamage * frameTime);
        GameModel::RaisePlayerHit();
    } else {
        EnemyBase* enemy = _targetEnemyBase.Get();
        if (!enemy) return;
        enemy->GetDamage(Random::Value() * _zombieAttackDamage * frameTime, false);
    }
    ObjectSpawner::SpawnBloodImpact(targetPosition, GetTransform().Rotation());
}

// ---- repeating calls ----

void EnemyDuzoriraZombie::ChooseMoveDestination() {
    GameObject* target = _target.Get();
    if (!target) return;
    float u = Random::Range(-wanderRadius, wanderRadius);
    float v = Random::Range(-wanderRadius, wanderRadius);
    moveDestination = target->GetTransform().Position() + Vector3(u, 0, v);
    useMoveDestination = Random::Value() > 0.5f;
}

void EnemyDuzoriraZombie::UpdateMovingFlag() {
    // Moved more than 0.1 since the last check: a zombie that stands stuck stops heading for its wander
    // point and goes for the target instead.
    const Vector3 here = GetTransform().Position();
    // This is net displacement between two checks 2 seconds apart, so a zombie that has walked a
    // loop back to the same spot counts as standing.
    isMoving = engine::Distance(here, lastPosition) > 0.1f;
    lastPosition = here;
}

void EnemyDuzoriraZombie::DespawnIfFar() {
    const Vector3 here = GetTransform().Position();
    // Either player body being too far is enough: a soldier at 250 removes the zombie even with a
    // zombie-side player at 50.
    if (GameObject* soldier = PlayerBody::Soldier();
        soldier && engine::Distance(soldier->GetTransform().Position(), here) > kDespawnDistance) {
        OnDieNoRagdoll();
        return;  // one removal is all there is
    }
    if (GameObject* zombie = PlayerBody::Zombie();
        zombie && engine::Distance(zombie->GetTransform().Position(), here) > kDespawnDistance)
        OnDieNoRagdoll();
}

// ---- death ----

void EnemyDuzoriraZombie::OnDieNoRagdoll() {
    if (isDead) return;
    isDead = true;
    currentStep = nullptr;
    GameModel::AddKill();
    GameModel::UnregisterEnemy(this);
    GetRuntime().Destroy(&GetGameObject());
}

void EnemyDuzoriraZombie::OnDie(bool byPlayer) {
    // Dead first: whatever happens further on, a second hit finds the zombie dead.
    if (isDead) return;
    isDead = true;
    currentStep = nullptr;
    GameModel::UnregisterEnemy(this);
    // Has to come before Destroy, because the ragdoll takes its position and rotation from this
    // object.
    CreateRagdoll();
    if (byPlayer) {
        GameModel::lastFeedTime = GetRuntime().TimeSinceSceneLoad();
        GameModel::LogEvent(kKillEvent);
        // This is the lifetime count that EnemySpawner compares with kEasyModeWaveKills; AddKill
        // below is the separate match count.
        GameModel::SetZombiesKilled(GameModel::GetZombiesKilled() + 1);
        GameModel::AddKill();
        GameModel::RaiseZombieKilled();
        if (NotificationKillUI* toast = NotificationKillUI::Instance.Get())
            toast->ShowNotification("Killed " + _zombieNotificationName);
        GameModel::AddXpForKill();
        if (Random::Value() > 0.5f) {
            // Below 1 there is no number to draw, so the fault is reported instead of building a
            // template path from an empty range.
            if (_maxLootIndex < 1) {
                ReportOnce(lootIndexReported,
                           "_maxLootIndex " + std::to_string(_maxLootIndex) + " names no coin");
            } else {
                // The upper bound is left out: with the default 9 the draw gives 0 to 8, and a 4
                // spawns "Game/LootPickups/PickupCoin4".
                int i = Random::Range(0, _maxLootIndex);
                ObjectSpawner::Spawn(kCoinPath + std::to_string(i), GetTransform().Position());
            }
        }
    }
    GetRuntime().Destroy(&GetGameObject());
}

void EnemyDuzoriraZombie::CreateRagdoll() {
    const Vector3 position = GetTransform().Position();
    const engine::Quaternion rotation = GetTransform().Rotation();
    GameObject* ragdoll = nullptr;
    if (_ragdollPrefab) {
        ragdoll = GetRuntime().Instantiate(_ragdollPrefab, position, rotation);
        // The body keeps the template's size, not the zombie's random one.
        if (ragdoll) ragdoll->GetTransform().SetLocalScale(Vector3::One());
    } else {
        ragdoll = ObjectSpawner::SpawnZombieRagdoll(position, rotation);
    }
    if (!ragdoll) return;
    // The timer sits on the ragdoll, not on the zombie, which is destroyed right after this call.
    ragdoll->AddComponent<DestroyAfterTime>()->TimerMax = kRagdollLifetime;
}

// A clip event may arrive after death; without the check it would put a step back into
// currentStep. Going idle does not cancel a Strike already scheduled.
void EnemyDuzoriraZombie::ShootAttack() {
    if (isDead) return;
    EnterIdle();
}

// ---- helpers ----

void EnemyDuzoriraZombie::PlayClip(const std::string& name) {
    if (auto* animation = _characterAnimation.Get()) animation->Play(name);
}

bool EnemyDuzoriraZombie::AnyClipPlaying() const {
    auto* animation = _characterAnimation.Get();
    return animation && animation->IsPlaying();
}

// Drops pitch and roll and keeps the heading: (20, 135, 5) becomes (0, 135, 0).
void EnemyDuzoriraZombie::KeepYawOnly() {
    GetTransform().SetEulerAngles({0, GetTransform().EulerAngles().y, 0});
}

// The caller passes the flag that belongs to its fault, so each fault is logged once per zombie
// although the blows that reveal it repeat.
void EnemyDuzoriraZombie::ReportOnce(bool& reported, const std::string& what) {
    if (reported) return;
    reported = true;
    engine::Log::Error("EnemyDuzoriraZombie on \"" + Name() + "\": " + what);
}

namespace {
// Binds names to the template fields and to methods reached by name. Run-time state such as
// currentStep, isDead and the wander fields is not bound.
const GameType<EnemyDuzoriraZombie, EnemyBase> kEnemyDuzoriraZombieType(
    "EnemyDuzoriraZombie", [](auto& type) {
        type.Field("_audioSourceAttack", &EnemyDuzoriraZombie::_audioSourceAttack)
            .Field("_clipsAttack", &EnemyDuzoriraZombie::_clipsAttack)
            .Field("_agent", &EnemyDuzoriraZombie::_agent)
            .Field("_characterAnimation", &EnemyDuzoriraZombie::_characterAnimation)
            .Field("ATTACK_NAMES", &EnemyDuzoriraZombie::ATTACK_NAMES)
            .Field("MOVE", &EnemyDuzoriraZombie::MOVE)
            .Field("IDLE", &EnemyDuzoriraZombie::IDLE)
            .Field("_zombieNotificationName", &EnemyDuzoriraZombie::_zombieNotificationName)
            .Field("_zombieHealth", &EnemyDuzoriraZombie::_zombieHealth)
            .Field("_zombieAttackDamage", &EnemyDuzoriraZombie::_zombieAttackDamage)
            .Field("_ragdollPrefab", &EnemyDuzoriraZombie::_ragdollPrefab)
            .Field("_maxLootIndex", &EnemyDuzoriraZombie::_maxLootIndex)
            .Method("Init", &EnemyDuzoriraZombie::Init)
            .Method("ChooseMoveDestination", &EnemyDuzoriraZombie::ChooseMoveDestination)
            .Method("UpdateMovingFlag", &EnemyDuzoriraZombie::UpdateMovingFlag)
            .Method("DespawnIfFar", &EnemyDuzoriraZombie::DespawnIfFar)
            .Method("Strike", &EnemyDuzoriraZombie::Strike)
            .Method("OnDieNoRagdoll", &EnemyDuzoriraZombie::OnDieNoRagdoll)
            .Method("ShootAttack", &EnemyDuzoriraZombie::ShootAttack)
            .Method("PauseFiring", &EnemyDuzoriraZombie::PauseFiring);
    });
}  // namespace

}  // namespace game
