/*
 * Sets up the random look of stickman weapons at creation and enters the three components into the
 * type registry. Each component works on its own object and shares no state with the others.
 */
#include "combat/DuzoriraAnimationExtras.h"

#include "GameTypes.h"

#include "core/RandomPick.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

void AddRandomMeleeWeaponPrefabs::OnCreate() {
    // Scheduled before anything can return early, so the component goes away even when no weapon
    // is made.
    Invoke(&SelfRemoving::RemoveSelf, 0.1f);
    const int i = RandomEntry(*this, "_prefabs", _prefabs.size());
    if (i < 0) return;
    engine::GameObject* weapon = GetRuntime().Instantiate(
        _prefabs[static_cast<size_t>(i)], GetTransform().Position(), engine::Quaternion::Identity());
    if (!weapon) return;  // a missing template: the runtime has said so
    engine::Transform& t = weapon->GetTransform();
    t.SetParent(&GetGameObject());
    // Multiplies the template's own scale instead of replacing it: a template at 2 with a
    // multiplier of 0.5 ends at 1.
    t.SetLocalScale(t.LocalScale() * _scaleMultiplier);
    t.SetLocalEulerAngles({0, 0, 0});
}

void SetRandomWeaponAnimationTime::OnCreate() {
    engine::Animator* animator = GetGameObject().GetComponent<engine::Animator>();
    if (!animator) {
        engine::Log::Error("SetRandomWeaponAnimationTime on \"" + Name() + "\": no animator on its object");
        return;
    }
    animator->Play(kState, 0, engine::Random::Value());
}

namespace {
const GameType<AddRandomMeleeWeaponPrefabs, SelfRemoving> kAddRandomMeleeWeaponPrefabsType(
    "AddRandomMeleeWeaponPrefabs", [](auto& type) {
        type.Field("_scaleMultiplier", &AddRandomMeleeWeaponPrefabs::_scaleMultiplier)
            .Field("_prefabs", &AddRandomMeleeWeaponPrefabs::_prefabs);
    });
const GameType<SetRandomWeaponAnimationTime> kSetRandomWeaponAnimationTimeType(
    "SetRandomWeaponAnimationTime");
// The event finds its receiver by the name OnShoot, so the entry is needed although the method's
// body is empty.
const GameType<ShootArrowAnimationEvent> kShootArrowAnimationEventType(
    "ShootArrowAnimationEvent",
    [](auto& type) { type.Method("OnShoot", &ShootArrowAnimationEvent::OnShoot); });
}  // namespace

}  // namespace game
