/*
 * Turns resource paths into live objects. The spawn methods only choose a path and a rotation, and
 * Create does the shared work of finding the runtime, loading the template and instantiating it.
 * Each failure on the way comes back as null. LoadLevelGeometry stands apart: it adds a whole
 * scene and returns nothing. The class keeps no state of its own.
 */
#include "combat/ObjectSpawner.h"

#include "core/GameModel.h"
#include "core/Sides.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Loading and copying, the same for every operation. The content database writes the one error line for
// a missing or broken template; we then stop short of Instantiate, which would add a second line for the
// same fault.
GameObject* Create(const std::string& path, Vector3 position, const Quaternion& rotation) {
    // The spawn methods are static and have no component to ask for its runtime, so the current
    // one is looked up on each call and may be absent.
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    if (!runtime) {
        engine::Log::Error("no running scene to create \"" + path + "\" in");
        return nullptr;
    }
    engine::TemplateRef tmpl = runtime->LoadTemplate(path);
    if (!tmpl) return nullptr;
    return runtime->Instantiate(tmpl, position, rotation);
}

// Joins prefix and member name without a separator: "Game/WeaponPickups/Pickup" and a member
// called Ak47 give "Game/WeaponPickups/PickupAk47". Renaming an enumeration member therefore
// changes the path, and the template must be renamed with it.
template <class E>
std::string EnumPath(const char* prefix, E value) {
    return prefix + MemberName(value);
}

}  // namespace

GameObject* ObjectSpawner::Spawn(const std::string& path, Vector3 position, const Quaternion& rotation) {
    return Create(path, position, rotation);
}

GameObject* ObjectSpawner::Spawn(const std::string& path, Vector3 position) {
    return Create(path, position, Quaternion::Identity());
}

// The ragdoll methods take the caller's rotation, so the body can start falling in the pose
// direction the dying character had.
GameObject* ObjectSpawner::SpawnRagdoll(Vector3 position, const Quaternion& rotation) {
    return Create("Game/Ragdoll", position, rotation);
}

GameObject* ObjectSpawner::SpawnZombieRagdoll(Vector3 position, const Quaternion& rotation) {
    return Create("Game/RagdollZombie", position, rotation);
}

GameObject* ObjectSpawner::SpawnSpiderRagdoll(Vector3 position, const Quaternion& rotation) {
    return Create("Game/SpiderRagdoll", position, rotation);
}

GameObject* ObjectSpawner::SpawnBloodImpact(Vector3 position, const Quaternion& rotation) {
    return Create("Game/BloodImpact", position, rotation);
}

GameObject* ObjectSpawner::SpawnZombieBloodImpact(Vector3 position, const Quaternion& rotation) {
    return Create("Game/ZombieBloodImpact", position, rotation);
}

GameObject* ObjectSpawner::SpawnBulletImpact(Vector3 position, const Quaternion& rotation) {
    return Create("Game/BulletImpact", position, rotation);
}

// This overload knows no team and uses a template of its own; it never falls back to the blue or
// red one.
GameObject* ObjectSpawner::SpawnEnemy(Vector3 position) {
    return Create("Game/Enemy", position, Quaternion::Identity());
}

// Only an exact match with kTeamBlue gives blue, so a team value added later would spawn red
// soldiers until it gets its own path here.
GameObject* ObjectSpawner::SpawnEnemy(Vector3 position, int team) {
    return Create(team == kTeamBlue ? "Game/EnemyBlue" : "Game/EnemyRed", position, Quaternion::Identity());
}

GameObject* ObjectSpawner::SpawnLavaBall(Vector3 position) {
    return Create("Game/LavaBall", position, Quaternion::Identity());
}

GameObject* ObjectSpawner::SpawnLavaBallExplosion(Vector3 position) {
    return Create("Game/ExplosionLavaBall", position, Quaternion::Identity());
}

GameObject* ObjectSpawner::SpawnWeaponPickup(WeaponType weapon, Vector3 position) {
    return Create(EnumPath("Game/WeaponPickups/Pickup", weapon), position, Quaternion::Identity());
}

GameObject* ObjectSpawner::SpawnFoodPickup(FoodType food, Vector3 position) {
    return Create(EnumPath("Game/FoodPickups/Pickup", food), position, Quaternion::Identity());
}

GameObject* ObjectSpawner::SpawnAmmoPickup(AmmoType ammo, Vector3 position) {
    return Create(EnumPath("Game/AmmoPickups/Pickup", ammo), position, Quaternion::Identity());
}

// The path is fixed although it lies in the weapon pickup folder; no weapon type goes into it.
GameObject* ObjectSpawner::SpawnPickupAppearEffect(Vector3 position) {
    return Create("Game/WeaponPickups/SpawnPickup", position, Quaternion::Identity());
}

GameObject* ObjectSpawner::SpawnPickupEffect(Vector3 position) {
    return Spawn("Game/Pickup", position);
}

void ObjectSpawner::LoadLevelGeometry() {
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    // A LevelIndex of 3 gives "Level3". The name is built before the runtime test because the
    // error line quotes it.
    const std::string scene = "Level" + std::to_string(GameModel::LevelIndex);
    if (!runtime) {
        engine::Log::Error("no running scene to add \"" + scene + "\" to");
        return;
    }
    // Add mode keeps the scenes already loaded, so the caller's own scene stays alive beside the
    // level.
    runtime->LoadScene(scene, engine::LoadMode::Add);
}

}  // namespace game
