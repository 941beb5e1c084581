#include "combat/EnemyDuzoriraMelee.h"

#include "GameTypes.h"

#include <string>

#include "combat/ObjectSpawner.h"
#include "combat/PlayerBody.h"
#include "core/CommonScripts.h"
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

void EnemyDuzoriraMelee::OnCreate() {
    KeepOneWeapon();
    float s = 0.45f + 0.4f * Random::Value();
    GetTransform().SetLocalScale({s, s, s});
    attackDistance += 3 * s;
    Invoke(&EnemyDuzoriraMelee::Init, 0.01f);

    if (!_agent) engine::Log::Error("EnemyDuzoriraMelee on \"" + Name() + "\" has no _agent: it cannot walk");
    if (!_characterAnimation)
        engine::Log::Error("EnemyDuzoriraMelee on \"" + Name() + "\" has no _characterAnimation");
}

void EnemyDuzoriraMelee::KeepOneWeapon() {
    if (_weapons.empty()) {
        engine::Log::Error("EnemyDuzoriraMelee on \"" + Name() + "\" has no _weapons: it fights bare-handed");
        return;
    }
    weaponIndex = Random::Range(0, static_cast<int>(_weapons.size()));
    for (size_t i = 0; i < _weapons.size(); ++i)
        if (static_cast<int>(i) != weaponIndex)
            if (GameObject* other = _weapons[i].Get()) GetRuntime().Destroy(other);
}

void EnemyDuzoriraMelee::Init() {
    GameModel::RegisterEnemy(this);
    // Later in a level it runs faster, but always within the range.
    if (auto* agent = _agent.Get()) {
        float speed = agent->_speed + (static_cast<float>(GameModel::kills) + 0.1f);
        if (speed > kMaxSpeed) speed = kMaxSpeed;
        if (speed < kMinSpeed) speed = kMinSpeed;
        agent->_speed = speed;
    }
    GameObject* soldier = PlayerBody::Soldier();
    if (!soldier) {
        EnterIdle();
        return;
    }
    _target = soldier;
    health = kHealth;
    EnterMove();
}

void EnemyDuzoriraMelee::OnFrame() {
    // The object of a fallen stickman lasts until the end of its frame; it does not fight on in it.
    if (isDead) return;
    if (currentStep) (this->*currentStep)();
}

// ---- states ----

EnemyDuzoriraMelee::State EnemyDuzoriraMelee::CurrentState() const {
    if (currentStep == &EnemyDuzoriraMelee::IdleStep) return State::Idle;
    if (currentStep == &EnemyDuzoriraMelee::MoveStep) return State::Move;
    if (currentStep == &EnemyDuzoriraMelee::AttackStep) return State::Attack;
    return State::None;
}

void EnemyDuzoriraMelee::EnterIdle() {
    if (auto* agent = _agent.Get()) agent->SetDestination(GetTransform().Position());
    PlayClip(kIdleClip);
    currentStep = &EnemyDuzoriraMelee::IdleStep;
}

void EnemyDuzoriraMelee::IdleStep() {
    GameObject* target = _target.Get();
    if (!target) return;
    GetTransform().LookAt(target->GetTransform().Position());
    float d = DistanceTo(*target);
    if (d < _minDetectDist)
        EnterMove();
    else if (d <= attackDistance)
        EnterAttack();
}

void EnemyDuzoriraMelee::EnterMove() {
    PlayClip(kRunClip);
    currentStep = &EnemyDuzoriraMelee::MoveStep;
}

void EnemyDuzoriraMelee::MoveStep() {
    GameObject* target = _target.Get();
    if (!target) EnterIdle();  // and the step goes on
    if (!AnyClipPlaying()) PlayClip(kRunClip);
    if (target) {
        float d = DistanceTo(*target);
        if (d < _minDetectDist + kChaseMargin && d > attackDistance) {
            if (auto* agent = _agent.Get()) agent->SetDestination(target->GetTransform().Position());
            return;
        }
        if (d <= attackDistance + 0.5f) {
            EnterAttack();
            return;
        }
    }
    EnterIdle();
}

void EnemyDuzoriraMelee::EnterAttack() {
    currentStep = &EnemyDuzoriraMelee::AttackStep;
    PlayClip(kAttackClip);
    Invoke(&EnemyDuzoriraMelee::Strike, kStrikeDelay);
    engine::Log::Line("StartAttack!" + NumberText::General(GetRuntime().TimeSinceSceneLoad()));
}

void EnemyDuzoriraMelee::AttackStep() {
    GameObject* target = _target.Get();
    if (!target) {
        // Nothing to face: the turn is skipped, and nothing else of the step needs a target.
        EnterIdle();
        return;
    }
    GetTransform().LookAt(target->GetTransform().Position());
    GetTransform().SetEulerAngles({0, GetTransform().EulerAngles().y, 0});
    float d = DistanceTo(*target);
    if (d > attackDistance + 1) {
        EnterMove();
        return;
    }
    // The next blow follows an attack clip that has ended. A paused game holds the clip where it is, and a
    // stickman without clips never plays one: either way no blow is asked for while no time passes, or the
    // strikes would pile up and all land in the first frame after the pause.
    if (GetRuntime().DeltaTime() > 0 && !AnyClipPlaying()) EnterAttack();
}

void EnemyDuzoriraMelee::ShootAttack() {
    if (isDead) return;
    EnterIdle();
}

// ---- the blow ----

void EnemyDuzoriraMelee::Strike() {
    GameObject* target = _target.Get();
    if (target && DistanceTo(*target) <= kStrikeReach) Hit();
}

void EnemyDuzoriraMelee::Hit() {
    GameObject* target = _target.Get();
    if (!target) return;
    // A blow is worth its frame's time, and the player's damage rule charges every hit a minimum: in a
    // frame where no time passes there is no blow at all.
    float frameTime = GetRuntime().DeltaTime();
    if (!(frameTime > 0)) return;
    float amount = 2 * Random::Value();
    if (GameObject* soldier = PlayerBody::Soldier(); soldier && PlayerBody::Speed(*soldier) > 2)
        amount *= 0.3f;
    GameModel::DamagePlayer(amount * frameTime);
    GameModel::RaisePlayerHit();
    ObjectSpawner::SpawnBloodImpact(target->GetTransform().Position(), GetTransform().Rotation());
}

// ---- death ----

void EnemyDuzoriraMelee::OnDie(bool byPlayer) {
    // Dead first: a second lethal hit before the object is gone finds the stickman dead.
    if (isDead) return;
    isDead = true;
    currentStep = nullptr;
    CreateRagdoll();
    if (byPlayer) GameModel::AddKill();
    GameModel::UnregisterEnemy(this);
    GetRuntime().Destroy(&GetGameObject());
}

void EnemyDuzoriraMelee::CreateRagdoll() {
    GameObject* ragdoll = ObjectSpawner::SpawnRagdoll(GetTransform().Position(), GetTransform().Rotation());
    if (ragdoll) {
        float s = GetTransform().LocalScale().x;
        ragdoll->GetTransform().SetLocalScale({s, s, s});
    }
    DropWeapon();
    if (ragdoll) ragdoll->AddComponent<DestroyAfterTime>()->TimerMax = kRagdollLifetime;
}

void EnemyDuzoriraMelee::DropWeapon() {
    GameObject* weapon = KeptWeapon();
    if (!weapon) return;
    // It leaves the body where it is held and falls on its own, a box of its own mesh's size.
    weapon->GetTransform().SetParent(GetTransform().Parent(), true);
    weapon->AddComponent<engine::Rigidbody>();
    weapon->AddComponent<engine::BoxCollider>();
}

GameObject* EnemyDuzoriraMelee::KeptWeapon() const {
    if (weaponIndex < 0 || weaponIndex >= static_cast<int>(_weapons.size())) return nullptr;
    return _weapons[static_cast<size_t>(weaponIndex)].Get();
}

// ---- helpers ----

void EnemyDuzoriraMelee::PlayClip(const char* name) {
    if (auto* animation = _characterAnimation.Get()) animation->Play(name);
}

bool EnemyDuzoriraMelee::AnyClipPlaying() const {
    auto* animation = _characterAnimation.Get();
    return animation && animation->IsPlaying();
}

namespace {
const GameType<EnemyDuzoriraMelee, EnemyBase> kEnemyDuzoriraMeleeType("EnemyDuzoriraMelee", [](auto& type) {
    type.Field("_agent", &EnemyDuzoriraMelee::_agent)
        .Field("_characterAnimation", &EnemyDuzoriraMelee::_characterAnimation)
        .Field("_weapons", &EnemyDuzoriraMelee::_weapons)
        .Method("Init", &EnemyDuzoriraMelee::Init)
        .Method("Strike", &EnemyDuzoriraMelee::Strike)
        .Method("ShootAttack", &EnemyDuzoriraMelee::ShootAttack)
        .Method("PauseFiring", &EnemyDuzoriraMelee::PauseFiring);
});
}  // namespace

}  // namespace game
