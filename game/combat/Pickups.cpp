/*
 * Turns a collider entering a pickup into a gift, a tip or nothing. The base class drops taken
 * pickups and irrelevant colliders, then tells OnEntered whether it was the player. OnEntered
 * changes GameModel, refreshes the display and re-arms a matching spawner on the direct parent.
 * Food, coins, ammunition and weapons are given on the soldier side only; armour, health and
 * grenades ignore the side and are switched off rather than destroyed, so that the same object can
 * be shown again.
 */
#include "combat/Pickups.h"

#include "GameTypes.h"
#include "engine/Animation.h"

#include "combat/ObjectSpawner.h"
#include "combat/PickupSpawner.h"
#include "core/GameModel.h"
#include "core/Sides.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "ui/GameUIView.h"
#include "ui/Notifications.h"
#include "ui/ZombieTip.h"

namespace game {

namespace {
constexpr const char* kPlayerTag = "Player";

// Starts at the object itself and climbs to the root, so a collider on a part deep below the
// tagged object still counts as the player.
bool UnderPlayer(const engine::GameObject& object) {
    for (const engine::GameObject* o = &object; o; o = o->GetTransform().Parent())
        if (o->CompareTag(kPlayerTag)) return true;
    return false;
}
}  // namespace

// ---- the shared rules ----

Pickup::Toucher Pickup::Classify(const engine::Collider& entering) {
    // Other trigger volumes are passed over, so two pickups lying close together do not set each
    // other off.
    if (entering._isTrigger) return Toucher::Nothing;
    if (entering._navigationFloor || entering._navigationObstacle) return Toucher::Nothing;
    return UnderPlayer(entering.GetGameObject()) ? Toucher::Player : Toucher::Other;
}

void Pickup::OnTriggerEnter(engine::Collider& other) {
    // A player may carry several colliders; once the first has set `taken`, the others are turned
    // away and the gift is not paid twice.
    if (taken) return;
    Toucher who = Classify(other);
    if (who == Toucher::Nothing) return;
    OnEntered(who == Toucher::Player);
}

bool Pickup::OnSoldierSide() {
    // Any team value other than kTeamZombie counts as the soldier side.
    return GameModel::team != kTeamZombie;
}

void Pickup::SpawnCollectEffect() const {
    ObjectSpawner::SpawnPickupEffect(GetTransform().Position() + engine::Vector3{0, kEffectHeight, 0});
}

void Pickup::ShowCollected(const std::string& text, const engine::SpriteRef& sprite) {
    if (auto* notification = NotificationCollectGoldUI::Instance.Get())
        notification->ShowNotification(text, sprite);
}

void Pickup::ShowZombieTip() {
    if (auto* tip = ZombieTip::Instance.Get()) tip->ShowTip();
}

// Looks one level up and no further: a spawner on a grandparent is not found.
template <class S>
S* Pickup::ParentSpawner() const {
    engine::GameObject* parent = GetTransform().Parent();
    return parent ? parent->GetComponent<S>() : nullptr;
}

// Does nothing when there is no parent or the parent carries no S, so a loose pickup needs no
// special case.
template <class S>
void Pickup::Rearm() const {
    if (S* spawner = ParentSpawner<S>()) spawner->StartEmpty();
}

void Pickup::DestroyTaken() {
    taken = true;
    GetRuntime().Destroy(&GetGameObject());
}

// ---- the kinds ----

void FoodPickup::OnEntered(bool player) {
    if (player) {
        if (OnSoldierSide()) {
            SpawnCollectEffect();
            // r lies between 0.4 and 0.8. With food at 0.6 and a draw of 0.5, r is 0.6: SetFood
            // gets 1.3 and the overflow of 0.2 heals. Starting from 0.3 the overflow is -0.1 and
            // nothing heals.
            const float r = 0.4f * engine::Random::Value() + 0.4f;
            // Read before SetFood, because the overflow is counted from the old level.
            const float before = GameModel::GetFood();
            GameModel::SetFood(before + r + 0.1f);
            // What does not fit in the stomach heals; the extra tenth above only tops the bar up.
            const float overflow = before + r - 1.0f;
            if (overflow > 0) GameModel::Heal(overflow);
            GameModel::LogEvent("Pickup Food");
            DestroyTaken();
        } else {
            ShowZombieTip();
        }
    }
    Rearm<FoodSpawner>();
}

void CoinsPickup::OnEntered(bool player) {
    if (player) {
        if (OnSoldierSide()) {
            SpawnCollectEffect();
            ShowCollected(std::to_string(_coins) + " " + _name, _spriteImage);
            // The total is stored before the gold text is refreshed, so that the refresh comes
            // after the change.
            GameModel::SetCoins(GameModel::GetCoins() + _coins);
            if (auto* hud = GameUIView::Instance.Get()) hud->UpdateGoldText();
            DestroyTaken();
        } else {
            ShowZombieTip();
        }
    }
    Rearm<WeaponSpawner>();
}

void ArmorPickup::OnEntered(bool player) {
    if (player) {
        SpawnCollectEffect();
        // Sets the armour to 1 whatever was left of it, so packs do not add up.
        GameModel::SetArmor(1);
        if (auto* hud = GameUIView::Instance.Get()) hud->UpdateHealthBar();
        ShowCollected("Armour Pack", _spriteImage);
    }
    Rearm<HealthSpawner>();
    taken = true;
    // A touch by something other than the player also ends here: the pack is hidden and nobody
    // gains from it.
    GetGameObject().SetActive(false);
}

void HealthPickup::OnEntered(bool player) {
    if (player) {
        SpawnCollectEffect();
        // Heals by 0.3 to 0.8; a draw of 0.5 gives 0.55.
        GameModel::Heal(0.5f * engine::Random::Value() + 0.3f);
        ShowCollected("Health Pack", _spriteImage);
    }
    Rearm<HealthSpawner>();
    taken = true;
    GetGameObject().SetActive(false);
}

void GrenadePickup::OnEntered(bool player) {
    if (player) {
        SpawnCollectEffect();
        // Grenades add to the stock, unlike armour, which is set to a fixed value.
        GameModel::grenades += kGrenadesPerPickup;
        if (auto* hud = GameUIView::Instance.Get()) hud->UpdateGrenades();
        ShowCollected("Grenades ", _spriteImage);
    }
    Rearm<HealthSpawner>();
    taken = true;
    GetGameObject().SetActive(false);
}

void AmmoPickup::OnEntered(bool player) {
    // Having a spawner changes the outcome: a box under one goes at any touch that counts, even a
    // zombie player's, while a loose box stays in place and pays a soldier player once.
    AmmoSpawner* spawner = ParentSpawner<AmmoSpawner>();
    if (player) {
        if (OnSoldierSide()) {
            // Adds between 200.2 and 300.2; a draw of 0.5 adds 250.2.
            GameModel::ammo += 100.0f * engine::Random::Value() + 200.0f + 0.2f;
            ShowCollected("Ammo", _spriteImage);
            GameModel::LogEvent("Pickup Food");
            ObjectSpawner::Spawn(kSoundPath, GetTransform().Position());
            // A loose box pays once and then stands empty.
            taken = true;
        } else {
            ShowZombieTip();
        }
    } else if (spawner) {
        // A stranger knocks the whole spot away, spawner and all. Only a spawner's object goes: a box
        // that merely stands under some other object leaves that object alone.
        GetRuntime().Destroy(&spawner->GetGameObject());
    }
    if (spawner) {
        spawner->StartEmpty();
        DestroyTaken();
    }
}

void WeaponPickup::OnEntered(bool player) {
    if (player) {
        if (OnSoldierSide()) {
            SpawnCollectEffect();
            // The type goes both through SetWeapon and into currentWeapon, and the two have to be
            // given the same value.
            GameModel::SetWeapon(_weaponType);
            GameModel::currentWeapon = _weaponType;
            GameModel::LogEvent("Pickup Weapon " + MemberName(_weaponType));
            DestroyTaken();
        } else {
            ShowZombieTip();
        }
    }
    Rearm<WeaponSpawner>();
}

namespace {
// The pickups and the spots that bring them back.
const GameType<FoodPickup> kFoodPickupType("FoodPickup");

const GameType<CoinsPickup> kCoinsPickupType("CoinsPickup", [](auto& type) {
    type.Field("_coins", &CoinsPickup::_coins)
        .Field("_name", &CoinsPickup::_name)
        .Field("_spriteImage", &CoinsPickup::_spriteImage);
});

const GameType<ArmorPickup> kArmorPickupType("ArmorPickup", [](auto& type) {
    type.Field("_heart", &ArmorPickup::_heart).Field("_spriteImage", &ArmorPickup::_spriteImage);
});

const GameType<HealthPickup> kHealthPickupType("HealthPickup", [](auto& type) {
    type.Field("_heart", &HealthPickup::_heart).Field("_spriteImage", &HealthPickup::_spriteImage);
});

const GameType<GrenadePickup> kGrenadePickupType("GrenadePickup", [](auto& type) {
    type.Field("_heart", &GrenadePickup::_heart).Field("_spriteImage", &GrenadePickup::_spriteImage);
});

const GameType<AmmoPickup> kAmmoPickupType("AmmoPickup", [](auto& type) {
    type.Field("_spriteImage", &AmmoPickup::_spriteImage);
});

// The weapon is a registered field, so one class serves for different weapons.
const GameType<WeaponPickup> kWeaponPickupType("WeaponPickup", [](auto& type) {
    type.Field("_weaponType", &WeaponPickup::_weaponType);
});
}  // namespace

}  // namespace game
