/*
 * Runs each spawner as a small state machine: ready, where a frame does nothing, and waiting,
 * where a timer counts down to a refill. StartEmpty enters the wait, WaitStep ends it by calling
 * Refill, and the refills go back to ready through SetReady. Food, ammunition and weapon refills
 * create a pickup and adopt it, while health and armour switch on an object they hold. The parent
 * link matters on the way back, because a pickup looks for its spawner on its direct parent.
 */
#include "combat/PickupSpawner.h"

#include "GameTypes.h"

#include "combat/ObjectSpawner.h"
#include "combat/PlayerBody.h"
#include "core/GameEnums.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace game {

namespace {

// A kind drawn uniformly among the enumeration's members by a generator made for this one draw.
template <class E>
E DrawKind() {
    // The draw picks a position in the list and `second` is the member's value, so the values need
    // not be consecutive.
    const auto& members = EnumMembers<E>::List();
    engine::PerUseRandom random = engine::PerUseRandom::FromTick();
    return static_cast<E>(
        members[static_cast<size_t>(random.Next(0, static_cast<int>(members.size())))].second);
}

void ShowObject(const engine::ObjectRef& pickup, const engine::Component& spawner) {
    if (engine::GameObject* object = pickup.Get()) {
        object->SetActive(true);
    } else {
        // The spawner is already in the ready step here, so a lost object is reported once per
        // refill and not on every frame.
        engine::Log::Error("pickup spawner \"" + spawner.Name() + "\" has no pickup object to show");
    }
}

}  // namespace

// ---- the wait ----

void PickupSpawner::StartEmpty() {
    // The integer Range excludes its upper bound, hence the + 1: by default Range(10, 50) gives 10
    // to 49.
    timer = static_cast<float>(engine::Random::Range(ShortestWait(), LongestWait() + 1));
    currentStep = &PickupSpawner::WaitStep;
}

void PickupSpawner::OnFrame() {
    if (currentStep) (this->*currentStep)();
}

void PickupSpawner::WaitStep() {
    timer -= GetRuntime().DeltaTime();
    // The timer keeps falling below 0 while a refill is held back, so the condition is asked again
    // each frame until it holds. Refill has to leave the waiting step, or it would run again on
    // the next frame.
    if (timer < 0 && RefillAllowed()) Refill();
}

void PickupSpawner::Adopt(engine::GameObject* pickup) {
    if (pickup) pickup->GetTransform().SetParent(&GetGameObject(), true);
}

bool OutOfSightSpawner::RefillAllowed() const {
    const engine::GameObject* player = PlayerBody::Soldier();
    if (!player) return false;
    // At exactly 120 units the refill still waits.
    return Distance(GetTransform().Position(), player->GetTransform().Position()) > kMinPlayerDistance;
}

// ---- the refills ----

void FoodSpawner::SpawnPickup() {
    SetReady();
    const engine::Vector3 at = GetTransform().Position();
    engine::GameObject* pickup = ObjectSpawner::SpawnFoodPickup(DrawKind<FoodType>(), at);
    ObjectSpawner::SpawnPickupAppearEffect(at);
    Adopt(pickup);
}

void AmmoSpawner::SpawnPickup() {
    SetReady();
    const engine::Vector3 at = GetTransform().Position();
    engine::GameObject* pickup = ObjectSpawner::SpawnAmmoPickup(DrawKind<AmmoType>(), at);
    ObjectSpawner::SpawnPickupAppearEffect(at);
    // AmmoPickup searches its direct parent for an AmmoSpawner, so without this adoption a touch
    // could not start the next wait.
    Adopt(pickup);
}

void WeaponSpawner::SpawnPickup() {
    SetReady();
    WeaponType weapon = DrawKind<WeaponType>();
    // Each of these draws adds to the M16's own share, so it comes up more often than the other
    // kinds.
    switch (weapon) {
        case WeaponType::None:
        case WeaponType::Pistol1:
        case WeaponType::Pistol2:
        case WeaponType::Sniper:
            weapon = WeaponType::M16;
            break;
        default:
            break;
    }
    if (!_allowPistols && (weapon == WeaponType::Pistol1 || weapon == WeaponType::Pistol2))
        weapon = WeaponType::Ak47;
    const engine::Vector3 at = GetTransform().Position();
    engine::GameObject* pickup = ObjectSpawner::SpawnWeaponPickup(weapon, at);
    ObjectSpawner::SpawnPickupAppearEffect(at);
    Adopt(pickup);
}

// The held object has to be a direct child of the spawner for its own touch to start the next
// wait.
void HealthSpawner::ShowPickup() {
    SetReady();
    ShowObject(_health, *this);
}

void ArmorSpawner::ShowPickup() {
    SetReady();
    ShowObject(_health, *this);
}

namespace {
const GameType<FoodSpawner> kFoodSpawnerType("FoodSpawner", [](auto& type) {
    type.Method("StartEmpty", &FoodSpawner::StartEmpty).Method("SpawnPickup", &FoodSpawner::SpawnPickup);
});

const GameType<AmmoSpawner> kAmmoSpawnerType("AmmoSpawner", [](auto& type) {
    type.Method("StartEmpty", &AmmoSpawner::StartEmpty).Method("SpawnPickup", &AmmoSpawner::SpawnPickup);
});

const GameType<WeaponSpawner> kWeaponSpawnerType("WeaponSpawner", [](auto& type) {
    type.Field("_allowPistols", &WeaponSpawner::_allowPistols)
        .Method("StartEmpty", &WeaponSpawner::StartEmpty)
        .Method("SpawnPickup", &WeaponSpawner::SpawnPickup);
});

const GameType<HealthSpawner> kHealthSpawnerType("HealthSpawner", [](auto& type) {
    type.Field("_health", &HealthSpawner::_health)
        .Method("StartEmpty", &HealthSpawner::StartEmpty)
        .Method("ShowPickup", &HealthSpawner::ShowPickup);
});

const GameType<ArmorSpawner> kArmorSpawnerType("ArmorSpawner", [](auto& type) {
    type.Field("_health", &ArmorSpawner::_health)
        .Method("StartEmpty", &ArmorSpawner::StartEmpty)
        .Method("ShowPickup", &ArmorSpawner::ShowPickup);
});
}  // namespace

}  // namespace game
