// The spots that keep a pickup in place and bring it back a while after it was taken.
//
// Food, ammunition and weapon spawners create a new pickup each time, as a child of the spawner; the
// health and armour spawners show again the pickup object they were given (`_health`). Each spawner
// refills once at creation, whatever the player's distance. A pickup that is taken (or knocked away)
// calls its spawner's StartEmpty; the spawner then waits a random whole number of seconds on the engine's
// random stream and refills. A second StartEmpty during a wait starts the wait again with a new draw.
// A spawner re-armed while its old pickup still stands creates a second one when the wait ends.
//
// Food and ammunition come back only out of the soldier player's sight: once the wait has run out they
// still hold back until a soldier player exists and stands more than 120 units away. On the zombie side
// (no soldier player) an emptied food or ammunition spot stays empty.
//
// Which kind comes back is drawn from a generator made for that one draw and seeded from the millisecond
// tick, so spawners refilling in the same millisecond (all of them, when the scene starts) draw alike.
// Weapon spawners never bring pistols, the sniper rifle or no weapon: those draws become the M16.
//
// The per-frame work is `currentStep`: ReadyStep (nothing) or WaitStep (the count-down).
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

class PickupSpawner : public engine::Behaviour {
  public:
    // Starts (or restarts) the wait for a refill.
    void StartEmpty();
    bool IsWaiting() const { return currentStep == &PickupSpawner::WaitStep; }
    // Seconds left in the wait; below 0 once it has run out.
    float TimeLeft() const { return timer; }

  protected:
    using Step = void (PickupSpawner::*)();

    void OnCreate() override { Refill(); }
    void OnFrame() override;

    void ReadyStep() {}
    void SetReady() { currentStep = &PickupSpawner::ReadyStep; }
    void WaitStep();

    // The wait, in whole seconds from the first to the last value.
    virtual int ShortestWait() const { return 10; }
    virtual int LongestWait() const { return 49; }
    // Whether a refill that is due may happen now.
    virtual bool RefillAllowed() const { return true; }
    // SpawnPickup or ShowPickup.
    virtual void Refill() = 0;
    // Puts a freshly created pickup under this spawner, where it stays in the world where it was made.
    void Adopt(engine::GameObject* pickup);

    Step currentStep = nullptr;
    float timer = 0;
};

// The refill condition of the food and ammunition spawners.
class OutOfSightSpawner : public PickupSpawner {
  public:
    // Strictly farther than this from the soldier player.
    static constexpr float kMinPlayerDistance = 120.0f;

  protected:
    bool RefillAllowed() const override;
};

class FoodSpawner : public OutOfSightSpawner {
  public:
    void SpawnPickup();

  protected:
    void Refill() override { SpawnPickup(); }
};

class AmmoSpawner : public OutOfSightSpawner {
  public:
    void SpawnPickup();

  protected:
    void Refill() override { SpawnPickup(); }
};

class WeaponSpawner : public PickupSpawner {
  public:
    // Turns pistols into the AK-47 when off; pistols are already the M16 by then, so it changes nothing.
    bool _allowPistols = true;

    void SpawnPickup();

  protected:
    void Refill() override { SpawnPickup(); }
};

class HealthSpawner : public PickupSpawner {
  public:
    engine::ObjectRef _health;  // the pickup object shown when ready

    void ShowPickup();

  protected:
    void Refill() override { ShowPickup(); }
};

// As the health spawner, with shorter waits. No pickup re-arms it: only a scene binding of StartEmpty
// brings its object back after the first time.
class ArmorSpawner : public PickupSpawner {
  public:
    engine::ObjectRef _health;

    void ShowPickup();

  protected:
    int ShortestWait() const override { return 8; }
    int LongestWait() const override { return 29; }
    void Refill() override { ShowPickup(); }
};

}  // namespace game
