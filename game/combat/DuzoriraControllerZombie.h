// The player's body on the zombie side: no gun, no ammunition, no grenades. It bites the enemy it faces
// within reach and heals while biting, spends food while walking and dies when the game model's health
// falls below zero. Enemies find it through the game model's `zombiePlayer`.
//
// Walking and turning belong to the on-screen joystick kit, which drives the body's character controller
// itself (the template puts a JoystickMover on the body). This controller moves the body only by gravity
// and reads the joystick's axes only to choose animations and to spend food. Besides the joystick the body
// turns by the left-half drag area and the 180-degree button.
//
// The display's fire and turn buttons get pointer entries at creation. They name this component by its
// weak handle, so once the body is destroyed (the player's death) a press reaches nothing and the entry is
// dropped; the display may outlive the body.
//
// Death runs once per body: the first health-lost event that finds health below zero leaves the ragdoll,
// logs the event, moves the head camera out of the body, raises the player-died event and destroys the
// body; any later event before the destruction takes effect (it waits for the end of the frame) does
// nothing.
#pragma once

#include <string>

#include "combat/DuzoriraSounds.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/TeamMaterialSetter.h"
#include "combat/WeaponData.h"
#include "core/GameEnums.h"
#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "ui/GameUIView.h"
#include "ui/GameUIViewLevels.h"

namespace game {

class EnemyBase;

class DuzoriraControllerZombie : public engine::Behaviour {
  public:
    // The body's character controller; at creation it becomes the first one on this object or below it.
    engine::Ref<engine::CharacterController> cc;
    // Upper body and legs. The upper body holds the clips "Shoot", "Run" and "Idle"; the legs are handed
    // the upper body's clip of a name when they play it.
    engine::Ref<engine::Animation> _characterAnimationTop;
    engine::Ref<engine::Animation> _characterAnimationLegs;
    // The body's stickman sound set; only its hurt sound is used here.
    engine::Ref<DuzoriraSounds> _sounds;
    // The head camera, carried by the body until death; then it stays where the body fell.
    engine::Ref<engine::Camera> _camera;
    // The arena display; taken from its single instance at creation.
    engine::Ref<GameUIView> _gameView;
    // Carried for the scene's sake, like the soldier's body; nothing on the zombie side reads them.
    engine::ObjectRef _spine;
    engine::Ref<DuzoriraWeaponsView> _weaponsView;
    engine::ObjectRef _bulletImpact;
    engine::Ref<GameUIViewLevels> _gameViewLevels;
    engine::Ref<TeamMaterialSetter> _materialSetter;

    // Filled at creation with the weapon animation names, as for the soldier; the zombie side's own
    // animations do not use them.
    WeaponAnimationTable WeaponsAnimationDictionary;

    static constexpr const char* SHOOT = "Shoot";
    static constexpr const char* RUN = "Run";
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* JUMP_START = "JumpStart";
    static constexpr const char* JUMP_STOP = "JumpStop";

    static constexpr float kBiteReach = 5.0f;          // strictly nearer than this is bitten
    static constexpr float kBiteTickInterval = 0.03f;  // seconds between bite ticks, strictly more
    static constexpr float kBiteLength = 0.32f;        // ShootStop follows every ShootShart this late
    static constexpr float kBiteRateZombieSide = 10;   // damage per second of frame time, enemy Team <= 0
    static constexpr float kBiteRateArmy = 30;         // the same for every other enemy
    static constexpr float kHealRate = 10;             // health per second of frame time while biting
    static constexpr float kFoodPerSecond = 0.001f;    // spent per second of walking
    static constexpr float kGroundedFall = 0.3f;       // downward speed that keeps the body on the ground
    static constexpr float kDragTurnDegrees = 400;     // degrees per screen width of drag
    static constexpr float kProbeLength = 400;         // how far each enemy probe ray looks
    static constexpr int kProbeLowest = -9;            // ray heights relative to the body, in whole units
    static constexpr int kProbeHighest = 7;

    // The shoot animation of the game model's current weapon.
    const std::string& ShootAnimationName() const;

    // ---- bound to controls, keys and delayed calls ----
    // Starts a bite: the shoot clip on the upper body (and on the legs when standing), ShootStop 0.32 s on.
    void ShootShart();
    void ShootStop();
    // Turns this object 180 degrees about its own vertical axis.
    void OnRotate180();
    // Pointer down and up on the left-right drag area.
    void OnBeginPressLR();
    void OnEndPressLR();
    // The game model's SetWeapon with Pistol1, then the current weapon is Pistol1 (no ammunition on this
    // side).
    void TryAddStartWeapon();
    // The display's buttons.
    void OnShootButtonDown();
    void OnShootButtonUp();
    void OnTurnButtonDown();

    // The game model's health-lost listener (hit: a blow, not hunger).
    void OnGetDamage(bool hit);

    // The enabled enemy in front of the body, or null: 17 rays along the body's forward direction from
    // the body's position raised by -9 .. 7 whole units (lowest first, stopping at the first enemy),
    // against every layer.
    EnemyBase* FindEnemyInSight() const;
    // The horizontal screen fraction of the first touch on the left half of the screen; without one, the
    // mouse's.
    float GetLeftTouchX() const;
    // Unless the upper body is playing its "Shoot" clip: makes the named clip current and plays it.
    void PlayTopAnimation(const std::string& name);
    // Unless the legs play "Shoot" while standing: gives the legs the upper body's clip of that name and
    // plays it there.
    void PlayLegsAnimation(const std::string& name);

    bool IsShooting() const { return isShooting; }
    bool IsMoving() const { return isMoving; }
    bool IsDragTurning() const { return dragTurning; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCreate() override;
    void OnAfterFrame() override;

  private:
    void WireDisplayButtons();
    void ApplyGravity(float dt);
    void BiteTick(float dt, float now);

    bool isShooting = false;
    bool isMoving = false;
    float lastHitTime = 0;  // seconds since the level loaded at the last bite tick
    bool dragTurning = false;
    float dragX = 0;
    bool dying = false;  // the death has begun; it runs once
    bool missingControllerLogged = false;
};

}  // namespace game
