/*
 * Runs a gun stickman as a small state machine: each frame calls the current step, and the Enter
 * functions change the step together with its clip and firing effect. Walking brings it into
 * range, idling turns it toward the target and waits for a clear view, and shooting deals the
 * damage. The steps share the target left by the base's search, a sight result refreshed at
 * intervals and a destination picked by a timed call. OnStart only prepares and schedules Init,
 * which counts and registers the stickman, arms it and starts the timed calls. Death takes back
 * the count and the registration before the object is destroyed.
 */
#include "combat/EnemyDuzorira.h"

#include "GameTypes.h"

#include <string>
#include <vector>

#include "combat/DuzoriraSounds.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/ObjectSpawner.h"
#include "combat/PlayerBody.h"
#include "combat/TeamMaterialSetter.h"
#include "core/CommonScripts.h"
#include "core/GameModel.h"
#include "core/Sides.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "ui/Notifications.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;

// Splits the guns by how they deal damage: a single-shot gun fires once on entering the shoot
// state, the others fire repeatedly from ShootStep.
bool IsSingleShot(WeaponType weapon) {
    WeaponClass c = WeaponData::GetWeaponClass(weapon);
    return c == WeaponClass::Pistol || c == WeaponClass::Rifle;
}

PlainEvent SpeechListener(const EnemyDuzorira* self) {
    return PlainEvent::Bind<&EnemyDuzorira::OnPlayersFriendlySpeech>(self);
}

// These are absolute local scales, so changing sides repeatedly does not add up. Friend and enemy
// differ in width and depth, 0.75 against 4.27, and share the height of 5.
constexpr Vector3 kFriendHitZoneScale{0.75f, 5.0f, 0.75f};
constexpr Vector3 kEnemyHitZoneScale{4.27f, 5.0f, 4.27f};

}  // namespace

// ---- creation and set-up ----

void EnemyDuzorira::OnStart() {
    // One factor for all three axes keeps the proportions; a draw of 0.5 gives a scale of 1.2.
    float s = 1 + 0.4f * engine::Random::Value();
    GetTransform().SetLocalScale({s, s, s});
    GameModel::SubscribeFriendlySpeech(SpeechListener(this));
    Invoke(&EnemyDuzorira::Init, 0.01f);

    // Every part below is template content; a missing one is reported once here and its steps are
    // skipped where they come up.
    std::string missing;
    auto note = [&missing](bool present, const char* field) {
        if (!present) missing += std::string(missing.empty() ? "" : ", ") + field;
    };
    note(static_cast<bool>(_agent), "_agent");
    note(static_cast<bool>(_characterAnimationTop), "_characterAnimationTop");
    note(static_cast<bool>(_weaponsView), "_weaponsView");
    note(static_cast<bool>(_sounds), "_sounds");
    note(static_cast<bool>(_weaponDropPos), "_weaponDropPos");
    note(static_cast<bool>(_enemyHitZone), "_enemyHitZone");
    note(static_cast<bool>(_friendSpeechAnimator), "_friendSpeechAnimator");
    note(static_cast<bool>(_headRenderer), "_headRenderer");
    if (!missing.empty()) engine::Log::Error("EnemyDuzorira on " + Name() + ": no " + missing);
}

void EnemyDuzorira::Init() {
    if (int* count = TeamAliveCount()) {
        ++*count;
        // The team is remembered as it was counted, so that OnDie lowers the same slot even if
        // `Team` has changed since.
        countedTeam = Team;
    }
    // Whole-number draws leave out the upper bound, as the index draw in ChooseMoveDestination
    // relies on. The shooting radius is therefore 15 to 44 and the agent's speed below 7 to 9.
    _playerRadiusShoot = static_cast<float>(engine::Random::Range(15, 45));
    WeaponsAnimationDictionary.Fill();
    spawnTime = Now();
    // Until the first choice the stickman holds its ground rather than heading for the world's origin.
    moveDestination = GetTransform().Position();
    if (auto* speech = _friendSpeechAnimator.Get()) speech->GetGameObject().SetActive(false);
    GameModel::RegisterEnemy(this);
    if (auto* agent = _agent.Get()) agent->_speed = static_cast<float>(engine::Random::Range(7, 10));

    GameObject* soldier = PlayerBody::Soldier();
    GameObject* zombie = PlayerBody::Zombie();
    // With no player body the set-up ends here: no gun is drawn and no timed call is scheduled.
    // The idle step's own search can still find a target later.
    if (!soldier && !zombie) {
        EnterIdle();
        return;
    }
    // A provisional target until the first search; when both bodies exist, the zombie's replaces
    // the soldier's. It agrees with `targetIsPlayer`, which the base starts as true.
    if (soldier) _target = soldier;
    if (zombie) _target = zombie;

    WeaponData::Init();
    // A generator of its own, seeded from the millisecond tick: stickmen set up within the same
    // millisecond carry the same gun. None and Sniper give way to the machine gun.
    engine::PerUseRandom random = engine::PerUseRandom::FromTick();
    auto weapon = static_cast<WeaponType>(random.Next(0, kWeaponCount));
    if (weapon == WeaponType::None || weapon == WeaponType::Sniper) weapon = WeaponType::MachineGun;
    _weapon = weapon;
    if (auto* view = _weaponsView.Get()) view->SetWeapon(_weapon);
    SetFiring(false);

    EnterMove();
    // About half of the stickmen can be befriended. The draw is made once here, not at each
    // attempt, so asking the same one again does not improve the odds.
    canBeFriend = engine::Random::Value() > 0.5f;
    // One draw: each stickman keeps its own pace of destination changes.
    float r = engine::Random::Value();
    // A draw of 0.5 means a target search after 1.5 seconds, and destination choices after 1
    // second and then every 2.5 seconds.
    Invoke(&EnemyDuzorira::FindClosestTarget, 1 + r);
    InvokeRepeating(&EnemyDuzorira::ChooseMoveDestination, 1, 1 + 3 * r);
    Invoke(&EnemyDuzorira::EnableAgent, 0.1f);
}

void EnemyDuzorira::EnableAgent() {
    if (auto* agent = _agent.Get()) agent->SetEnabled(true);
}

// Only stores the destination; MoveStep hands it to the agent. Between two calls the stickman
// therefore walks to where the target stood at the last choice, not to where it is now.
void EnemyDuzorira::ChooseMoveDestination() {
    GameObject* target = _target.Get();
    if (!target) return;
    // A draw above 0.8, about one in five, sends the stickman to a random way point instead of
    // toward its target. A way point that is gone leaves the old destination in place.
    if (engine::Random::Value() > 0.8f && GameModel::inflectionPoints) {
        const std::vector<engine::ObjectRef>& points = *GameModel::inflectionPoints;
        if (points.empty()) {
            // The scene gave no way points: keep walking where we were going.
            if (!noWayPointsLogged) {
                noWayPointsLogged = true;
                engine::Log::Line("EnemyDuzorira on " + Name() + ": no way points to walk to");
            }
            return;
        }
        int i = engine::Random::Range(0, static_cast<int>(points.size()));
        if (GameObject* point = points[static_cast<size_t>(i)].Get())
            moveDestination = point->GetTransform().Position();
        return;
    }
    moveDestination = target->GetTransform().Position();
}

// ---- states ----

EnemyDuzorira::State EnemyDuzorira::CurrentState() const {
    // The step pointer is the state itself, and this only translates it, so no second variable has
    // to be kept in line. It is None until Init has entered a first state.
    if (currentStep == &EnemyDuzorira::IdleStep) return State::Idle;
    if (currentStep == &EnemyDuzorira::MoveStep) return State::Move;
    if (currentStep == &EnemyDuzorira::ShootStep) return State::Shoot;
    return State::None;
}

void EnemyDuzorira::OnUpdate() {
    // The object of a fallen stickman lasts until the end of its frame; it does not fight on in it.
    if (isDead) return;
    if (currentStep) (this->*currentStep)();
}

void EnemyDuzorira::EnterIdle() {
    SetFiring(false);
    // Sending the agent to the spot it stands on ends the walk; otherwise it would keep the
    // destination MoveStep gave it last.
    if (auto* agent = _agent.Get(); agent && agent->IsOnNavMesh())
        agent->SetDestination(GetTransform().Position());
    PlayClip(Clips().idleAnimation);
    currentStep = &EnemyDuzorira::IdleStep;
}

void EnemyDuzorira::EnterMove() {
    SetFiring(false);
    PlayClip(Clips().runAnimation);
    currentStep = &EnemyDuzorira::MoveStep;
}

void EnemyDuzorira::EnterShoot() {
    currentStep = &EnemyDuzorira::ShootStep;
    PlayClip(Clips().shootAnimation);
    SetFiring(true);
    if (auto* sounds = _sounds.Get()) sounds->PlaySound(_weapon);
    // A single-shot gun deals its damage here, once per entry, and its effect goes off after a
    // delay. For the other guns the effect stays on until another state switches it off, and
    // ShootStep deals the damage.
    if (IsSingleShot(_weapon)) {
        FireShot();
        Invoke(&EnemyDuzorira::PauseFiring, kPauseFiringDelay);
    }
}

// Adds the frame's time on each call, so a step must call it no more than once a frame. Idle and
// move share the timer, and changing between them does not restart it. The remainder is dropped on
// reset, so the real interval ends on a frame boundary.
bool EnemyDuzorira::StepTimerDue() {
    stepTimer += FrameTime();
    if (!(stepTimer > kStepInterval)) return false;
    stepTimer = 0;
    return true;
}

void EnemyDuzorira::IdleStep() {
    if (!StepTimerDue()) return;
    if (HasTarget()) {
        UpdateLineOfSight();
        FaceTarget();
        float d = DistanceToTarget();
        // Idle gives way to walking only beyond the radius plus a margin, whereas MoveStep may
        // stop at the radius itself. With a radius of 30, a target hovering around 30 does not
        // make the stickman switch back and forth.
        if (d > _playerRadiusShoot + kRangeMargin)
            EnterMove();
        else if (_canSeeTarget && Now() > spawnTime + kStartDelay)
            EnterShoot();
        return;
    }
    // The search walks the whole enemy list, so a stickman without a target repeats it only after
    // more than 0.12 seconds.
    if (Now() > lastTargetSearchTime + 0.12f) {
        FindClosestTarget();
        lastTargetSearchTime = Now();
    }
}

void EnemyDuzorira::MoveStep() {
    if (!HasTarget()) EnterIdle();  // and the step goes on
    // Stands before the timer test so that an ended run clip is restarted in the next frame, not
    // at the next timed step.
    if (auto* animation = _characterAnimationTop.Get(); animation && !animation->IsPlaying())
        PlayClip(Clips().runAnimation);
    if (!StepTimerDue()) return;
    UpdateLineOfSight();
    if (HasTarget()) {
        float d = DistanceToTarget();
        auto* agent = _agent.Get();
        // Being in range is not enough to stop: the target must also have been in view long
        // enough. With a radius of 30, a stickman at 25 that has just come round a corner keeps
        // walking.
        if ((d > _playerRadiusShoot || _timeSeeingPlayer < kSeeingTimeToStop) && agent &&
            agent->IsOnNavMesh()) {
            agent->SetDestination(moveDestination);
            return;
        }
    }
    // Reached on arrival, but also when the target is lost or the agent is missing or off the
    // mesh. Idle then decides whether to walk again or shoot.
    EnterIdle();
}

void EnemyDuzorira::ShootStep() {
    if (!HasTarget()) EnterIdle();  // and the step goes on
    UpdateLineOfSight();
    FaceTarget();
    if (lastShotTime < Now() - kMachineGunInterval && !IsSingleShot(_weapon)) FireShot();
    // DistanceToTarget gives 0 without a target, which the tests below would take for point-blank
    // range.
    if (!HasTarget()) return;

    float d = DistanceToTarget();
    if (d > _playerRadiusShoot + kRangeMargin || !_canSeeTarget) EnterMove();  // and b. below still runs
    // "The shoot clip has ended" rather than "its time is 0": the two agree while time runs, but a clip
    // started at time scale 0 stays at time 0 and would be entered again every paused frame.
    auto* animation = _characterAnimationTop.Get();
    bool shootClipEnded = !animation || !animation->IsPlaying(ShootAnimationName());
    if (FrameTime() > 0 && shootClipEnded && (d < kCloseRange || _canSeeTarget) && Now() > kStartDelay)
        EnterShoot();
}

void EnemyDuzorira::ShootStop() {
    SetFiring(false);
    EnterIdle();
}

void EnemyDuzorira::PauseFiring() {
    // Switches off only the effect; the stickman stays in the shoot state, and its next shot waits
    // for the clip to end.
    SetFiring(false);
}

// ---- sight and shots ----

void EnemyDuzorira::UpdateLineOfSight() {
    float now = Now();
    // Between checks the steps go on using the last `_canSeeTarget`, so a target that steps behind
    // cover counts as seen until the next check.
    if (!(now > lastSightCheckTime + kSightInterval)) return;
    lastSightCheckTime = now;
    _canSeeTarget = true;
    GameObject* target = _target.Get();
    if (!target) {
        _canSeeTarget = false;
        return;
    }
    // Only scenery blocks sight: objects without a parent. Bodies are built of child objects, so another
    // soldier in the way, or the target's own parts, do not.
    engine::RaycastHit hit;
    if (CastSightRay(*target, hit) && hit.object && hit.object != target &&
        !hit.object->GetTransform().Parent()) {
        _canSeeTarget = false;
        // Blocked sight starts the count again, so the seeing time that lets MoveStep stop has to
        // build up anew.
        _timeSeeingPlayer = 0;
        return;
    }
    _timeSeeingPlayer += FrameTime();
}

void EnemyDuzorira::FaceTarget() {
    // A full look-at: the body tilts up or down toward the target too.
    if (GameObject* target = _target.Get()) GetTransform().LookAt(target->GetTransform().Position());
}

void EnemyDuzorira::FireShot() {
    // An unsuccessful search leaves `targetIsPlayer` false and `_targetEnemyBase` on the last
    // enemy. Without this test that enemy would go on being hit.
    if (!HasTarget()) return;
    // Each tick costs the player at least a fixed share of health however short the frame, so no tick
    // while the game stands still.
    float dt = FrameTime();
    if (!(dt > 0)) return;
    float damage = WeaponData::damage[_weapon];

    if (targetIsPlayer) {
        if (GameObject* soldier = PlayerBody::Soldier()) {
            // Damage is a rate per second. With a table value of 10, a soldier moving faster than
            // 2 and this stickman's head not visible, it is 10 * 3 * 0.3 * 0.2 = 1.8, so a frame
            // of 0.02 seconds passes on 0.036. A missing head renderer counts as not visible.
            float rate = damage * 3;
            if (PlayerBody::Speed(*soldier) > 2) rate = damage * 3 * 0.3f;
            if (!(_headRenderer && _headRenderer->IsVisible())) rate *= 0.2f;
            GameModel::DamagePlayer(rate * dt);
            GameModel::RaisePlayerHit();
            lastShotTime = Now();
        } else if (GameObject* zombie = PlayerBody::Zombie()) {
            // The zombie's rate lacks the soldier's factor of 3: the same case gives 10 * 0.3 *
            // 0.2 = 0.6 per second.
            float rate = damage;
            if (PlayerBody::Speed(*zombie) > 2) rate *= 0.3f;
            if (!(_headRenderer && _headRenderer->IsVisible())) rate *= 0.2f;
            GameModel::DamagePlayer(rate * dt);
            GameModel::RaisePlayerHit();
            lastShotTime = Now();
            CreateBloodImpact();
        }
        return;
    }

    float rate = damage;
    // A gun whose table damage is 0 still wears other enemies down, by up to 0.1 per second, drawn
    // anew for each shot.
    if (rate == 0) rate = 0.1f * engine::Random::Value();
    if (EnemyBase* enemy = _targetEnemyBase.Get()) enemy->GetDamage(rate * dt, false);
    lastShotTime = Now();
    CreateBloodImpact();
}

void EnemyDuzorira::CreateBloodImpact() {
    float now = Now();
    if (!(now > lastImpactTime + kBloodImpactInterval)) return;
    GameObject* soldier = PlayerBody::Soldier();
    GameObject* target = _target.Get();
    if (!soldier || !target) return;
    if (!(engine::Distance(soldier->GetTransform().Position(), GetTransform().Position()) <
          kBloodImpactDistance))
        return;
    ObjectSpawner::SpawnBloodImpact(target->GetTransform().Position(), GetTransform().Rotation());
    // Set only once an impact has been spawned, so a call turned away for distance does not use up
    // the interval.
    lastImpactTime = now;
}

// ---- friendship ----

void EnemyDuzorira::OnPlayersFriendlySpeech() {
    GameObject* soldier = PlayerBody::Soldier();
    if (!soldier) return;
    float d = engine::Distance(GetTransform().Position(), soldier->GetTransform().Position());
    // Tested before the range, so a friend answers from any distance. Others out of range ignore
    // the speech without a log entry, and those in range that refuse are logged.
    if (IsFriendlyToPlayer()) {
        ShowFriendSpeech();
        return;
    }
    if (d >= kSpeechRange) return;
    if (!canBeFriend || IsFriendNearPlayer()) {
        GameModel::LogEvent("Unsuccessfully tried to make a friend");
        return;
    }
    GameModel::LogEvent("Made Friend");
    MakeFriend();
    ShowFriendSpeech();
}

bool EnemyDuzorira::IsFriendNearPlayer() const {
    GameObject* soldier = PlayerBody::Soldier();
    if (!soldier || !GameModel::enemies) return false;
    for (const engine::Ref<EnemyBase>& entry : *GameModel::enemies) {
        EnemyBase* enemy = entry.Get();
        if (!enemy || !enemy->IsFriendlyToPlayer()) continue;
        if (engine::Distance(enemy->GetTransform().Position(), soldier->GetTransform().Position()) <
            kFriendNearPlayer)
            return true;
    }
    return false;
}

void EnemyDuzorira::MakeFriend() {
    // The flag has to change before the search, which reads it: in the other order the player
    // could be chosen as the new friend's target.
    isFriendlyToPlayer = true;
    if (GameObject* zone = _enemyHitZone.Get()) zone->GetTransform().SetLocalScale(kFriendHitZoneScale);
    FindClosestTarget();
}

void EnemyDuzorira::MakeEnemy() {
    isFriendlyToPlayer = false;
    if (GameObject* zone = _enemyHitZone.Get()) zone->GetTransform().SetLocalScale(kEnemyHitZoneScale);
    FindClosestTarget();
}

void EnemyDuzorira::ShowFriendSpeech() {
    float now = Now();
    if (!(now - kSpeechDisplayInterval > lastSpeechTime)) return;
    engine::Animator* speech = _friendSpeechAnimator.Get();
    if (!speech) return;
    // Init switched this object off, so it is switched on before its animation is started.
    speech->GetGameObject().SetActive(true);
    lastSpeechTime = now;
    speech->Play(kFriendSpeechState, 0, 0);
}

// ---- damage and death ----

void EnemyDuzorira::OnGetDamage(bool byPlayer) {
    // The base calls this before its death test, so a friend killed by the player's hit turns
    // enemy first and dies afterwards.
    if (isFriendlyToPlayer && byPlayer) {
        MakeEnemy();
        GameModel::LogEvent("Made Friend an Enemy");
    }
}

void EnemyDuzorira::CreateRagdoll() {
    GameObject* ragdoll = ObjectSpawner::SpawnRagdoll(GetTransform().Position(), GetTransform().Rotation());
    if (!ragdoll) return;
    if (auto* colours = ragdoll->GetComponent<TeamMaterialSetter>())
        colours->SetTeam(Team);
    else
        engine::Log::Error("EnemyDuzorira on " + Name() + ": the ragdoll has no TeamMaterialSetter");
    // The arena goes on for minutes; fallen bodies must not pile up.
    auto* timer = ragdoll->AddComponent<DestroyAfterTime>();
    timer->TimerMax = kRagdollLifetime;
}

// Destruction comes last because the ragdoll and the weapon drop still read this object's position
// and rotation.
void EnemyDuzorira::OnDie(bool byPlayer) {
    // Dead first: whatever below is cut short, a later hit must not count this death again.
    if (isDead) return;
    isDead = true;

    // Negative means Init counted no one, for example without a team match, so there is nothing to
    // lower.
    if (countedTeam >= 0) {
        if (GameModel::teamAlive && countedTeam < static_cast<int>(GameModel::teamAlive->size()))
            --(*GameModel::teamAlive)[static_cast<size_t>(countedTeam)];
        else
            engine::Log::Line("EnemyDuzorira on " + Name() + ": no living-soldier count for team " +
                              std::to_string(countedTeam) + " to lower");
    }
    GameModel::UnregisterEnemy(this);
    CreateRagdoll();

    if (byPlayer) {
        GameModel::lastFeedTime = Now();
        // Side decides the reward, not friendship: a befriended stickman of another team still
        // pays, one of the player's own team does not.
        if (Team != GameModel::team) {
            GameModel::AddXpForKill();
            GameModel::LogEvent("Killed Enemy Duzorira");
            if (auto* notification = NotificationKillUI::Instance.Get())
                notification->ShowNotification("Kill Confirmed");
            // The kill total rises before the event and the team score after it, so listeners see
            // the new total with the old score. A player on neither army raises no score.
            GameModel::stickmenKills += 1;
            GameModel::RaiseDuzoriraKilled();
            GameModel::AddKill();
            if (GameModel::team == kTeamBlue)
                GameModel::blueScore += 1;
            else if (GameModel::team == kTeamRed)
                GameModel::redScore += 1;
        }
    }

    DropWeaponNear(PlayerBody::Soldier());
    DropWeaponNear(PlayerBody::Zombie());
    GetRuntime().Destroy(&GetGameObject());
}

void EnemyDuzorira::DropWeaponNear(GameObject* playerBody) {
    if (!playerBody) return;
    // Pistols never drop, and a stickman that never got a gun has none to drop.
    if (_weapon == WeaponType::None || _weapon == WeaponType::Pistol1 || _weapon == WeaponType::Pistol2)
        return;
    if (!(engine::Distance(playerBody->GetTransform().Position(), GetTransform().Position()) < kDropDistance))
        return;
    GameObject* point = _weaponDropPos.Get();
    // Without a drop point the pickup appears at the stickman's own position.
    Vector3 at = point ? point->GetTransform().Position() : GetTransform().Position();
    if (GameObject* pickup = ObjectSpawner::SpawnWeaponPickup(_weapon, at))
        pickup->SetName(pickup->Name() + kDropSuffix);
}

void EnemyDuzorira::OnDisableOverride() {
    GameModel::UnsubscribeFriendlySpeech(SpeechListener(this));
}

// ---- helpers ----

std::string EnemyDuzorira::ShootAnimationName() const {
    return Clips().shootAnimation;
}

const WeaponAnimationNames& EnemyDuzorira::Clips() const {
    return WeaponsAnimationDictionary.Get(GameModel::currentWeapon);
}

void EnemyDuzorira::PlayClip(const std::string& clip) {
    if (auto* animation = _characterAnimationTop.Get()) animation->Play(clip);
}

void EnemyDuzorira::SetFiring(bool on) {
    // The view may ignore this call, when paused or far from the soldier. Damage comes from
    // FireShot and does not depend on the effect.
    if (auto* view = _weaponsView.Get()) view->SetWeaponFiring(on, true, _weapon);
}

// The result points into the vector and holds only while that is not resized, so Init uses it at
// once and keeps the team number instead. With three counters, teams 0 to 2 are valid; -1 or 3 is
// logged and gives null.
int* EnemyDuzorira::TeamAliveCount() const {
    if (!GameModel::teamAlive) {
        engine::Log::Line("EnemyDuzorira on " + Name() + ": no team match under way, not counted");
        return nullptr;
    }
    if (Team < 0 || Team >= static_cast<int>(GameModel::teamAlive->size())) {
        engine::Log::Line("EnemyDuzorira on " + Name() + ": team " + std::to_string(Team) +
                          " has no living-soldier count, not counted");
        return nullptr;
    }
    return &(*GameModel::teamAlive)[static_cast<size_t>(Team)];
}

float EnemyDuzorira::Now() const {
    return GetRuntime().TimeSinceSceneLoad();
}

float EnemyDuzorira::FrameTime() const {
    return GetRuntime().DeltaTime();
}

float EnemyDuzorira::DistanceToTarget() const {
    GameObject* target = _target.Get();
    return target ? DistanceTo(*target) : 0.0f;
}

namespace {
// The gun stickman of the team match.
const GameType<EnemyDuzorira, EnemyBase> kEnemyDuzoriraType("EnemyDuzorira", [](auto& type) {
    type.Field("_agent", &EnemyDuzorira::_agent)
        .Field("_playerRadiusShoot", &EnemyDuzorira::_playerRadiusShoot)
        .Field("_characterAnimationTop", &EnemyDuzorira::_characterAnimationTop)
        .Field("_weapon", &EnemyDuzorira::_weapon)
        .Field("_weaponsView", &EnemyDuzorira::_weaponsView)
        .Field("_sounds", &EnemyDuzorira::_sounds)
        .Field("_weaponDropPos", &EnemyDuzorira::_weaponDropPos)
        .Field("_enemyHitZone", &EnemyDuzorira::_enemyHitZone)
        .Field("_friendSpeechAnimator", &EnemyDuzorira::_friendSpeechAnimator)
        .Field("_headRenderer", &EnemyDuzorira::_headRenderer)
        .Method("Init", &EnemyDuzorira::Init)
        .Method("EnableAgent", &EnemyDuzorira::EnableAgent)
        .Method("ChooseMoveDestination", &EnemyDuzorira::ChooseMoveDestination)
        .Method("PauseFiring", &EnemyDuzorira::PauseFiring)
        .Method("ShootStop", &EnemyDuzorira::ShootStop)
        .Method("OnPlayersFriendlySpeech", &EnemyDuzorira::OnPlayersFriendlySpeech);
});
}  // namespace

}  // namespace game
