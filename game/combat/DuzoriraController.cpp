#include "combat/DuzoriraController.h"

#include "GameTypes.h"

#include <cmath>
#include <string>

#include "combat/DuzoriraSounds.h"
#include "combat/DuzoriraWeaponsView.h"
#include "combat/EnemyBase.h"
#include "combat/ObjectSpawner.h"
#include "combat/TeamMaterialSetter.h"
#include "core/GameModel.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "ui/GameUIView.h"
#include "ui/GameUIViewLevels.h"

namespace game {

namespace {

// The in-world settings buttons a shot presses, in the order they are pressed. They are reached through
// the type registry by name, so a scene without them (or a build before them) simply has nothing to press.
const char* const kSettingsButtonTypes[] = {"ComfortSettingButton", "QualitySettingButton"};
const char* const kSettingsButtonTag = "VRComfortButton";
const char* const kGrenadeArmState = "GrenadeArm";
const char* const kGrenadePath = "Game/Grenade";

}  // namespace

// ---- lifecycle ----

void DuzoriraController::OnWake() {
    // The VR kit's events arrive in the frame's input step, before the creation step: the body must be
    // known by then for the touch-pad walk to work from the first frame.
    FindBody();
}

void DuzoriraController::OnEnable() {
    // Read here as well as at creation: the roll and stick handlers can run before creation, and a
    // setting changed while this controller was switched off was not heard.
    ReadComfortSetting();
    GameModel::SubscribeSettingsChanged(PlainEvent::Bind<&DuzoriraController::ReadComfortSetting>(this));
    GameModel::SubscribeHealthLost(BoolEvent::Bind<&DuzoriraController::OnGetDamage>(this));

    engine::Input& input = GetRuntime().GetInput();
    engine::Ref<DuzoriraController> self(this);
    touchToken = input.AddTouchListener(Id(), [self] {
        if (DuzoriraController* c = self.Get()) c->OnPadTouch();
    });
    motionToken = input.AddMotionListener(Id(), [self](const engine::Quaternion& q) {
        if (DuzoriraController* c = self.Get()) c->OnControllerMotion(q);
    });
    touchStartToken = input.AddTouchStartListener(Id(), [self](engine::Vector2 p) {
        if (DuzoriraController* c = self.Get()) c->OnPadTouchStart(p);
    });
}

void DuzoriraController::OnDisable() {
    GameModel::UnsubscribeSettingsChanged(PlainEvent::Bind<&DuzoriraController::ReadComfortSetting>(this));
    GameModel::UnsubscribeHealthLost(BoolEvent::Bind<&DuzoriraController::OnGetDamage>(this));
    engine::Input& input = GetRuntime().GetInput();
    for (int* token : {&touchToken, &motionToken, &touchStartToken}) {
        if (*token) input.RemoveListener(*token);
        *token = 0;
    }
}

void DuzoriraController::OnCreate() {
    WeaponData::Init();  // the class of the weapon in hand decides whether a shot stops by itself
    _gameView = GameUIView::Instance;
    // A copy of the shared player template cannot be handed the display by the scene that holds it: the
    // scene's level display stands in when none was set.
    if (!_gameViewLevels) _gameViewLevels = GetRuntime().FindComponent<GameUIViewLevels>();
    GameModel::playerTransform = _playerFrontPoint;
    ReadComfortSetting();
    WeaponsAnimationDictionary.Fill();
    FindBody();
    GameModel::player = this;
    if (TeamMaterialSetter* setter = _materialSetter.Get()) setter->SetTeam(GameModel::team);

    // Content faults: reported once here, and each step that needs the missing piece is skipped.
    auto report = [this](bool present, const char* what) {
        if (!present) engine::Log::Error("DuzoriraController on " + Name() + ": no " + what);
    };
    report(static_cast<bool>(cc), "character controller on its object or children");
    report(static_cast<bool>(_camera), "_camera");
    report(static_cast<bool>(_gunForward), "_gunForward");
    report(static_cast<bool>(_characterAnimationTop), "_characterAnimationTop");
    report(static_cast<bool>(_grenadeArm), "_grenadeArm");
    report(static_cast<bool>(_weaponsView), "_weaponsView");
    report(static_cast<bool>(_sounds), "_sounds");
    report(static_cast<bool>(_playerFrontPoint), "_playerFrontPoint");
}

void DuzoriraController::ReadComfortSetting() {
    _comfortSetting = GameModel::GetComfortSetting();
}

void DuzoriraController::FindBody() {
    cc = GetGameObject().GetComponentInChildren<engine::CharacterController>(true);
}

engine::CharacterController* DuzoriraController::Body() const {
    return cc.Get();
}

engine::Vector3 DuzoriraController::HeadForward() const {
    if (engine::Camera* camera = _camera.Get()) return camera->GetTransform().Forward();
    return GetTransform().Forward();
}

void DuzoriraController::MoveBody(engine::Vector3 displacement) {
    if (engine::CharacterController* body = cc.Get()) body->Move(displacement);
}

// ---- turning ----

void DuzoriraController::OnRotate(float degrees) {
    engine::Transform& body = cc ? cc->GetTransform() : GetTransform();
    body.Rotate({0, degrees, 0}, engine::Space::Self);
}

void DuzoriraController::OnRotate180() {
    GetTransform().Rotate({0, 180, 0}, engine::Space::Self);
}

void DuzoriraController::OnBeginPressLR() {
    dragX = GetLeftTouchX();
    dragTurning = true;
}

void DuzoriraController::OnEndPressLR() {
    dragTurning = false;
}

float DuzoriraController::GetLeftTouchX() const {
    const engine::Input& input = GetRuntime().GetInput();
    const auto width = static_cast<float>(engine::Screen::Width());
    for (const engine::Touch& touch : input.Touches()) {
        float fraction = touch.position.x / width;
        if (fraction < 0.5f) return fraction;
    }
    return input.MousePosition().x / width;
}

// ---- the VR kit's events ----

void DuzoriraController::OnPadTouch() {
    engine::Runtime& rt = GetRuntime();
    const engine::Input& input = rt.GetInput();
    const float dt = rt.DeltaTime();
    lastTouchDelta = dt;
    float s = input.GetAxis("Vertical");
    const float padX = input.HorizontalXRaw();
    // A touch near the pad's left or right edge is a turn (the touch-start event), not a walk.
    if (s == 0 && -padDeadZone < padX && padX < padDeadZone) s = input.HorizontalYRaw();
    s = engine::Clamp(s + roll * dt, -kPadWalkLimit, kPadWalkLimit);
    // Per event, not per second; the forward's horizontal part is used as it is, so looking up or down
    // walks slower.
    engine::Vector3 forward = HeadForward();
    MoveBody({forward.x * s, 0, forward.z * s});
}

void DuzoriraController::OnPadTouchStart(engine::Vector2 position) {
    if (std::fabs(position.y) >= padEdgeBand) return;
    if (position.x > padDeadZone)
        OnRotateRight();
    else if (position.x < -padDeadZone)
        OnRotateLeft();
}

void DuzoriraController::OnControllerMotion(const engine::Quaternion& orientation) {
    const float dt = GetRuntime().DeltaTime();
    motionTimer += dt;
    // Signed: an angle read in [0, 2 pi) would make every right roll a large left one.
    roll = engine::SignedRoll(orientation);
    switch (_comfortSetting) {
        case 0:
            OnRotate(roll * -kSmoothTurnRate * dt);
            break;
        case 1:
            if (motionTimer > 0.075f) {
                if (roll > 0.18f)
                    OnRotateLeftS();
                else if (roll < -0.18f)
                    OnRotateRightS();
                motionTimer = 0;  // whether or not it turned
            }
            break;
        case 2:
            if (motionTimer > 0.51f) {
                if (roll > 0.26f)
                    OnRotateLeft();
                else if (roll < -0.26f)
                    OnRotateRight();
                motionTimer = 0;
            }
            break;
        default:
            break;
    }
}

// ---- the after-frame road ----

void DuzoriraController::OnAfterFrame() {
    RunAfterFrameRoad();
}

void DuzoriraController::RunAfterFrameRoad() {
    engine::Runtime& rt = GetRuntime();
    const engine::Input& input = rt.GetInput();
    const float dt = rt.DeltaTime();

    // 1. The stick, read once and used throughout.
    const float v = input.GetAxis("Vertical");
    const float h = input.GetAxis("Horizontal");

    // 2. Axis walk. `lastTouchDelta` is a frame time, not a moment, so this holds the walk back for a
    // little over a second after the level loads, touch pad or not.
    engine::Vector3 step = HeadForward() * (v * kWalkSpeed * dt);
    if (rt.TimeSinceSceneLoad() > lastTouchDelta + kAxisWalkDelay) MoveBody({step.x, 0, step.z});

    // 3. Stick turning: smooth, or in steps once enough time has gathered since the last step.
    snapTimer += dt;
    if (const StickTurning* turning = StickTurningFor(_comfortSetting);
        turning && std::fabs(h) > kStickDeadZone) {
        if (turning->smoothDegreesPerSecond > 0) {
            OnRotate(h * turning->smoothDegreesPerSecond * dt);
        } else if (snapTimer > turning->stepInterval) {
            OnRotate(h * turning->stepDegrees);
            snapTimer = 0;
        }
    }

    // 4. Floor: a player who fell through the ground is put back on it.
    engine::Vector3 position = GetTransform().Position();
    if (position.y < kFloorHeight) GetTransform().SetPosition({position.x, kFloorLiftHeight, position.z});

    // 5. Gravity: a displacement per frame, not an accumulated speed.
    if (cc && cc->IsGrounded())
        MoveBody({0, -kGroundedFall * dt, 0});
    else
        MoveBody(engine::Physics::Gravity() * dt);

    // 6. Development aid: back to normal speed.
    if (rt.App().IsDevelopmentRun() && input.GetKeyDown(engine::Key::A)) rt.SetTimeScale(1);

    // 7. Drag turning.
    if (dragTurning) {
        float x = GetLeftTouchX();
        GetTransform().Rotate({0, (x - dragX) * kDragTurnRate, 0}, engine::Space::Self);
        dragX = x;
    }

    // 8. - 10. The turn key and the fire keys.
    if (input.GetButtonDown("Fire3")) OnRotate180();
    if (input.GetKeyDown(engine::Key::LeftControl) || input.GetKeyDown(engine::Key::Z) ||
        input.GetButtonDown("Fire2"))
        ShootShart();
    if (input.GetKeyUp(engine::Key::LeftControl) || input.GetKeyUp(engine::Key::Z) ||
        input.GetButtonUp("Fire2"))
        ShootStop();

    // 11. Firing.
    if (isShooting) RunFiringWork(dt);

    // 12. - 14. Body animation with the weapon in hand.
    engine::Animation* top = _characterAnimationTop.Get();
    const WeaponAnimationNames& names = WeaponsAnimationDictionary.Get(GameModel::currentWeapon);
    if (v != 0) {
        isMoving = true;
        if (!isShooting && top) top->Play(names.runAnimation);
    } else if (h == 0) {
        isMoving = false;
        if (!isShooting && top) top->Play(names.idleAnimation);
    }
    if (top) top->SetSpeed(names.runAnimation, std::fabs(v));
    if (cc && cc->IsGrounded() && std::fabs(v) < 0.1f && h != 0 && top) top->Play(names.idleAnimation);
}

// ---- firing ----

const std::string& DuzoriraController::ShootAnimationName() const {
    return WeaponsAnimationDictionary.Get(GameModel::currentWeapon).shootAnimation;
}

void DuzoriraController::ShootShart() {
    const WeaponType weapon = GameModel::currentWeapon;
    if (weapon == WeaponType::None) return;
    isShooting = true;
    if (engine::Animation* top = _characterAnimationTop.Get()) top->Play(ShootAnimationName());
    if (DuzoriraSounds* sounds = _sounds.Get()) sounds->PlaySound(weapon);
    if (DuzoriraWeaponsView* view = _weaponsView.Get()) view->SetWeaponFiring(true, !isMoving, weapon);
    const WeaponClass weaponClass = WeaponData::GetWeaponClass(weapon);
    if (weaponClass == WeaponClass::Pistol || weaponClass == WeaponClass::Rifle)
        Invoke(&DuzoriraController::ShootStop, kSingleShotTime);
}

void DuzoriraController::ShootStop() {
    isShooting = false;
    if (DuzoriraWeaponsView* view = _weaponsView.Get())
        view->SetWeaponFiring(false, true, GameModel::currentWeapon);
}

void DuzoriraController::RunFiringWork(float dt) {
    engine::Runtime& rt = GetRuntime();

    // Shoot animation: a shot clip plays once; it starts again each time it is back at its start.
    if (engine::Animation* top = _characterAnimationTop.Get()) {
        const std::string& shoot = ShootAnimationName();
        if (top->Time(shoot) == 0 && !isMoving) top->Play(shoot);
    }

    // Ammunition: main weapons spend it by time; once it is spent the stored pistol takes over (shown at
    // once, without a weaponChanged), and firing goes on with it. `ammo` is left below zero.
    const WeaponType weapon = GameModel::currentWeapon;
    if (weapon != WeaponType::Pistol1 && weapon != WeaponType::Pistol2) {
        GameModel::ammo -= kAmmoPerSecond * dt;
        if (GameModel::ammo < 0) {
            GameModel::currentWeapon = GameModel::GetActivePistol();
            if (DuzoriraWeaponsView* view = _weaponsView.Get()) view->SetWeapon(GameModel::GetActivePistol());
            if (GameUIView* display = _gameView.Get()) display->SetAmmoBarEnabled(false);
            if (GameUIViewLevels* display = _gameViewLevels.Get()) display->SetAmmoBarEnabled(false);
        }
    }

    if (rt.TimeSinceSceneLoad() > lastHitTime + kHitInterval) RunHitTick(dt);
}

void DuzoriraController::RunHitTick(float dt) {
    engine::Runtime& rt = GetRuntime();
    if (EnemyBase* enemy = FindEnemyInSight()) {
        DuzoriraController* player = GameModel::player.Get();
        if (player &&
            engine::Distance(player->GetTransform().Position(), GetTransform().Position()) < kImpactRange) {
            const engine::Vector3 point = enemy->RandomBloodPoint();
            const engine::Quaternion rotation = GetTransform().Rotation();
            switch (enemy->BloodType) {
                case BloodType::RedBlood:
                    ObjectSpawner::SpawnBloodImpact(point, rotation);
                    break;
                case BloodType::ZombieBlood:
                    ObjectSpawner::SpawnZombieBloodImpact(point, rotation);
                    break;
                default:
                    ObjectSpawner::SpawnBulletImpact(point, rotation);
                    break;
            }
        }
        // Scaled by this frame's time, not by the tick interval: the damage per second follows the frame
        // rate, as it always has.
        enemy->GetDamage(WeaponData::damage[GameModel::currentWeapon] * kTickDamageScale * dt, true);
    } else {
        ShootAtScenery();
    }
    lastHitTime = rt.TimeSinceSceneLoad();
}

void DuzoriraController::ShootAtScenery() {
    engine::GameObject* gun = _gunForward.Get();
    if (!gun) return;
    engine::RaycastHit hit;
    // Every layer: a sensor on layer 2 stops the shot, and shows no mark (below).
    if (!engine::Physics::Raycast(gun->GetTransform().Position(), gun->GetTransform().Forward(), kAimRange,
                                  engine::kAllLayers, hit) ||
        !hit.object)
        return;
    engine::GameObject& target = *hit.object;
    if (target.CompareTag(kSettingsButtonTag)) {
        PressSettingsButtons(target);
        return;
    }
    if (target.Layer() == kNoImpactLayer || target.Layer() == kSensorLayer) return;
    const engine::Quaternion rotation =
        _camera ? _camera->GetTransform().Rotation() : GetTransform().Rotation();
    // The mark faces back toward the shooter.
    if (engine::GameObject* impact = ObjectSpawner::SpawnBulletImpact(hit.point, rotation))
        impact->GetTransform().Rotate({0, 180, 0}, engine::Space::Self);
}

void DuzoriraController::PressSettingsButtons(engine::GameObject& button) {
    const engine::Registry& types = GetRuntime().Types();
    for (const char* typeName : kSettingsButtonTypes) {
        const engine::TypeInfo* type = types.Find(typeName);
        if (!type) continue;
        for (const auto& component : button.Components()) {
            if (!type->isInstance(*component)) continue;
            types.Invoke(*component, "OnPress");
            break;
        }
    }
}

EnemyBase* DuzoriraController::FindEnemyInSight() const {
    engine::GameObject* gun = _gunForward.Get();
    if (!gun) return nullptr;
    const engine::Vector3 origin = gun->GetTransform().Position();
    const engine::Vector3 direction = gun->GetTransform().Forward();
    EnemyBase* found = nullptr;
    // Nothing moves between the rays, so the physics world is brought in line once for the whole fan.
    engine::PhysicsQueryBatch batch;
    // Whole world units up the world vertical, whatever the gun's tilt; the lowest ray that finds an
    // enemy wins. Each ray sees only the nearest thing it hits.
    for (int k = kLowestRay; k <= kHighestRay && !found; ++k) {
        engine::RaycastHit hit;
        const engine::Vector3 from{origin.x, origin.y + static_cast<float>(k), origin.z};
        if (!engine::Physics::Raycast(from, direction, kAimRange, engine::kDefaultRaycastLayers, hit) ||
            !hit.object)
            continue;
        if (hit.object->CompareTag("Enemy"))
            found = hit.object->GetComponent<EnemyBase>();
        else if (hit.object->CompareTag("EnemyHitZone"))
            found = hit.object->GetComponentInParent<EnemyBase>();
    }
    // An enemy found switched off ends the scan: nothing is shot this tick. One already on its way out
    // (destroyed this frame) counts as switched off.
    return found && found->IsActiveAndEnabled() ? found : nullptr;
}

// ---- grenades and weapons ----

void DuzoriraController::OnGrenade() {
    if (GameModel::grenades < 1) return;
    const engine::Vector3 at = GetTransform().Position() + engine::Vector3{0, kGrenadeHeight, 0};
    if (engine::GameObject* grenade = ObjectSpawner::Spawn(kGrenadePath, at)) {
        if (auto* body = grenade->GetComponent<engine::Rigidbody>()) {
            body->AddForce(GetTransform().Forward() * kGrenadeForce, engine::ForceMode::Force);
            // Drawn one after the other so the spin repeats under a seed.
            const int x = engine::Random::Range(-100, 100);
            const int y = engine::Random::Range(-100, 100);
            const int z = engine::Random::Range(-100, 100);
            body->AddTorque({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)},
                            engine::ForceMode::Force);
        } else {
            engine::Log::Error(std::string(kGrenadePath) +
                               " has no rigid body: the grenade is dropped, not thrown");
        }
    }
    if (engine::Animator* arm = _grenadeArm.Get()) arm->Play(kGrenadeArmState, 0, 0);
    GameModel::grenades -= 1;
    if (GameUIView* display = GameUIView::Instance.Get()) display->UpdateGrenades();
}

void DuzoriraController::AddStartWeapon(WeaponType weapon) {
    if (weapon == WeaponType::None) return;
    GameModel::SetWeapon(weapon);
    GameModel::currentWeapon = weapon;
}

void DuzoriraController::TryAddStartWeapon() {
    SelectStartWeapon();
}

void DuzoriraController::SelectStartWeapon() {
    GameModel::SetWeapon(WeaponType::M16);
    GameModel::currentWeapon = WeaponType::M16;
}

// ---- damage and death ----

void DuzoriraController::OnGetDamage(bool hit) {
    if (hit)
        if (DuzoriraSounds* sounds = _sounds.Get()) sounds->PlayGetDamage();
    if (GetRuntime().App().IsDevelopmentRun()) return;  // the undying player of development runs
    if (!(GameModel::GetHealth() < 0)) return;          // exactly 0 still lives
    Die();
}

void DuzoriraController::Die() {
    // Destruction waits for the end of the frame, and more health losses can arrive before it.
    if (dying) return;
    dying = true;

    const engine::Vector3 position = GetTransform().Position();
    if (engine::GameObject* ragdoll = ObjectSpawner::SpawnRagdoll(position, GetTransform().Rotation())) {
        if (auto* setter = ragdoll->GetComponentInChildren<TeamMaterialSetter>(true))
            setter->SetTeam(GameModel::team);
        else
            engine::Log::Error("Game/Ragdoll has no TeamMaterialSetter: the fallen body keeps its colours");
    }
    GameModel::LogEvent("Died");
    // The view stays where the head was.
    if (engine::Camera* camera = _camera.Get())
        camera->GetTransform().SetParent(GetTransform().Parent(), true);
    GameModel::RaisePlayerDied();
    GetRuntime().Destroy(&GetGameObject());
}

namespace {
// The soldier player and the small components its body carries. AddStartWeapon takes a weapon and is
// called from code only; TryAddStartWeapon is the start weapon by name.
const GameType<DuzoriraController> kDuzoriraControllerType("DuzoriraController", [](auto& type) {
    type.Field("_characterAnimationTop", &DuzoriraController::_characterAnimationTop)
        .Field("_grenadeArm", &DuzoriraController::_grenadeArm)
        .Field("_weaponsView", &DuzoriraController::_weaponsView)
        .Field("_gameViewLevels", &DuzoriraController::_gameViewLevels)
        .Field("_sounds", &DuzoriraController::_sounds)
        .Field("_camera", &DuzoriraController::_camera)
        .Field("_gunForward", &DuzoriraController::_gunForward)
        .Field("_materialSetter", &DuzoriraController::_materialSetter)
        .Field("_playerFrontPoint", &DuzoriraController::_playerFrontPoint)
        .Method("OnRotate", &DuzoriraController::OnRotate)
        .Method("OnRotateLeftS", &DuzoriraController::OnRotateLeftS)
        .Method("OnRotateRightS", &DuzoriraController::OnRotateRightS)
        .Method("OnRotateLeft", &DuzoriraController::OnRotateLeft)
        .Method("OnRotateRight", &DuzoriraController::OnRotateRight)
        .Method("OnRotate180", &DuzoriraController::OnRotate180)
        .Method("OnBeginPressLR", &DuzoriraController::OnBeginPressLR)
        .Method("OnEndPressLR", &DuzoriraController::OnEndPressLR)
        .Method("ShootShart", &DuzoriraController::ShootShart)
        .Method("ShootStop", &DuzoriraController::ShootStop)
        .Method("OnGrenade", &DuzoriraController::OnGrenade)
        .Method("TryAddStartWeapon", &DuzoriraController::TryAddStartWeapon);
});
}  // namespace

}  // namespace game
