/*
 * Carries damage and target choice for the enemy kinds and hands the engine's callbacks on to
 * their virtual operations. Damage lowers the health, then lets the kind react, then tests for
 * death. The target search walks the game model's enemies first and weighs the local player
 * against the best of them, leaving its result in fields the kinds read.
 */
#include "combat/EnemyBase.h"

#include "GameTypes.h"

#include "combat/PlayerBody.h"
#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"

namespace game {

void EnemyBase::OnCreate() {
    OnStart();
}

void EnemyBase::OnFrame() {
    OnUpdate();
}

void EnemyBase::OnEnable() {
    OnEnableOverride();
}

void EnemyBase::OnDisable() {
    OnDisableOverride();
}

void EnemyBase::GetDamage(float damage, bool byPlayer) {
    health -= damage;
    // The reaction runs before the death test, so whatever the kind changes here already holds in
    // OnDie. From a health of 1, damage of 1 leaves exactly 0 and no death; a further 0.1 brings
    // one.
    OnGetDamage(byPlayer);
    if (health < 0) OnDie(byPlayer);
}

void EnemyBase::FindClosestTarget() {
    const engine::Vector3 here = GetTransform().Position();
    targetIsPlayer = false;
    engine::ObjectRef candidate;
    // Starting at the limit makes it the first distance to beat. Hostile enemies at 40 and then 25
    // bring this to 25; a player at 30 then loses, and one at 20 wins.
    float best = kMaxTargetDistance;

    if (GameModel::enemies) {
        for (const engine::Ref<EnemyBase>& entry : *GameModel::enemies) {
            // Liveness first: nothing is read through an entry whose enemy is gone.
            EnemyBase* enemy = entry.Get();
            if (!enemy || enemy == this) continue;
            if (!GameModel::AreHostile(Team, enemy->Team)) continue;
            float d = engine::Distance(enemy->GetTransform().Position(), here);
            if (d < best) {  // strictly: on a tie the earlier entry stays
                candidate = &enemy->GetGameObject();
                targetIsPlayer = false;
                // This stays set even when the player wins below, so readers must look at
                // `targetIsPlayer` before using it.
                _targetEnemyBase = entry;
                best = d;
            }
        }
    }

    if (!isFriendlyToPlayer && Team != GameModel::team) {
        if (engine::GameObject* player = PlayerBody::Local()) {
            // Strictly nearer than every hostile enemy: an enemy at the same distance is chosen.
            if (engine::Distance(player->GetTransform().Position(), here) < best) {
                candidate = player;
                targetIsPlayer = true;
            }
        }
    }

    _target = candidate;
}

float EnemyBase::DistanceTo(const engine::GameObject& other) const {
    return engine::Distance(other.GetTransform().Position(), GetTransform().Position());
}

bool EnemyBase::CastSightRay(const engine::GameObject& target, engine::RaycastHit& hit) const {
    // The direction is taken from the raised origin, not from the feet, so that the ray still runs
    // through the target's own origin.
    const engine::Vector3 origin = GetTransform().Position() + engine::Vector3{0, kSightHeight, 0};
    return engine::Physics::Raycast(origin, target.GetTransform().Position() - origin,
                                    engine::kUnlimitedDistance, engine::kDefaultRaycastLayers, hit);
}

engine::Vector3 EnemyBase::RandomBloodPoint() const {
    int count = static_cast<int>(BloodPoints.size());
    int i = engine::Random::Range(0, count);
    // An empty list has a count of 0 and therefore no valid index; this test sends it to the
    // fallback below.
    if (i < count)
        if (engine::GameObject* point = BloodPoints[static_cast<size_t>(i)].Get())
            return point->GetTransform().Position();
    if (!bloodPointErrorLogged) {
        bloodPointErrorLogged = true;
        engine::Log::Error("EnemyBase on " + Name() + ": no blood point, hit effects show at its position");
    }
    return GetTransform().Position();
}

namespace {
const GameEnum<BloodType> kBloodType;
const GameEnum<EnemyType> kEnemyType;
const GameType<EnemyBase> kEnemyBaseType("EnemyBase", [](auto& type) {
    type.Field("BloodPoints", &EnemyBase::BloodPoints)
        .Field("BloodType", &EnemyBase::BloodType)
        .Field("_minDetectDist", &EnemyBase::_minDetectDist)
        .Field("Team", &EnemyBase::Team)
        .Method("FindClosestTarget", &EnemyBase::FindClosestTarget)
        .Method("SetMinDetectDist", &EnemyBase::SetMinDetectDist);
});
}  // namespace

}  // namespace game
