#include "combat/Grenade.h"

#include "GameTypes.h"

#include "combat/EnemyDuzorira.h"
#include "combat/ObjectSpawner.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

namespace game {

namespace {
constexpr const char* kExplosionPath = "Game/Explosion3";
}  // namespace

void Grenade::OnCreate() {
    Invoke(&Grenade::Explode, kFuse);
}

void Grenade::Explode() {
    // A missing explosion template is a content fault the spawner reports; the grenade goes all the same.
    ObjectSpawner::Spawn(kExplosionPath, GetTransform().Position());
    GetRuntime().Destroy(&GetGameObject());
}

void GrenadeExplosion::OnTriggerEnter(engine::Collider& other) {
    // The collider's own object only: a stickman's hit zone and body parts are children and do not count.
    if (auto* stickman = other.GetGameObject().GetComponent<EnemyDuzorira>())
        stickman->GetDamage(kDamage, ByPlayer);
}

namespace {
const GameType<Grenade> kGrenadeType("Grenade",
                                     [](auto& type) { type.Method("Explode", &Grenade::Explode); });
const GameType<GrenadeExplosion> kGrenadeExplosionType("GrenadeExplosion", [](auto& type) {
    type.Field("ByPlayer", &GrenadeExplosion::ByPlayer);
});
}  // namespace

}  // namespace game
