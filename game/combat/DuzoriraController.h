// The soldier player of the blue-army and red-army sides (arena, levels, tutorial and the VR hub): a
// stickman body with a head camera, an upper-body animation, a gun and a grenade arm.
//
// Movement and turning. Everything is worked out after the frame's updates (OnAfterFrame), in one fixed
// road whose order matters (see RunAfterFrameRoad): the axis walk, stick turning, the floor, gravity, the
// development time-scale key, drag turning, the 180-degree turn, the fire keys, the firing work and the
// body animation. The VR kit's touch-pad walk, edge turns and roll turns arrive as input events in the
// frame's input step, before any of that.
//
// The stick and the controller roll turn the character body (the object that carries `cc`); the 180-degree
// turn and drag turning turn the controller's own object. In the shipped template they are one object.
//
// Firing. While the trigger is held, a hit tick at most every 0.05 s looks along the gun with 17 parallel
// rays and damages the first enemy found; with no enemy it presses in-world settings buttons or leaves a
// bullet mark. Main weapons spend ammunition by time and fall back to the stored pistol when it runs out.
//
// Damage. The game model works out what a hit costs; this controller plays the hurt sound and, once
// health is below zero, runs the death: ragdoll, "Died", the camera left in place, playerDied, and the
// player's object destroyed. The death runs once, however many health losses arrive before the deferred
// destruction.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "combat/WeaponData.h"
#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Animation;
class Animator;
class Camera;
class CharacterController;
class GameObject;
}  // namespace engine

namespace game {

class DuzoriraSounds;
class DuzoriraWeaponsView;
class EnemyBase;
class GameUIView;
class GameUIViewLevels;
class TeamMaterialSetter;

// How the stick turns the soldier at one comfort setting: smoothly by `smoothDegreesPerSecond` at full
// stick when that is above 0, otherwise by a step of `stepDegrees` at full stick, at most once every
// `stepInterval` seconds. The automatic player sizes its stick from the same table.
struct StickTurning {
    float smoothDegreesPerSecond = 0;
    float stepDegrees = 0;
    float stepInterval = 0;
};

class DuzoriraController : public engine::Behaviour {
  public:
    // ---- set in the scene ----
    engine::Ref<engine::Animation> _characterAnimationTop;  // the upper body's combat clips
    engine::Ref<engine::Animator> _grenadeArm;              // plays "GrenadeArm"
    engine::Ref<DuzoriraWeaponsView> _weaponsView;
    engine::Ref<GameUIViewLevels> _gameViewLevels;  // empty outside the levels
    engine::Ref<DuzoriraSounds> _sounds;
    engine::Ref<engine::Camera> _camera;              // the head camera: its forward is the walking direction
    engine::ObjectRef _gunForward;                    // the gun's point and direction
    engine::Ref<TeamMaterialSetter> _materialSetter;  // may be empty
    engine::ObjectRef _playerFrontPoint;              // published as the game model's playerTransform

    // Filled at creation with the one weapon animation table.
    WeaponAnimationTable WeaponsAnimationDictionary;

    // The stored comfort setting, shared by every instance: 0 turns smoothly, 1 and 2 in steps; any other
    // value does not turn by stick or roll at all.
    static inline int _comfortSetting = 0;

    // ---- tuning ----
    static constexpr float kWalkSpeed = 10;     // axis walk, units per second at full stick
    static constexpr float kAxisWalkDelay = 1;  // seconds after the level load (see the road)
    static constexpr float kStickDeadZone = 0.1f;
    static constexpr float kSmoothTurnRate = 50;  // comfort 0, degrees per second at full stick/roll
    // By comfort setting (the index); a setting outside the table does not turn by stick.
    static constexpr std::array<StickTurning, 3> kStickTurning{
        {{kSmoothTurnRate, 0, 0}, {0, 6.5f, 0.075f}, {0, 8, 0.1f}}};
    static const StickTurning* StickTurningFor(int comfortSetting) {
        return comfortSetting >= 0 && comfortSetting < static_cast<int>(kStickTurning.size())
                   ? &kStickTurning[static_cast<size_t>(comfortSetting)]
                   : nullptr;
    }
    static constexpr float kFloorHeight = 3.9f;  // below this the player is put back on the floor
    static constexpr float kFloorLiftHeight = 3.92f;
    static constexpr float kGroundedFall = 0.3f;  // downward push per second while standing
    static constexpr float kDragTurnRate = 400;   // degrees per screen width dragged
    static constexpr float kPadWalkLimit = 0.4f;  // the touch-pad walk step, either way
    static constexpr float kHitInterval = 0.05f;  // seconds between hit ticks, at least
    static constexpr float kAimRange = 400;
    static constexpr int kLowestRay = -9;  // the fan's ray heights, whole units about the gun
    static constexpr int kHighestRay = 7;
    static constexpr float kTickDamageScale = 0.5f;
    static constexpr float kAmmoPerSecond = 7;
    static constexpr float kSingleShotTime = 0.2f;  // pistol- and rifle-class shots stop by themselves
    static constexpr float kImpactRange = 40;       // farther from the player, enemy hits show no effect
    static constexpr float kGrenadeHeight = 1.5f;
    static constexpr float kGrenadeForce = 1000;
    static constexpr int kNoImpactLayer = 10;  // the sensor layer 2 shows none either
    static constexpr int kSensorLayer = 2;

    // ---- turning (bound to controls, or called by the input handlers) ----
    // Turns the character body about its own vertical axis.
    void OnRotate(float degrees);
    void OnRotateLeftS() { OnRotate(-7); }
    void OnRotateRightS() { OnRotate(7); }
    void OnRotateLeft() { OnRotate(-60); }
    void OnRotateRight() { OnRotate(60); }
    // Turns the controller's own object (not the character body).
    void OnRotate180();
    // Pointer down and up of the on-screen turning area.
    void OnBeginPressLR();
    void OnEndPressLR();

    // ---- firing ----
    // Starts firing (the spelling is the game's: controls bind to it by this name). Without a weapon it
    // does nothing. Pistol- and rifle-class weapons stop by themselves 0.2 s later; a later press does not
    // cancel that stop.
    void ShootShart();
    void ShootStop();
    // The shoot animation of the weapon in hand.
    const std::string& ShootAnimationName() const;
    // Throws a grenade when the player holds one.
    void OnGrenade();
    // Gives `weapon` (nothing for None): the game model's SetWeapon, then the weapon in hand.
    void AddStartWeapon(WeaponType weapon);
    // Gives the M16, whatever main weapon is stored as active.
    void TryAddStartWeapon();
    // The healthLost listener: true for a hit (hurt sound), false for a drain. Dies below zero health.
    void OnGetDamage(bool hit);

    // ---- read-only state ----
    bool IsShooting() const { return isShooting; }
    bool IsMoving() const { return isMoving; }
    float LastHitTime() const { return lastHitTime; }
    engine::CharacterController* Body() const;

  protected:
    void OnWake() override;
    void OnEnable() override;
    void OnCreate() override;
    void OnDisable() override;
    void OnAfterFrame() override;

  private:
    void ReadComfortSetting();
    void FindBody();
    float GetLeftTouchX() const;
    void OnPadTouch();
    void OnPadTouchStart(engine::Vector2 position);
    void OnControllerMotion(const engine::Quaternion& orientation);
    void RunAfterFrameRoad();
    void MoveBody(engine::Vector3 displacement);
    // The firing work of one frame: shoot animation restart, ammunition drain, hit tick.
    void RunFiringWork(float dt);
    void RunHitTick(float dt);
    void ShootAtScenery();
    void PressSettingsButtons(engine::GameObject& button);
    EnemyBase* FindEnemyInSight() const;
    void SelectStartWeapon();
    void Die();
    engine::Vector3 HeadForward() const;

    engine::Ref<engine::CharacterController> cc;
    bool isShooting = false;
    bool isMoving = false;
    float lastHitTime = 0;
    engine::Ref<GameUIView> _gameView;  // the arena display's single instance, taken at creation
    float motionTimer = 0;
    float roll = 0;            // radians, signed: positive rolled left
    float lastTouchDelta = 0;  // the frame time at the last touch-pad walk event (a duration)
    float padDeadZone = 0.7f;
    float padEdgeBand = 0.4f;
    bool dragTurning = false;
    float dragX = 0;
    float snapTimer = 0;
    bool dying = false;  // the death sequence has run

    int touchToken = 0;
    int touchStartToken = 0;
    int motionToken = 0;
};

}  // namespace game
