/*
 * Drives a biting player from display buttons, keys and the joystick. One after-frame pass runs
 * gravity, drag turning, the fire keys, the bite and the body animation, in that order. A press
 * raises isShooting; while it holds, the pass probes ahead for an enemy at timed intervals, wounds
 * it and heals the player, until a release or a delayed stop lowers the flag. isMoving is settled
 * last, so the bite step reads the value left by the previous frame. Health losses arrive through
 * a model event held from enable to disable, and end the player below zero.
 */
#include "combat/DuzoriraControllerZombie.h"

#include "GameTypes.h"

#include "combat/EnemyBase.h"
#include "combat/ObjectSpawner.h"
#include "core/GameModel.h"
#include "core/Sides.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "ui/GameUIView.h"

namespace game {

namespace {

// The display's button objects carry their pointer entries in the shipped display; one that has none
// gets them, so that the body's entries always have a home.
engine::PointerEntries* EntriesOn(const engine::ObjectRef& button) {
    engine::GameObject* object = button.Get();
    // An empty reference gives null, which the callers test before adding entries.
    if (!object) return nullptr;
    if (auto* entries = object->GetComponent<engine::PointerEntries>()) return entries;
    return object->AddComponent<engine::PointerEntries>();
}

}  // namespace

// Looks up the weapon in hand in the table that OnCreate fills, so it is of use from creation on.
// The bite itself does not ask it: ShootShart plays SHOOT whatever the weapon.
const std::string& DuzoriraControllerZombie::ShootAnimationName() const {
    return WeaponsAnimationDictionary.Get(GameModel::currentWeapon).shootAnimation;
}

// ---- creation and events ----

void DuzoriraControllerZombie::OnEnable() {
    GameModel::SubscribeHealthLost(BoolEvent::Bind<&DuzoriraControllerZombie::OnGetDamage>(this));
}

void DuzoriraControllerZombie::OnDisable() {
    // Builds the same method and object pair as OnEnable did, so the two calls must be changed
    // together.
    GameModel::UnsubscribeHealthLost(BoolEvent::Bind<&DuzoriraControllerZombie::OnGetDamage>(this));
}

void DuzoriraControllerZombie::OnCreate() {
    // At creation rather than wake-up: the display of the same scene has woken (and set its instance) by
    // then, whatever the order of the two in the scene.
    _gameView = GameUIView::Instance;
    // Reads _gameView, so it has to follow the assignment above.
    WireDisplayButtons();
    WeaponsAnimationDictionary.Fill();
    cc = GetGameObject().GetComponentInChildren<engine::CharacterController>();
    GameModel::zombiePlayer = this;
}

void DuzoriraControllerZombie::WireDisplayButtons() {
    GameUIView* view = _gameView.Get();
    if (!view) return;  // a scene without the display: no buttons to wire
    if (engine::PointerEntries* shoot = EntriesOn(view->ButtonShootGO)) {
        // The strings must match the method names registered at the end of the file; rename both
        // together.
        shoot->AddEntry(engine::PointerEvent::Down, *this, "OnShootButtonDown");
        shoot->AddEntry(engine::PointerEvent::Up, *this, "OnShootButtonUp");
    }
    if (engine::PointerEntries* turn = EntriesOn(view->ButtonTurnGO))
        turn->AddEntry(engine::PointerEvent::Down, *this, "OnTurnButtonDown");
}

// ---- controls ----

void DuzoriraControllerZombie::ShootShart() {
    isShooting = true;
    PlayTopAnimation(SHOOT);
    // Legs in motion keep their run, and only the upper body shows the bite.
    if (!isMoving) PlayLegsAnimation(SHOOT);
    // Never cancelled: a stop still pending from an earlier press also ends a later bite.
    Invoke(&DuzoriraControllerZombie::ShootStop, kBiteLength);
}

void DuzoriraControllerZombie::ShootStop() {
    isShooting = false;
}

void DuzoriraControllerZombie::OnRotate180() {
    GetTransform().Rotate({0, 180, 0}, engine::Space::Self);
}

void DuzoriraControllerZombie::OnBeginPressLR() {
    // Taking the start position here makes the first frame of the drag turn by nothing but new
    // movement. A leftover dragX from an earlier drag would make the body jump.
    dragX = GetLeftTouchX();
    dragTurning = true;
}

void DuzoriraControllerZombie::OnEndPressLR() {
    dragTurning = false;
}

void DuzoriraControllerZombie::TryAddStartWeapon() {
    GameModel::SetWeapon(WeaponType::Pistol1);
    GameModel::currentWeapon = WeaponType::Pistol1;
}

void DuzoriraControllerZombie::OnShootButtonDown() {
    ShootShart();
}

void DuzoriraControllerZombie::OnShootButtonUp() {
    // Lowers the flag at once but neither stops the clip nor cancels the delayed ShootStop. A
    // press and release between two after-frame passes therefore plays the animation without a
    // bite.
    isShooting = false;
}

void DuzoriraControllerZombie::OnTurnButtonDown() {
    OnRotate180();
}

// ---- damage and death ----

void DuzoriraControllerZombie::OnGetDamage(bool hit) {
    if (hit)
        if (DuzoriraSounds* sounds = _sounds.Get()) sounds->PlayGetDamage();
    if (GetRuntime().App().IsDevelopmentRun()) return;  // the undying player of a development run
    // Health of exactly 0 is still alive; death needs a value below it.
    if (!(GameModel::GetHealth() < 0)) return;
    // Dead first: destruction waits for the end of the frame, and a second health loss before then
    // (hunger and a blow in one frame) must not leave a second ragdoll or end the match twice.
    if (dying) return;
    dying = true;

    engine::Transform& body = GetTransform();
    ObjectSpawner::SpawnZombieRagdoll(body.Position(), body.Rotation());
    GameModel::LogEvent("Died");
    // The camera moves up to the body's parent before the destruction, so that it does not go down
    // with the player's object.
    if (engine::Camera* camera = _camera.Get()) camera->GetTransform().SetParent(body.Parent(), true);
    GameModel::RaisePlayerDied();
    GetRuntime().Destroy(&GetGameObject());
}

// ---- the enemy probe and the drag area ----

EnemyBase* DuzoriraControllerZombie::FindEnemyInSight() const {
    const engine::Transform& body = GetTransform();
    const engine::Vector3 origin = body.Position();
    const engine::Vector3 forward = body.Forward();
    EnemyBase* found = nullptr;
    // Parallel rays, one unit apart in height, tried from the lowest up. With the body at height
    // 2, k = 1 starts at height 3. The first enemy found ends the search, so a lower ray wins even
    // if a higher one would meet a nearer enemy.
    for (int k = kProbeLowest; k <= kProbeHighest && !found; ++k) {
        engine::RaycastHit hit;
        engine::Vector3 from{origin.x, origin.y + static_cast<float>(k), origin.z};
        if (!engine::Physics::Raycast(from, forward, kProbeLength, engine::kAllLayers, hit) || !hit.object)
            continue;
        if (hit.object->CompareTag("Enemy")) found = hit.object->GetComponent<EnemyBase>();
        // A hit zone is a part of the enemy, so its component is looked for up the hierarchy
        // rather than on the struck object.
        if (hit.object->CompareTag("EnemyHitZone")) found = hit.object->GetComponentInParent<EnemyBase>();
    }
    // A disabled enemy counts as none, and the rays above it are not tried.
    return found && found->Enabled() ? found : nullptr;
}

float DuzoriraControllerZombie::GetLeftTouchX() const {
    const auto width = static_cast<float>(engine::Screen::Width());
    const engine::Input& input = GetRuntime().GetInput();
    for (const engine::Touch& touch : input.Touches()) {
        float x = touch.position.x / width;
        // Positions are fractions of the screen width: a touch at 300 on a width of 1000 gives
        // 0.3. The first touch left of the middle wins; at exactly 0.5 it is passed over. With
        // none on the left, the mouse position serves.
        if (x < 0.5f) return x;
    }
    return input.MousePosition().x / width;
}

// ---- animation ----

void DuzoriraControllerZombie::PlayTopAnimation(const std::string& name) {
    engine::Animation* top = _characterAnimationTop.Get();
    // A running SHOOT clip refuses every request, SHOOT included, so idle and run cannot cut a
    // bite short and repeated presses do not restart it.
    if (!top || top->IsPlaying(SHOOT)) return;
    top->Play(name);
}

void DuzoriraControllerZombie::PlayLegsAnimation(const std::string& name) {
    engine::Animation* legs = _characterAnimationLegs.Get();
    // Standing legs finish their SHOOT clip, while moving legs may leave it. The pass asks for RUN
    // before it sets isMoving, so a walk begun during a bite switches the legs one frame later.
    if (!legs || (legs->IsPlaying(SHOOT) && !isMoving)) return;
    // The legs borrow the named clip from the upper body before playing it; without an upper body
    // they play what they already hold.
    if (engine::Animation* top = _characterAnimationTop.Get()) legs->AddClipFrom(*top, name);
    legs->Play(name);
}

// ---- once per frame ----

void DuzoriraControllerZombie::ApplyGravity(float dt) {
    engine::CharacterController* controller = cc.Get();
    if (!controller) {
        // This runs once per frame, so the flag keeps the error to a single log line.
        if (!missingControllerLogged) {
            missingControllerLogged = true;
            engine::Log::Error("DuzoriraControllerZombie on " + Name() +
                               ": no character controller on the body, it does not fall");
        }
        return;
    }
    // The small push while standing holds the body against the floor. In the air the step is
    // gravity times dt with no stored velocity, so the fall keeps a constant speed instead of
    // accelerating.
    if (controller->IsGrounded())
        controller->Move({0, -kGroundedFall * dt, 0});
    else
        controller->Move(engine::Physics::Gravity() * dt);
}

void DuzoriraControllerZombie::BiteTick(float dt, float now) {
    if (EnemyBase* enemy = FindEnemyInSight()) {
        const engine::Transform& body = GetTransform();
        // The probe may see farther than the bite reaches, so the distance between the two
        // positions is checked separately.
        if (engine::Distance(enemy->GetTransform().Position(), body.Position()) < kBiteReach) {
            if (GameModel::zombiePlayer) {
                // An enemy without blood takes the bite and shows nothing.
                if (enemy->BloodType == BloodType::RedBlood)
                    ObjectSpawner::SpawnBloodImpact(enemy->RandomBloodPoint(), body.Rotation());
                else if (enemy->BloodType == BloodType::ZombieBlood)
                    ObjectSpawner::SpawnZombieBloodImpact(enemy->RandomBloodPoint(), body.Rotation());
            }
            // Team numbers up to and including kTeamZombie take the zombie-side rate, higher ones
            // the army rate.
            float rate = enemy->Team <= kTeamZombie ? kBiteRateZombieSide : kBiteRateArmy;
            enemy->GetDamage(dt * rate, true);
            GameModel::Heal(dt * kHealRate);
        }
    }
    // Set even when nothing was bitten, so that the ray probe too keeps to the tick interval.
    lastHitTime = now;
}

void DuzoriraControllerZombie::OnAfterFrame() {
    engine::Runtime& rt = GetRuntime();
    const float dt = rt.DeltaTime();
    const float now = rt.TimeSinceSceneLoad();
    const engine::Input& input = rt.GetInput();

    ApplyGravity(dt);

    if (dragTurning) {
        float x = GetLeftTouchX();
        GetTransform().Rotate({0, (x - dragX) * kDragTurnDegrees, 0}, engine::Space::Self);
        // Moving the reference along makes each turn cover one frame's movement: from 0.30 to 0.35
        // turns by 0.05 of kDragTurnDegrees. Without it the whole offset would be added again
        // every frame.
        dragX = x;
    }

    // Keys are read before the bite step, so a press can bite in the same frame. If one key goes
    // down and up within a frame, the release wins.
    if (input.GetKeyDown(engine::Key::LeftControl) || input.GetKeyDown(engine::Key::Z)) ShootShart();
    if (input.GetKeyUp(engine::Key::LeftControl) || input.GetKeyUp(engine::Key::Z)) isShooting = false;

    if (isShooting) {
        engine::Animation* top = _characterAnimationTop.Get();
        // Starts the clip again once its time is back at 0 while the bite is still on; a moving
        // body does not repeat it.
        if (top && top->Time(SHOOT) == 0 && !isMoving) PlayTopAnimation(SHOOT);
        if (lastHitTime < now - kBiteTickInterval) BiteTick(dt, now);
    }

    const float vertical = input.JoystickAxis("Vertical");
    const float horizontal = input.JoystickAxis("Horizontal");
    // Any push, forward or back, counts as walking for the animation and the food cost; the body
    // is not displaced here.
    if (vertical != 0) {
        PlayLegsAnimation(RUN);
        isMoving = true;
        if (!isShooting) PlayTopAnimation(RUN);
        // Whatever the direction and size of the push: walking costs the same, with no lower limit.
        GameModel::SetFood(GameModel::GetFood() - kFoodPerSecond * dt);
    }
    // Both axes must rest before the body goes idle. A purely sideways push enters neither branch,
    // so isMoving and the clips stay as they were.
    if (vertical == 0 && horizontal == 0) {
        isMoving = false;
        if (!isShooting) {
            PlayTopAnimation(IDLE);
            PlayLegsAnimation(IDLE);
        }
    }
}

namespace {
// Constructing this constant registers the type, and the quoted names are the ones by which fields
// and methods are found.
const GameType<DuzoriraControllerZombie> kDuzoriraControllerZombieType(
    "DuzoriraControllerZombie", [](auto& type) {
        type.Field("cc", &DuzoriraControllerZombie::cc)
            .Field("_characterAnimationTop", &DuzoriraControllerZombie::_characterAnimationTop)
            .Field("_characterAnimationLegs", &DuzoriraControllerZombie::_characterAnimationLegs)
            .Field("_sounds", &DuzoriraControllerZombie::_sounds)
            .Field("_camera", &DuzoriraControllerZombie::_camera)
            .Field("_gameView", &DuzoriraControllerZombie::_gameView)
            .Field("_spine", &DuzoriraControllerZombie::_spine)
            .Field("_weaponsView", &DuzoriraControllerZombie::_weaponsView)
            .Field("_bulletImpact", &DuzoriraControllerZombie::_bulletImpact)
            .Field("_gameViewLevels", &DuzoriraControllerZombie::_gameViewLevels)
            .Field("_materialSetter", &DuzoriraControllerZombie::_materialSetter)
            .Method("ShootShart", &DuzoriraControllerZombie::ShootShart)
            .Method("ShootStop", &DuzoriraControllerZombie::ShootStop)
            .Method("OnRotate180", &DuzoriraControllerZombie::OnRotate180)
            .Method("OnBeginPressLR", &DuzoriraControllerZombie::OnBeginPressLR)
            .Method("OnEndPressLR", &DuzoriraControllerZombie::OnEndPressLR)
            .Method("TryAddStartWeapon", &DuzoriraControllerZombie::TryAddStartWeapon)
            .Method("OnShootButtonDown", &DuzoriraControllerZombie::OnShootButtonDown)
            .Method("OnShootButtonUp", &DuzoriraControllerZombie::OnShootButtonUp)
            .Method("OnTurnButtonDown", &DuzoriraControllerZombie::OnTurnButtonDown)
            .Method("PlayTopAnimation", &DuzoriraControllerZombie::PlayTopAnimation)
            .Method("PlayLegsAnimation", &DuzoriraControllerZombie::PlayLegsAnimation);
    });
}  // namespace

}  // namespace game
