// The things the player collects by walking into them: food, coins, armour, health, grenades, ammunition
// and weapons. Each kind is a component on an object with a trigger volume; its whole behaviour is its
// reaction when something enters that volume.
//
// Who counts as walking in (Pickup::Classify, the one place that decides):
//  * the player: a solid collider on the object tagged "Player" or on an object below it, so every part
//    of the player's body is the player, never a stranger;
//  * something else: any other solid collider (an enemy, a ragdoll, a thrown object);
//  * nothing at all: other trigger volumes (a second pickup left at the same spot, sensors) and the floors
//    and obstacles the navigation mesh is built from. The physics world pairs a trigger with static
//    scenery too, and a pickup resting on the ground must not take the ground for an enemy.
//
// A pickup is used up once: when it has paid out, or vanished, it reacts to nothing more until it is
// shown again (the armour, health and grenade pickups come back that way). So two colliders of the
// player entering in one physics step collect it once.
//
// Food, coins, ammunition and weapons serve only the soldier sides (game model team 1 and 2); the
// zombie-side player who touches one is shown the zombie tip instead and the pickup stays. Armour, health
// and grenades serve every side.
//
// A pickup standing under a pickup spawner tells it that the spot is empty ("re-arms" it) by calling its
// StartEmpty. Which spawner each kind looks for on its parent object, and only there:
//   FoodPickup -> FoodSpawner; CoinsPickup, WeaponPickup -> WeaponSpawner;
//   ArmorPickup, HealthPickup, GrenadePickup -> HealthSpawner; AmmoPickup -> AmmoSpawner.
// Without a parent, or without that spawner on it, nothing is re-armed.
#pragma once

#include <string>

#include "core/GameEnums.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class Pickup : public engine::Behaviour {
  public:
    enum class Toucher { Nothing, Player, Other };
    static Toucher Classify(const engine::Collider& entering);

    // Paid out or gone; cleared each time the pickup is shown (enabled) again.
    bool IsTaken() const { return taken; }

    // The collect flash, 0.5 units above the pickup.
    static constexpr float kEffectHeight = 0.5f;

  protected:
    void OnEnable() override { taken = false; }
    void OnTriggerEnter(engine::Collider& other) final;
    // The kind's reaction; `player` tells the player from anything else that counts.
    virtual void OnEntered(bool player) = 0;

    // The game model's team is not 0.
    static bool OnSoldierSide();
    void SpawnCollectEffect() const;
    static void ShowCollected(const std::string& text, const engine::SpriteRef& sprite);
    static void ShowZombieTip();
    // The spawner of type S on the parent object, or null.
    template <class S>
    S* ParentSpawner() const;
    template <class S>
    void Rearm() const;
    // Marks the pickup used up and removes its object at the end of the frame.
    void DestroyTaken();

    bool taken = false;
};

class FoodPickup : public Pickup {
  protected:
    void OnEntered(bool player) override;
};

class CoinsPickup : public Pickup {
  public:
    int _coins = 1;
    std::string _name = "Coins";
    engine::SpriteRef _spriteImage;

  protected:
    void OnEntered(bool player) override;
};

class ArmorPickup : public Pickup {
  public:
    engine::Ref<engine::Animator> _heart;  // kept for the template; nothing plays it
    engine::SpriteRef _spriteImage;

  protected:
    void OnEntered(bool player) override;
};

class HealthPickup : public Pickup {
  public:
    engine::Ref<engine::Animator> _heart;
    engine::SpriteRef _spriteImage;

  protected:
    void OnEntered(bool player) override;
};

class GrenadePickup : public Pickup {
  public:
    engine::Ref<engine::Animator> _heart;
    engine::SpriteRef _spriteImage;

    static constexpr int kGrenadesPerPickup = 4;

  protected:
    void OnEntered(bool player) override;
};

// Under an AmmoSpawner it goes whoever enters, and a stranger walking in removes the spawner too: that
// spot gives no more ammunition in this scene. Without such a parent it stays where it is, pays the
// player once and ignores strangers.
class AmmoPickup : public Pickup {
  public:
    engine::SpriteRef _spriteImage;

    static constexpr const char* kSoundPath = "Game/PickupSoundAmmo";

  protected:
    void OnEntered(bool player) override;
};

class WeaponPickup : public Pickup {
  public:
    WeaponType _weaponType = WeaponType::None;

  protected:
    void OnEntered(bool player) override;
};

}  // namespace game
