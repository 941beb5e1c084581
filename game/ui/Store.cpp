/*
 * Drives the store from stored settings: WeaponStoreTabs switches pages and shows the player's
 * totals, while StoreButton runs the press and redraw logic for a single item. Subclasses supply
 * four small overrides that read and write their own item's keys, so StoreButton never needs to
 * know which kind it sells. No button keeps a copy of its state; it is read from GameModel again
 * at each redraw. A press therefore writes to GameModel first, redraws after that, and finally
 * raises settingsChanged so that the item that lost its slot redraws too.
 */
#include "ui/Store.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "core/NumberText.h"
#include "core/UiHelpers.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Ui.h"
#include "ui/Notifications.h"

namespace game {

using ui_steps::SetText;
using ui_steps::Show;

// ---- the frame ----

void WeaponStoreTabs::OnCreate() {
    // Page 0 is neither repair tab, so the store opens with the banner shown and both repair
    // panels hidden.
    SetTab(0);
    UpdateGoldText();
    SetText(_missionText, "Mission " + NumberText::Whole(GameModel::GetMission()));
    if (auto* slider = _xpSlider.Get()) slider->SetValue(GameModel::GetXp());
    SetText(_levelText, "LVL " + NumberText::Whole(GameModel::GetPlayerLevel()));
    // Last, so that a repair panel created in the same step finds the frame only once it is complete.
    Instance = this;
}

// Valid indices run from 0 to the page count less one. With four pages, index 4 logs an error and
// keeps the current page, yet the banner returns and both panels are hidden, because that part
// runs for any index.
void WeaponStoreTabs::SetTab(int index) {
    if (index >= 0 && index < static_cast<int>(_tabs.size())) {
        for (const engine::ObjectRef& page : _tabs) Show(page, false);
        Show(_tabs[static_cast<size_t>(index)], true);
    } else {
        engine::Log::Error("WeaponStoreTabs on " + Name() + ": tab " + NumberText::Whole(index) +
                           " has no page in _tabs (" + NumberText::Whole(static_cast<int>(_tabs.size())) +
                           " pages); the pages stay as they are");
    }
    Show(_privacyBanner, true);
    // Both panels are hidden before one is chosen, so the panel of the tab just left cannot stay
    // on screen beside the new page.
    Show(_armorRepairUI, false);
    Show(_weaponRepairUI, false);
    if (index == kMainWeaponTab && GameModel::GetActiveMainWeapon() != WeaponType::None) {
        Show(_weaponRepairUI, true);
        Show(_privacyBanner, false);
    }
    if (index == kArmorTab && GameModel::GetActiveArmor() != ArmorType::None) {
        Show(_armorRepairUI, true);
        Show(_privacyBanner, false);
    }
}

void WeaponStoreTabs::UpdateGoldText() {
    SetText(_goldText, NumberText::Whole(GameModel::GetCoins()));
}

// ---- the buttons ----

void StoreButton::OnCreate() {
    SetText(_goldText, NumberText::Whole(_price));
    RefreshButtons();
}

// Redraws as well as subscribing, because a button misses settingsChanged while it is disabled and
// may hold an outdated look.
void StoreButton::OnEnable() {
    GameModel::SubscribeSettingsChanged(PlainEvent::Bind<&StoreButton::RefreshButtons>(this));
    RefreshButtons();
}

// Must bind the same method and object as OnEnable, so that the two calls name the same
// subscription.
void StoreButton::OnDisable() {
    GameModel::UnsubscribeSettingsChanged(PlainEvent::Bind<&StoreButton::RefreshButtons>(this));
}

void StoreButton::RefreshButtons() {
    Show(_buttonBuy, false);
    Show(_buttonSelect, false);
    Show(_buttonActive, false);
    // Equipped is tested before owned: an item that fills its slot shows as active even if its
    // purchased flag is not set.
    if (IsActive())
        Show(_buttonActive, true);
    else
        Show(IsPurchased() ? _buttonSelect : _buttonBuy, true);
}

// Ownership is tested before the price, so selecting an owned item costs nothing. Coins equal to
// the price suffice: at a price of 10, a balance of 10 buys and leaves 0, while 9 is refused.
void StoreButton::OnPress() {
    if (IsPurchased()) {
        StoreActive();
        if (RedrawsOnPress()) RefreshButtons();
    } else if (GameModel::GetCoins() < _price) {
        if (auto* message = NotificationUI::Instance.Get()) message->ShowNotification("Not enough gold!");
    } else {
        // The balance, the flag and the equipped item land together: a purchase is never half stored.
        PrefsChange purchase;
        GameModel::SetCoins(GameModel::GetCoins() - _price);
        StorePurchased();
        StoreActive();
        purchase.Commit();
        // Comes after the commit, so the button and the balance label show what was really stored,
        // even when the write was refused.
        if (RedrawsOnPress()) RefreshButtons();
        // The frame does not subscribe to settingsChanged, so its balance label has to be updated
        // directly.
        if (auto* tabs = WeaponStoreTabs::Instance.Get()) tabs->UpdateGoldText();
    }
    GameModel::RaiseSettingsChanged();
}

bool WeaponStoreButton::IsPurchased() const {
    return GameModel::IsWeaponPurchased(_weaponType);
}
// Must read the same slot that StoreActive writes; _isPistol picks it in both. The purchased flag
// depends on the weapon type alone.
bool WeaponStoreButton::IsActive() const {
    return (_isPistol ? GameModel::GetActivePistol() : GameModel::GetActiveMainWeapon()) == _weaponType;
}
void WeaponStoreButton::StorePurchased() const {
    GameModel::SetWeaponPurchased(_weaponType);
}
void WeaponStoreButton::StoreActive() const {
    if (_isPistol)
        GameModel::SetActivePistol(_weaponType);
    else
        GameModel::SetActiveMainWeapon(_weaponType);
}

bool ArmorStoreButton::IsPurchased() const {
    return GameModel::IsArmorPurchased(_armorType);
}
bool ArmorStoreButton::IsActive() const {
    return GameModel::GetActiveArmor() == _armorType;
}
void ArmorStoreButton::StorePurchased() const {
    GameModel::SetArmorPurchased(_armorType);
}
void ArmorStoreButton::StoreActive() const {
    GameModel::SetActiveArmor(_armorType);
}

bool HelmetStoreButton::IsPurchased() const {
    return GameModel::IsHelmetPurchased(_helmetType);
}
bool HelmetStoreButton::IsActive() const {
    return GameModel::GetActiveHelmet() == _helmetType;
}
void HelmetStoreButton::StorePurchased() const {
    GameModel::SetHelmetPurchased(_helmetType);
}
void HelmetStoreButton::StoreActive() const {
    GameModel::SetActiveHelmet(_helmetType);
}

namespace {
const GameType<WeaponStoreTabs> kWeaponStoreTabsType("WeaponStoreTabs", [](auto& type) {
    type.Field("_tabs", &WeaponStoreTabs::_tabs)
        .Field("_goldText", &WeaponStoreTabs::_goldText)
        .Field("_missionText", &WeaponStoreTabs::_missionText)
        .Field("_xpSlider", &WeaponStoreTabs::_xpSlider)
        .Field("_levelText", &WeaponStoreTabs::_levelText)
        .Field("_armorRepairUI", &WeaponStoreTabs::_armorRepairUI)
        .Field("_weaponRepairUI", &WeaponStoreTabs::_weaponRepairUI)
        .Field("_privacyBanner", &WeaponStoreTabs::_privacyBanner)
        .Method("SetTab", &WeaponStoreTabs::SetTab)
        .Method("UpdateGoldText", &WeaponStoreTabs::UpdateGoldText);
});

const GameType<StoreButton> kStoreButtonType("StoreButton", [](auto& type) {
    type.Field("_buttonBuy", &StoreButton::_buttonBuy)
        .Field("_buttonSelect", &StoreButton::_buttonSelect)
        .Field("_buttonActive", &StoreButton::_buttonActive)
        .Field("_price", &StoreButton::_price)
        .Field("_goldText", &StoreButton::_goldText)
        .Method("OnPress", &StoreButton::OnPress)
        .Method("RefreshButtons", &StoreButton::RefreshButtons);
});

// The second type argument names the base, so only the fields this kind adds are listed. Objects
// in one source file are initialised from top to bottom, which puts StoreButton's entry ahead of
// the three kinds built on it.
const GameType<WeaponStoreButton, StoreButton> kWeaponStoreButtonType("WeaponStoreButton", [](auto& type) {
    type.Field("_weaponType", &WeaponStoreButton::_weaponType)
        .Field("_isPistol", &WeaponStoreButton::_isPistol);
});

const GameType<ArmorStoreButton, StoreButton> kArmorStoreButtonType("ArmorStoreButton", [](auto& type) {
    type.Field("_armorType", &ArmorStoreButton::_armorType);
});

const GameType<HelmetStoreButton, StoreButton> kHelmetStoreButtonType("HelmetStoreButton", [](auto& type) {
    type.Field("_helmetType", &HelmetStoreButton::_helmetType);
});
}  // namespace

}  // namespace game
