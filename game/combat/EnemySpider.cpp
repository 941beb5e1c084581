/*
 * Runs the spider as a small state machine built on a member-function pointer. OnStart schedules
 * Init, which registers the spider, picks its target and throwing distance and enters the first
 * state. From then on OnUpdate calls whatever step currentStep holds. The Enter methods swap that
 * pointer and start the matching clip, while the steps refresh the sight test, measure the
 * distance and decide on the next Enter. OnDie clears the pointer, so no step runs after death.
 */
#include "combat/EnemySpider.h"

#include "GameTypes.h"

#include <string>

#include "combat/ObjectSpawner.h"
#include "combat/PlayerBody.h"
#include "combat/WeaponData.h"
#include "core/GameModel.h"
#include "core/NumberText.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

using engine::GameObject;
using engine::Random;
using engine::Vector3;

// ---- creation and set-up ----

void EnemySpider::OnStart() {
    if (auto* animation = _characterAnimation.Get()) animation->SetSpeed(kWalkClip, kWalkClipSpeed);
    // Each spider gets one uniform size: a draw of 0.5 gives 1.2 times the normal scale, and the
    // largest draw gives 1.4.
    float s = 1 + 0.4f * Random::Value();
    GetTransform().SetLocalScale({s, s, s});
    // Until this call fires, currentStep is null and OnUpdate does nothing.
    Invoke(&EnemySpider::Init, 0.01f);

    // These checks only report. Later code tests each reference again before use, so a spider with
    // a gap in its template keeps running without that part.
    if (!_agent) engine::Log::Error("EnemySpider on \"" + Name() + "\" has no _agent: it cannot walk");
    if (!_characterAnimation)
        engine::Log::Error("EnemySpider on \"" + Name() + "\" has no _characterAnimation");
    if (!_lavaBallPos)
        engine::Log::Error("EnemySpider on \"" + Name() + "\" has no _lavaBallPos: it throws from its feet");
}

// Registration comes before the search for a soldier, so a spider that idles for lack of one is
// registered too, and the UnregisterEnemy in OnDie has its counterpart on both paths.
void EnemySpider::Init() {
    GameModel::RegisterEnemy(this);
    health = kHealth;
    GameObject* soldier = PlayerBody::Soldier();
    if (!soldier) {
        EnterIdle();
        return;
    }
    _target = soldier;
    WeaponData::Init();
    // Drawn once per spider, so the distance stays fixed for its life and spiders of one template
    // can stop at different ranges.
    shootDistance = Random::Range(_attackDistMin, _attackDistMax);
    EnterMove();
}

void EnemySpider::OnUpdate() {
    // The object of a fallen spider lasts until the end of its frame; it does not fight on in it.
    if (isDead) return;
    // Null before Init and after OnDie. A step may replace currentStep while it runs; the new step
    // is first called on the next update.
    if (currentStep) (this->*currentStep)();
}

// ---- sight ----

void EnemySpider::CheckLineOfSight() {
    // Sight is assumed and then disproved by a missing target or by another object in the way. A
    // ray that hits nothing therefore leaves it true.
    seesTarget = true;
    GameObject* target = _target.Get();
    if (!target) {
        seesTarget = false;
        return;
    }
    engine::RaycastHit hit;
    if (CastSightRay(*target, hit) && hit.object != target) {
        seesTarget = false;
        // One blocked frame discards the whole count: after 1.2 seconds of sight and a brief
        // block, MoveStep waits the full 1.3 seconds again.
        _timeSeeingPlayer = 0;
        return;
    }
    _timeSeeingPlayer += GetRuntime().DeltaTime();
}

// ---- states ----

EnemySpider::State EnemySpider::CurrentState() const {
    // The state is read back from the installed step, so there is no second variable to keep in
    // agreement with it. A new step needs its own line here, or it reports None.
    if (currentStep == &EnemySpider::IdleStep) return State::Idle;
    if (currentStep == &EnemySpider::MoveStep) return State::Move;
    if (currentStep == &EnemySpider::ShootStep) return State::Shoot;
    return State::None;
}

void EnemySpider::EnterIdle() {
    // The agent keeps heading for its last destination, so its own position is given as the new
    // one to halt it.
    if (auto* agent = _agent.Get()) agent->SetDestination(GetTransform().Position());
    PlayClip(kIdleClip);
    currentStep = &EnemySpider::IdleStep;
}

// The margin keeps the spider from flickering between standing and walking. With a shootDistance
// of 8, MoveStep stops it at 8 but it walks again only beyond 10; at 9 it stays and throws. Sight
// alone is enough for a throw here, as the 1.3 second wait is tested in MoveStep only.
void EnemySpider::IdleStep() {
    GameObject* target = _target.Get();
    if (!target) return;
    CheckLineOfSight();
    engine::Log::Line("_timeSeeingPlayer = " + NumberText::General(_timeSeeingPlayer));
    FaceTarget();
    float d = DistanceTo(*target);
    if (d > shootDistance + kRangeMargin)
        EnterMove();
    else if (seesTarget && TimePasses())
        EnterShoot();
}

void EnemySpider::EnterMove() {
    PlayClip(kWalkClip);
    currentStep = &EnemySpider::MoveStep;
}

void EnemySpider::MoveStep() {
    GameObject* target = _target.Get();
    if (!target) {
        EnterIdle();
        return;
    }
    // Starts the walk clip again whenever no clip is playing, so the legs keep moving on a long
    // walk.
    if (auto* animation = _characterAnimation.Get(); animation && !animation->IsPlaying())
        PlayClip(kWalkClip);
    CheckLineOfSight();
    // Renewed every frame because the target moves.
    if (auto* agent = _agent.Get()) agent->SetDestination(target->GetTransform().Position());
    float d = DistanceTo(*target);
    // Both conditions must hold before it stops. At distance 6 with a shootDistance of 8 it still
    // walks on if it has seen the target for only 0.9 seconds.
    if (d > shootDistance || _timeSeeingPlayer < kSightTimeToStop) return;
    EnterIdle();
}

// Called only from IdleStep and ShootStep, and relies on EnterIdle having halted the agent, since
// it does not stop it itself. The ball leaves as the clip starts, not at its end.
void EnemySpider::EnterShoot() {
    currentStep = &EnemySpider::ShootStep;
    CreateLavaBall();
    PlayClip(kShootClip);
}

// Distance is not tested here: a target that backs away but stays in sight is thrown at again, and
// only lost sight sends the spider walking.
void EnemySpider::ShootStep() {
    GameObject* target = _target.Get();
    if (!target) {
        EnterIdle();
        return;
    }
    CheckLineOfSight();
    FaceTarget();
    // The throw is over when its clip has ended (a clip that plays once is then back at time 0).
    auto* animation = _characterAnimation.Get();
    if (animation && animation->IsPlaying(kShootClip)) return;
    if (!TimePasses()) return;
    if (seesTarget)
        EnterShoot();
    else
        EnterMove();
}

void EnemySpider::ShootStop() {
    // EnterIdle would install a step again after OnDie has cleared it, so an event arriving late
    // in the dying frame must stop here.
    if (isDead) return;
    EnterIdle();
}

// ---- the throw ----

void EnemySpider::CreateLavaBall() {
    GameObject* target = _target.Get();
    if (!target) return;
    // The distance only chooses the strength of the push: 12 gives 1000, while exactly 10 still
    // gives 300. The direction is the spider's forward, which the calling step has just turned to
    // the target through FaceTarget.
    float d = DistanceTo(*target);
    GameObject* point = _lavaBallPos.Get();
    GameObject* ball =
        ObjectSpawner::SpawnLavaBall(point ? point->GetTransform().Position() : GetTransform().Position());
    engine::Log::Line("dist = " + NumberText::General(d));
    if (!ball) return;
    auto* body = ball->GetComponent<engine::Rigidbody>();
    if (!body) {
        engine::Log::Error("EnemySpider on \"" + Name() + "\": the lava ball has no Rigidbody to push");
        return;
    }
    // One push of the continuous kind: the ball gains force x one physics step of momentum.
    body->AddForce(GetTransform().Forward() * (d > kFarThrow ? kFarThrowForce : kNearThrowForce),
                   engine::ForceMode::Force);
}

// ---- death ----

void EnemySpider::OnDie(bool byPlayer) {
    // Dead first: a second lethal hit before the object is gone finds the spider dead.
    if (isDead) return;
    isDead = true;
    currentStep = nullptr;
    // The ragdoll copies this object's position and rotation, so it is made while the object still
    // stands. The result is not used, so a failed spawn does not hold up the kill count or the
    // removal.
    CreateRagdoll();
    if (byPlayer) GameModel::AddKill();
    GameModel::UnregisterEnemy(this);
    GetRuntime().Destroy(&GetGameObject());
}

void EnemySpider::CreateRagdoll() {
    ObjectSpawner::SpawnSpiderRagdoll(GetTransform().Position(), GetTransform().Rotation());
}

// ---- helpers ----

void EnemySpider::PlayClip(const char* name) {
    if (auto* animation = _characterAnimation.Get()) animation->Play(name);
}

bool EnemySpider::TimePasses() const {
    // A pause holds every clip where it is: a throw begun in it would never end by time, and one judged by
    // its clip's time alone would begin again every paused frame, with balls that never age.
    return GetRuntime().DeltaTime() > 0;
}

void EnemySpider::FaceTarget() {
    if (GameObject* target = _target.Get()) GetTransform().LookAt(target->GetTransform().Position());
}

namespace {
// The strings tie these members to the template's fields, the scheduled call and the animation
// events, so they must keep the spelling used there.
const GameType<EnemySpider, EnemyBase> kEnemySpiderType("EnemySpider", [](auto& type) {
    type.Field("_agent", &EnemySpider::_agent)
        .Field("_characterAnimation", &EnemySpider::_characterAnimation)
        .Field("_lavaBallPos", &EnemySpider::_lavaBallPos)
        .Field("_attackDistMin", &EnemySpider::_attackDistMin)
        .Field("_attackDistMax", &EnemySpider::_attackDistMax)
        .Field("_sounds", &EnemySpider::_sounds)
        .Method("Init", &EnemySpider::Init)
        .Method("CreateLavaBall", &EnemySpider::CreateLavaBall)
        .Method("ShootStop", &EnemySpider::ShootStop)
        .Method("PauseFiring", &EnemySpider::PauseFiring);
});
}  // namespace

}  // namespace game
