// The one place where the game turns a resource path into a live scene object, and the one list of the
// resource paths it asks for.
//
// Every spawn operation loads its template (the content database caches it, so repeating a spawn many times
// a second is cheap), copies it at the position given and hands the copy back. The copy's root gets the
// rotation given or, for the operations without one, no rotation at all, whatever the template holds.
//
// A missing template is a content fault, not a crash: the load writes one error line naming the path and
// the operation returns null without creating anything. Callers test the result and skip only the steps
// that need the object (parenting, naming, pushing it), so a missing effect never costs a death, a reward or
// a removal further on. The pointer is valid within the current frame; keep an engine::ObjectRef if the
// object is needed later.
#pragma once

#include <string>

#include "core/GameEnums.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace game {

class ObjectSpawner {
  public:
    ObjectSpawner() = delete;

    static engine::GameObject* Spawn(const std::string& path, engine::Vector3 position,
                                     const engine::Quaternion& rotation);
    static engine::GameObject* Spawn(const std::string& path, engine::Vector3 position);

    static engine::GameObject* SpawnRagdoll(engine::Vector3 position, const engine::Quaternion& rotation);
    static engine::GameObject* SpawnZombieRagdoll(engine::Vector3 position,
                                                  const engine::Quaternion& rotation);
    static engine::GameObject* SpawnSpiderRagdoll(engine::Vector3 position,
                                                  const engine::Quaternion& rotation);
    static engine::GameObject* SpawnBloodImpact(engine::Vector3 position, const engine::Quaternion& rotation);
    static engine::GameObject* SpawnZombieBloodImpact(engine::Vector3 position,
                                                      const engine::Quaternion& rotation);
    static engine::GameObject* SpawnBulletImpact(engine::Vector3 position,
                                                 const engine::Quaternion& rotation);

    // The level's own enemy.
    static engine::GameObject* SpawnEnemy(engine::Vector3 position);
    // The arena's soldiers: team 1 is blue, every other value red.
    static engine::GameObject* SpawnEnemy(engine::Vector3 position, int team);
    static engine::GameObject* SpawnLavaBall(engine::Vector3 position);
    static engine::GameObject* SpawnLavaBallExplosion(engine::Vector3 position);

    // Pickup templates are named after the enumeration member ("PickupAk47"); a value that names no member
    // is written as its decimal number.
    static engine::GameObject* SpawnWeaponPickup(WeaponType weapon, engine::Vector3 position);
    static engine::GameObject* SpawnFoodPickup(FoodType food, engine::Vector3 position);
    static engine::GameObject* SpawnAmmoPickup(AmmoType ammo, engine::Vector3 position);
    static engine::GameObject* SpawnPickupAppearEffect(engine::Vector3 position);
    static engine::GameObject* SpawnPickupEffect(engine::Vector3 position);

    // Adds the scene "Level" + the game model's level index to the loaded scenes, at the end of the frame;
    // nothing is replaced, and calling it twice adds the scene twice.
    static void LoadLevelGeometry();
};

}  // namespace game
