#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "combat/DuzoriraController.h"
#include "combat/DuzoriraControllerZombie.h"
#include "combat/EnemyBase.h"
#include "combat/EnemyDuzoriraMelee.h"
#include "combat/EnemySpider.h"
#include "combat/LevelSettings.h"
#include "combat/Pickups.h"
#include "combat/TrainingEnemy.h"
#include "core/GameModel.h"
#include "engine/Input.h"
#include "engine/Joystick.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "flow/Menus.h"
#include "flow/Tutorial.h"
#include "ui/GameUIView.h"
#include "ui/GameUIViewLevels.h"
#include "ui/Notifications.h"
#include "ui/RepairPanels.h"
#include "ui/Store.h"

namespace tarnvale {

namespace {

// The stick must pass the soldier's dead zone to turn at all.
constexpr float kLeastStick = 0.101f;
static_assert(kLeastStick > game::DuzoriraController::kStickDeadZone);
// The auto player's margins over the zombie side's bite stay margins if the bite is retuned.
static_assert(AutoPlayer::kBiteHold > game::DuzoriraControllerZombie::kBiteLength);
static_assert(AutoPlayer::kBiteRange < game::DuzoriraControllerZombie::kBiteReach);
// The zombie side's joystick walker when the body has none to read.
constexpr float kDefaultJoystickTurn = 120.0f;
// The auto player's stream is its own, apart from the game's: it must not move the game's draws.
constexpr uint64_t kStreamSalt = 0x5eedA070u;

engine::Vector3 Flat(engine::Vector3 v) {
    return {v.x, 0, v.z};
}

// The frame time the next frame will run with (what turns and walks are scaled by).
float NextFrameTime(const engine::Runtime& runtime) {
    const engine::RuntimeOptions& o = runtime.Options();
    return std::clamp(o.frameTime, 0.0f, o.maxFrameTime) * runtime.TimeScale();
}

uint64_t Key(const engine::GameObject& object) {
    engine::HandleId id = object.Id();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// A melee stickman or a spider, told at a glance from a gunman or a zombie by its body.
bool IsCreature(const game::EnemyBase& enemy) {
    return dynamic_cast<const game::EnemyDuzoriraMelee*>(&enemy) != nullptr ||
           dynamic_cast<const game::EnemySpider*>(&enemy) != nullptr;
}

// Nearer than this, `enemy` stands inside the soldier's gun's reach (see AutoPlayer.h).
float PointBlankOf(const game::EnemyBase& enemy) {
    return dynamic_cast<const game::EnemySpider*>(&enemy) ? AutoPlayer::kSpiderPointBlank
                                                          : AutoPlayer::kPointBlank;
}

// An enemy and how far it stands.
struct EnemyAt {
    game::EnemyBase* enemy = nullptr;
    float distance = std::numeric_limits<float>::max();
    void Offer(game::EnemyBase* e, float d) {
        if (d < distance) *this = {e, d};
    }
};

// The enemy the player goes for, or null: the nearest, except for the soldier's creatures (see AutoPlayer.h),
// `previous` being the one he went for last. The soldier shoots only at the other army, the zombies and the
// spiders; the zombie side feeds on every kill, its own kind's included, so every enemy is its prey. Friends
// are spared either way.
game::EnemyBase* NearestEnemy(const engine::Runtime& runtime, engine::Vector3 from, bool zombieSide,
                              const game::EnemyBase* previous = nullptr) {
    EnemyAt nearest, nearestOther, kept;  // of all, of all but the creatures, and the previous one
    for (game::EnemyBase* enemy : runtime.FindComponents<game::EnemyBase>()) {
        if (!enemy->Enabled() || enemy->IsDestroyPending() || enemy->GetGameObject().IsDestroyPending())
            continue;
        if (enemy->IsFriendlyToPlayer()) continue;
        const bool dummy = dynamic_cast<game::TrainingEnemy*>(enemy) != nullptr;
        if (!zombieSide && !dummy && !game::GameModel::AreHostile(game::GameModel::team, enemy->Team))
            continue;
        const float d = engine::Distance(from, enemy->GetTransform().Position());
        nearest.Offer(enemy, d);
        if (zombieSide) continue;
        if (!IsCreature(*enemy)) nearestOther.Offer(enemy, d);
        if (enemy == previous) kept = {enemy, d};
    }
    if (nearestOther.distance <= AutoPlayer::kNearEnemy) return nearestOther.enemy;
    if (kept.enemy && IsCreature(*kept.enemy) &&
        nearest.distance > kept.distance * AutoPlayer::kCreatureSwitchRatio)
        return kept.enemy;
    return nearest.enemy;
}

// An object that is there to be seen.
bool Shows(const engine::ObjectRef& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveInHierarchy() && !o->IsDestroyPending();
}

// The display's button, when the display shows it.
engine::GameObject* ShownButton(engine::ObjectRef game::GameUIView::*which) {
    game::GameUIView* view = game::GameUIView::Instance.Get();
    if (!view || !Shows(view->*which)) return nullptr;
    return (view->*which).Get();
}

bool Shown(const engine::GameObject* object) {
    return object && object->ActiveInHierarchy() && !object->IsDestroyPending();
}

bool IsUnder(const engine::GameObject* object, const engine::GameObject* ancestor) {
    for (const engine::GameObject* o = object; o; o = o->GetTransform().Parent())
        if (o == ancestor) return true;
    return false;
}

// A shown button that takes a click and has a binding to `method` (with `arg`, when given), or null.
engine::GameObject* ButtonBoundTo(const engine::Runtime& runtime, const std::string& method,
                                  const engine::MethodArg& arg = {}) {
    for (engine::Button* button : runtime.FindComponents<engine::Button>()) {
        if (!button->Enabled() || !button->AcceptsInput()) continue;
        for (const engine::MethodBinding& binding : button->_onClick)
            if (binding.method == method && (arg.index() == 0 || binding.arg == arg))
                return &button->GetGameObject();
    }
    return nullptr;
}

// A shown button named `name` (under `within`, when given), or null.
engine::GameObject* ButtonNamed(const engine::Runtime& runtime, const std::string& name,
                                const engine::GameObject* within = nullptr) {
    for (engine::Button* button : runtime.FindComponents<engine::Button>()) {
        engine::GameObject& object = button->GetGameObject();
        if (object.Name() == name && button->AcceptsInput() && (!within || IsUnder(&object, within)))
            return &object;
    }
    return nullptr;
}

// What the store visit does next: press `target` (a buy or repair button) on page `tab` of the store.
struct StoreTask {
    engine::GameObject* target = nullptr;
    int tab = 0;
};

// The page of `store` that holds `object`; -1 when none does.
int PageOf(const game::WeaponStoreTabs& store, const engine::GameObject& object) {
    for (size_t i = 0; i < store._tabs.size(); ++i)
        if (IsUnder(&object, store._tabs[i].Get())) return static_cast<int>(i);
    return -1;
}

// The dearest item of kind B (main weapons only, for weapons) affordable with `coins`, not owned and dearer
// than the one equipped in its slot; null when there is none.
template <class B>
B* BestBuy(const engine::Runtime& runtime, int coins) {
    auto counts = [](const B* b) {
        if constexpr (std::is_same_v<B, game::WeaponStoreButton>) return !b->_isPistol;
        return true;
    };
    int equipped = 0;
    const std::vector<B*> buttons = runtime.FindComponents<B>(true);
    for (const B* b : buttons)
        if (counts(b) && b->IsActive()) equipped = std::max(equipped, b->_price);
    B* best = nullptr;
    for (B* b : buttons)
        if (counts(b) && !b->IsPurchased() && b->_price <= coins && b->_price > equipped &&
            (!best || b->_price > best->_price))
            best = b;
    return best;
}

StoreTask NextStoreTask(const engine::Runtime& runtime, const game::WeaponStoreTabs& store) {
    using game::GameModel;
    using game::RepairPanel;
    const int coins = GameModel::GetCoins();
    auto buy = [&](const game::StoreButton* b) -> StoreTask {
        return {b->_buttonBuy.Get(), PageOf(store, b->GetGameObject())};
    };
    if (auto* weapon = BestBuy<game::WeaponStoreButton>(runtime, coins)) return buy(weapon);
    if (auto* armor = BestBuy<game::ArmorStoreButton>(runtime, coins)) return buy(armor);
    auto due = [&](float stored) {
        return stored < AutoPlayer::kRepairBelow && coins >= RepairPanel::Price(stored);
    };
    const game::WeaponType weapon = GameModel::GetActiveMainWeapon();
    if (weapon != game::WeaponType::None)
        for (game::GunRepairUI* panel : runtime.FindComponents<game::GunRepairUI>(true)) {
            if (due(GameModel::GetGunCondition(weapon)))
                return {panel->_buttonRepair.Get(), store.kMainWeaponTab};
            if (due(GameModel::GetWeaponAmmo(weapon)))
                return {panel->_buttonBuyAmmo.Get(), store.kMainWeaponTab};
        }
    const game::ArmorType armor = GameModel::GetActiveArmor();
    if (armor != game::ArmorType::None && due(GameModel::GetArmorCondition(armor)))
        for (game::ArmorRepairUI* panel : runtime.FindComponents<game::ArmorRepairUI>(true))
            return {panel->_buttonRepair.Get(), store.kArmorTab};
    return {};
}

// The reacting button calling `method` with the largest whole-number argument.
engine::Button* HighestButtonFor(const engine::Runtime& runtime, const char* method) {
    engine::Button* best = nullptr;
    int bestArg = std::numeric_limits<int>::min();
    for (engine::Button* button : runtime.FindComponents<engine::Button>()) {
        if (!button->AcceptsInput()) continue;
        for (const engine::MethodBinding& b : button->_onClick)
            if (const int* value = std::get_if<int>(&b.arg);
                b.method == method && value && *value > bestArg) {
                bestArg = *value;
                best = button;
            }
    }
    return best;
}

// A shown toggle that takes a click and has a binding to `method`, or null.
engine::Toggle* ToggleFor(const engine::Runtime& runtime, const char* method) {
    for (engine::Toggle* toggle : runtime.FindComponents<engine::Toggle>()) {
        if (!toggle->AcceptsInput()) continue;
        for (const engine::MethodBinding& binding : toggle->_onValueChanged)
            if (binding.method == method) return toggle;
    }
    return nullptr;
}

const char* SideButtonMethod(int side) {
    switch (side) {
        case game::kTeamZombie:
            return "OnButtonZombie";
        case game::kTeamRed:
            return "OnButtonRed";
        default:
            return "OnButtonBlue";
    }
}

// A live object that is not on its way out.
bool Standing(const engine::Component& c) {
    return c.GetGameObject().ActiveInHierarchy() && !c.IsDestroyPending() &&
           !c.GetGameObject().IsDestroyPending();
}

}  // namespace

AutoPlayer::AutoPlayer(uint64_t seed, int side) : random_(seed ^ kStreamSalt), chosenSide_(side) {}

const game::EnemyBase* AutoPlayer::LastEnemy() const {
    return enemy_.Get();
}

bool AutoPlayer::PressRoadButtons(engine::Runtime& runtime, double now) {
    if (runtime.CurrentSceneName() != scene_) {
        scene_ = runtime.CurrentSceneName();
        sceneSince_ = now;
    }
    if (now - sceneSince_ < kClickPause || now - lastPress_ < kClickPause) return false;
    bool pressed = false;
    if (engine::GameObject* cancel = ButtonBoundTo(runtime, "OnButtonCancel")) {
        pressed = engine::Ui::Click(*cancel);
    } else if (engine::Toggle* box = ToggleFor(runtime, "UpdateStartPolicyUI"); box && !box->IsOn()) {
        pressed = box->Click();
    } else if (engine::GameObject* accept = ButtonBoundTo(runtime, "OnClickAcceptStartPolicy")) {
        pressed = engine::Ui::Click(*accept);
    } else if (engine::GameObject* side = ButtonBoundTo(runtime, SideButtonMethod(chosenSide_))) {
        pressed = engine::Ui::Click(*side);
    } else if (engine::Button* level = HighestButtonFor(runtime, "OnButtonLoadLevel")) {
        pressed = level->Click();
    } else if (engine::GameObject* levels = ButtonBoundTo(runtime, "OnButtonLevels")) {
        pressed = engine::Ui::Click(*levels);
    }
    if (pressed) lastPress_ = now;
    return pressed;
}

std::optional<engine::Vector3> AutoPlayer::RoadGoal(engine::Runtime& runtime, int side) {
    for (game::TeamSelectDoor* door : runtime.FindComponents<game::TeamSelectDoor>())
        if (door->Team == side && Standing(*door)) return door->GetTransform().Position();
    if (runtime.FindComponents<game::TutorialFinishDoor>().empty()) return std::nullopt;
    // The tutorial: the dummies' triggers first (they go once fired), nearest first; the door once every
    // woken dummy is down.
    std::optional<engine::Vector3> nearest;
    const engine::Vector3 from =
        game::GameModel::player ? game::GameModel::player->GetTransform().Position() : engine::Vector3{};
    float best = std::numeric_limits<float>::max();
    for (game::TrainingEnemyActivateTrigger* trigger :
         runtime.FindComponents<game::TrainingEnemyActivateTrigger>()) {
        if (!Standing(*trigger)) continue;
        float d = engine::Distance(Flat(from), Flat(trigger->GetTransform().Position()));
        if (d < best) {
            best = d;
            nearest = trigger->GetTransform().Position();
        }
    }
    if (nearest) return nearest;
    for (game::TrainingEnemy* dummy : runtime.FindComponents<game::TrainingEnemy>())
        if (dummy->Enabled() && Standing(*dummy))
            return std::nullopt;  // still to shoot: it stands and fights
    for (game::TutorialFinishDoor* door : runtime.FindComponents<game::TutorialFinishDoor>())
        if (Standing(*door)) return door->GetTransform().Position();
    return std::nullopt;
}

bool AutoPlayer::DriveLevelPanels(engine::Runtime& runtime, double now) {
    const char* press = nullptr;
    for (game::GameUIViewLevels* view : runtime.FindComponents<game::GameUIViewLevels>()) {
        if (Shows(view->_uiGameWin))
            press = "OnNextLevel";
        else if (Shows(view->_uiGameOver))
            press = "OnRestart";
    }
    if (!press) {
        levelPanelSince_.reset();
        return false;
    }
    if (!levelPanelSince_) levelPanelSince_ = now;
    if (now - *levelPanelSince_ < kClickPause || now - lastPress_ < kClickPause) return false;
    // The panels' buttons reach the controller through the display, naming what they do.
    engine::GameObject* button = ButtonBoundTo(runtime, "CallController", std::string(press));
    if (!button || !engine::Ui::Click(*button)) return false;
    lastPress_ = now;
    levelPanelSince_.reset();
    return true;
}

std::optional<engine::Vector3> AutoPlayer::LevelGoal(const engine::Runtime& runtime, engine::Vector3 from) {
    std::optional<engine::Vector3> nearest;
    float best = std::numeric_limits<float>::max();
    for (game::GameFinishTrigger* finish : runtime.FindComponents<game::GameFinishTrigger>()) {
        if (!finish->Enabled() || !Standing(*finish)) continue;
        const engine::Vector3 at = finish->GetTransform().Position();
        if (float d = engine::Distance(Flat(from), Flat(at)); d < best) {
            best = d;
            nearest = at;
        }
    }
    return nearest;
}

engine::Vector3 AutoPlayer::LevelWaypoint(engine::Vector3 from, engine::Vector3 finish, double now) {
    LevelWalk& w = levelWalk_;
    if (w.detour && now < w.detourUntil) return *w.detour;
    w.detour.reset();
    const float distance = engine::Distance(Flat(from), Flat(finish));
    if (!w.walkedInFrame || now - w.since <= kStuckTime || distance < w.best - kStuckProgress) return finish;
    // Stuck: off to one side, a little forward, the other side next time.
    const engine::Vector3 ahead = Flat(finish - from).Normalized();
    const engine::Vector3 aside{ahead.z * w.side, 0, -ahead.x * w.side};
    w.side = -w.side;
    w.detour = from + (aside + ahead * 0.3f) * kDetourLength;
    w.detourUntil = now + kDetourTime;
    w.since = w.detourUntil;
    w.best = distance;
    return *w.detour;
}

void AutoPlayer::NoteLevelWalk(float distance, bool walked, double now, uint64_t frame) {
    LevelWalk& w = levelWalk_;
    // Turning on the spot or stopping to fight is no sign of a blocked way: the count starts again.
    const bool steady = walked && w.walkedInFrame && *w.walkedInFrame + 1 == frame;
    w.walkedInFrame = walked ? std::optional<uint64_t>(frame) : std::nullopt;
    if (!steady || distance < w.best - kStuckProgress) {
        w.best = distance;
        w.since = now;
    }
}

// ---- geometry ----

float AutoPlayer::AngleTo(engine::Vector3 from, engine::Vector3 forward, engine::Vector3 to) {
    engine::Vector3 f = Flat(forward);
    engine::Vector3 d = Flat(to - from);
    if (d.SqrLength() < 1e-12f || f.SqrLength() < 1e-12f) return 0;
    // Right of forward is positive: forward +z, right +x.
    float right = f.z * d.x - f.x * d.z;
    float ahead = f.x * d.x + f.z * d.z;
    return std::atan2(right, ahead) * engine::kRadToDeg;
}

float AutoPlayer::SidewaysMiss(engine::Vector3 from, engine::Vector3 forward, engine::Vector3 to) {
    engine::Vector3 f = Flat(forward).Normalized();
    if (f.SqrLength() == 0) return std::numeric_limits<float>::max();
    engine::Vector3 d = Flat(to - from);
    return std::fabs(f.z * d.x - f.x * d.z);
}

float AutoPlayer::SoldierStick(float degrees, int comfortSetting, float frameTime) {
    // The degrees one full turn of the stick gives: smooth turning over the next frame, or one step.
    const game::StickTurning* turning = game::DuzoriraController::StickTurningFor(comfortSetting);
    if (!turning) return 0;  // the stick turns nothing with this setting
    float fullTurn = turning->smoothDegreesPerSecond > 0 ? turning->smoothDegreesPerSecond * frameTime
                                                         : turning->stepDegrees;
    if (fullTurn <= 0) return 0;  // paused: nothing turns
    float stick = degrees / fullTurn;
    if (std::fabs(stick) < kLeastStick) {
        // The least turn the stick gives: worth it only when it lands nearer than staying put.
        if (std::fabs(degrees) <= kLeastStick * fullTurn / 2) return 0;
        return degrees > 0 ? kLeastStick : -kLeastStick;
    }
    return engine::Clamp(stick, -1, 1);
}

// ---- each frame ----

void AutoPlayer::Drive(engine::Runtime& runtime) {
    const double now = runtime.UnscaledTime();
    bool shopping = false;
    DriveLevelPanels(runtime, now);
    game::DuzoriraControllerZombie* zombie = game::GameModel::zombiePlayer.Get();
    game::DuzoriraController* soldier = game::GameModel::player.Get();
    Side side = Side::None;
    if (zombie && zombie->IsActiveAndEnabled())
        side = Side::Zombie;
    else if (soldier && soldier->IsActiveAndEnabled())
        side = Side::Soldier;
    if (side != side_) Release(runtime);
    side_ = side;
    switch (side) {
        case Side::Zombie:
            DriveZombie(runtime, zombie->GetGameObject(), now);
            break;
        case Side::Soldier:
            DriveSoldier(runtime, soldier->GetGameObject(), now);
            break;
        case Side::None:
            Release(runtime);
            shopping = DriveMenu(runtime, now);
            break;
    }
    if (!shopping) PressRoadButtons(runtime, now);
}

// ---- the flat menu ----

bool AutoPlayer::DriveMenu(engine::Runtime& runtime, double now) {
    engine::GameObject* play = ButtonBoundTo(runtime, "OnButtonSurvival");
    engine::GameObject* storeObject = nullptr;
    const std::vector<game::WeaponStoreTabs*> stores = runtime.FindComponents<game::WeaponStoreTabs>(true);
    if (!stores.empty()) storeObject = &stores.front()->GetGameObject();
    const bool storeShown = Shown(storeObject);
    if (!play && !storeShown) return false;  // no menu (or it has moved on to loading the arena)
    if (play && play != menuPlayButton_.Get()) {
        menuPlayButton_ = play;  // a new visit
        menuClicks_ = 0;
    }
    if (now < nextMenuClick_) return true;

    engine::GameObject* click = nullptr;
    const game::NotificationUI* modal = game::NotificationUI::Instance.Get();
    if (modal && modal->IsUIActive()) {
        click = ButtonBoundTo(runtime, "OnButtonOk");
    } else if (storeObject && menuClicks_ < kMenuClickLimit) {
        const StoreTask task = NextStoreTask(runtime, *stores.front());
        if (task.target) {
            if (!storeShown)
                click = ButtonNamed(runtime, kStoreButtonName);
            else if (Shown(task.target))
                click = task.target;
            else
                click = ButtonBoundTo(runtime, "SetTab", task.tab);
        }
    }
    if (!click && storeShown) click = ButtonNamed(runtime, kStoreBackButtonName, storeObject);
    if (!click) {
        // Done shopping: a menu with a level list goes on to the levels (the road's presses), one without
        // to the arena.
        if (ButtonBoundTo(runtime, "OnButtonLevels")) return false;
        click = play;
    }
    if (!click) return false;
    engine::Ui::Click(*click);
    ++menuClicks_;
    nextMenuClick_ = now + kMenuClickInterval;
    return true;
}

void AutoPlayer::Release(engine::Runtime& runtime) {
    if (trigger_.held != Channel::None) LetGo(runtime, runtime.UnscaledTime());
    if (axesSet_) {
        engine::Input& input = runtime.GetInput();
        input.SetAxis("Vertical", 0);
        input.SetAxis("Horizontal", 0);
        input.SetJoystick(0, 0);
        axesSet_ = false;
    }
    goal_.Reset();
}

void AutoPlayer::DriveSoldier(engine::Runtime& runtime, engine::GameObject& body, double now) {
    game::DuzoriraController* controller = game::GameModel::player.Get();
    const engine::Transform& t = body.GetTransform();
    engine::GameObject* gun = controller->_gunForward.Get();
    engine::Camera* head = controller->_camera.Get();
    const engine::Vector3 position = t.Position();
    const engine::Vector3 aimFrom = gun ? gun->GetTransform().Position() : position;
    const engine::Vector3 aimAlong = gun ? gun->GetTransform().Forward() : t.Forward();
    // The axis walk goes the way the head looks.
    const engine::Vector3 walkAlong = head ? head->GetTransform().Forward() : t.Forward();
    const float frameTime = NextFrameTime(runtime);
    const int comfort = game::DuzoriraController::_comfortSetting;

    float stick = 0, walk = 0;
    bool fire = false;
    auto goTo = [&](engine::Vector3 goal, float stopAt) {
        float angle = AngleTo(position, walkAlong, goal);
        float distance = engine::Distance(Flat(position), Flat(goal));
        stick = SoldierStick(angle, comfort, frameTime);
        if (std::fabs(angle) < kWalkCone && distance > stopAt) walk = engine::Clamp(distance / 4, 0.3f, 1);
        return distance;
    };

    game::EnemyBase* enemy = NearestEnemy(runtime, position, false, enemy_.Get());
    enemy_ = enemy;
    const float enemyDistance = enemy ? engine::Distance(position, enemy->GetTransform().Position()) : 0;
    if (enemy) {
        const engine::Vector3 target = enemy->GetTransform().Position();
        const float angle = AngleTo(aimFrom, aimAlong, target);
        fire = std::fabs(angle) < 90 && SidewaysMiss(aimFrom, aimAlong, target) < kAimTolerance;
        if (enemyDistance <= kNearEnemy) {
            goal_.Reset();
            stick = SoldierStick(angle, comfort, frameTime);
            if (fire && enemyDistance <= kGrenadeRange) MaybeThrowGrenade(runtime, now);
            if (enemyDistance < PointBlankOf(*enemy)) walk = -1;  // back off until a shot can find it
        }
    }
    if (!enemy || enemyDistance > kNearEnemy) {
        if (std::optional<engine::Vector3> finish = LevelGoal(runtime, position)) {
            goal_.Reset();
            goTo(LevelWaypoint(position, *finish, now), 0);
            NoteLevelWalk(engine::Distance(Flat(position), Flat(*finish)), walk > 0, now,
                          runtime.FrameCount());
        } else if (engine::GameObject* pickup = ChoosePickup(runtime, position, false, now)) {
            NoteWalkProgress(pickup, goTo(pickup->GetTransform().Position(), 0), now);
        } else if (enemy) {
            goal_.Reset();
            goTo(enemy->GetTransform().Position(), kApproachDistance);
        } else if (std::optional<engine::Vector3> stop = RoadGoal(runtime, chosenSide_)) {
            goTo(*stop, 0);
        }
    }

    engine::Input& input = runtime.GetInput();
    input.SetAxis("Horizontal", stick);
    input.SetAxis("Vertical", walk);
    axesSet_ = true;
    Fire(runtime, fire, false, kSoldierTriggerHold, now);
}

void AutoPlayer::DriveZombie(engine::Runtime& runtime, engine::GameObject& body, double now) {
    const engine::Transform& t = body.GetTransform();
    const engine::Vector3 position = t.Position();
    const engine::Vector3 forward = t.Forward();
    const float frameTime = NextFrameTime(runtime);
    const auto* mover = body.GetComponent<engine::JoystickMover>();
    const float turnPerFrame = (mover ? mover->_turnSpeed : kDefaultJoystickTurn) * frameTime;

    float h = 0, v = 0;
    bool bite = false;
    auto goTo = [&](engine::Vector3 goal, float stopAt) {
        float angle = AngleTo(position, forward, goal);
        float distance = engine::Distance(Flat(position), Flat(goal));
        h = turnPerFrame > 0 ? engine::Clamp(angle / turnPerFrame, -1, 1) : 0;
        if (std::fabs(angle) < kWalkCone && distance > stopAt) v = 1;
        return angle;
    };

    if (game::EnemyBase* enemy = NearestEnemy(runtime, position, true)) {
        goal_.Reset();
        const engine::Vector3 target = enemy->GetTransform().Position();
        const float angle = goTo(target, kBiteStandOff);
        bite = std::fabs(angle) < 90 && engine::Distance(position, target) < kBiteRange &&
               SidewaysMiss(position, forward, target) < kAimTolerance;
    } else if (engine::GameObject* pickup = ChoosePickup(runtime, position, true, now)) {
        const engine::Vector3 goal = pickup->GetTransform().Position();
        goTo(goal, 0);
        NoteWalkProgress(pickup, engine::Distance(Flat(position), Flat(goal)), now);
    }

    runtime.GetInput().SetJoystick(h, v);
    axesSet_ = true;
    Fire(runtime, bite, true, kBiteHold, now);
}

// ---- the trigger and the grenade button ----

void AutoPlayer::Fire(engine::Runtime& runtime, bool fire, bool zombieSide, float hold, double now) {
    if (trigger_.held != Channel::None) {
        if (!fire || now - trigger_.since >= hold) LetGo(runtime, now);
        return;
    }
    // Let go for at least one frame between pulses, so the game sees a release and a new press.
    if (fire && now > trigger_.since) PressTrigger(runtime, zombieSide, now);
}

void AutoPlayer::PressTrigger(engine::Runtime& runtime, bool zombieSide, double now) {
    trigger_.since = now;
    if (engine::GameObject* button = ShownButton(&game::GameUIView::ButtonShootGO)) {
        if (engine::Ui::PointerDown(*button)) {
            trigger_.held = Channel::DisplayButton;
            trigger_.button = button;
            return;
        }
    }
    engine::Input& input = runtime.GetInput();
    if (zombieSide) {
        input.SetKey(engine::Key::Z, true);
        trigger_.held = Channel::KeyZ;
    } else {
        input.SetButton("Fire2", true);
        trigger_.held = Channel::Fire2;
    }
}

void AutoPlayer::LetGo(engine::Runtime& runtime, double now) {
    engine::Input& input = runtime.GetInput();
    switch (trigger_.held) {
        case Channel::DisplayButton:
            // A display that has gone took the press with it.
            if (engine::GameObject* button = trigger_.button.Get()) engine::Ui::PointerUp(*button);
            break;
        case Channel::Fire2:
            input.SetButton("Fire2", false);
            break;
        case Channel::KeyZ:
            input.SetKey(engine::Key::Z, false);
            break;
        case Channel::None:
            break;
    }
    trigger_.held = Channel::None;
    trigger_.button.Reset();
    trigger_.since = now;
}

void AutoPlayer::MaybeThrowGrenade(engine::Runtime& /*runtime*/, double now) {
    if (!nextGrenade_) nextGrenade_ = now + NextGrenadeWait();
    // The display shows how many grenades are left; with none the button would do nothing.
    if (now < *nextGrenade_ || game::GameModel::grenades < 1) return;
    engine::GameObject* button = ShownButton(&game::GameUIView::ButtonGrenadeGO);
    if (!button) return;
    if (engine::Ui::Click(*button)) ++grenadesThrown_;
    nextGrenade_ = now + NextGrenadeWait();
}

float AutoPlayer::NextGrenadeWait() {
    constexpr uint32_t kSteps = 1000;
    float fraction = static_cast<float>(random_.Below(kSteps + 1)) / kSteps;
    return kGrenadeWaitMin + (kGrenadeWaitMax - kGrenadeWaitMin) * fraction;
}

// ---- pickups ----

engine::GameObject* AutoPlayer::ChoosePickup(engine::Runtime& runtime, engine::Vector3 from, bool zombieSide,
                                             double now) {
    std::erase_if(ignoredUntil_, [now](const auto& entry) { return entry.second <= now; });
    engine::GameObject* best = nullptr;
    engine::GameObject* current = nullptr;  // the one it walks to, while still on offer
    float bestDistance = std::numeric_limits<float>::max();
    float currentDistance = 0;
    for (game::Pickup* pickup : runtime.FindComponents<game::Pickup>()) {
        engine::GameObject& object = pickup->GetGameObject();
        if (!pickup->Enabled() || pickup->IsTaken() || pickup->IsDestroyPending() ||
            object.IsDestroyPending())
            continue;
        // Food, coins, ammunition and weapons serve only the soldier sides.
        if (zombieSide && !dynamic_cast<game::HealthPickup*>(pickup) &&
            !dynamic_cast<game::ArmorPickup*>(pickup) && !dynamic_cast<game::GrenadePickup*>(pickup))
            continue;
        if (ignoredUntil_.contains(Key(object))) continue;
        float d = engine::Distance(Flat(from), Flat(object.GetTransform().Position()));
        if (&object == goal_.Get()) {
            current = &object;
            currentDistance = d;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = &object;
        }
    }
    // Keeps to its goal (turning to every new nearest one would keep it turning on the spot) unless another
    // lies much nearer.
    if (current && bestDistance > currentDistance * kPickupSwitchRatio) return current;
    return best;
}

void AutoPlayer::NoteWalkProgress(engine::GameObject* goal, float distance, double now) {
    if (goal_.Get() != goal) {
        goal_ = goal;
        goalBest_ = distance;
        goalSince_ = now;
        return;
    }
    if (distance < goalBest_ - kPickupProgress) {
        goalBest_ = distance;
        goalSince_ = now;
    } else if (now - goalSince_ > kPickupPatience) {
        ignoredUntil_[Key(*goal)] = now + kPickupIgnoreTime;
        goal_.Reset();
    }
}

}  // namespace tarnvale
