/*
 * Shows the condition of the active armour, or of the active main weapon and its ammunition, and
 * sells a refill for coins. A refresh reads the stored shares, writes the texts and offers a
 * button only where a refill is due. A press gives Pay the stored share and a callback that sets
 * it to 1; Pay charges, restores, commits and refreshes the panel.
 */
#include "ui/RepairPanels.h"

#include <cmath>

#include "GameTypes.h"

#include "core/GameModel.h"
#include "core/NumberText.h"
#include "core/UiHelpers.h"
#include "engine/Object.h"
#include "engine/Ui.h"
#include "ui/Notifications.h"
#include "ui/Store.h"

namespace game {

namespace {

using ui_steps::SetText;
using ui_steps::Show;

// The stored value, after storing 0 in place of one below 0 (what wear may leave behind).
template <class Item>
float ReadNotBelowZero(float (*get)(Item), void (*set)(Item, float), Item item) {
    float v = get(item);
    // A NaN fails this comparison and passes through unchanged; Share turns it into 0 later.
    if (v < 0) {
        set(item, 0);
        v = 0;
    }
    return v;
}

}  // namespace

// NaN is caught first because both comparisons below would be false for it, and Price would then
// convert NaN to an integer, which is undefined. Otherwise the value is clamped: -0.2 gives 0 and
// 1.3 gives 1.
float RepairPanel::Share(float stored) {
    if (std::isnan(stored)) return 0;
    return stored < 0 ? 0 : stored > 1 ? 1 : stored;
}

std::string RepairPanel::PercentText(float stored) {
    return NumberText::TwoDigits(Share(stored) * 100.0f);
}

// One coin for each missing percent, from 0 when full to 100 when empty; a stored 0.456 costs 55.
int RepairPanel::Price(float stored) {
    // In single precision, as the share is stored: 0.456 is 45.6 percent, of which 45 count.
    return 100 - static_cast<int>(Share(stored) * 100.0f);
}

// Decides only whether a button is offered, and Pay does not consult it: 0.99 still shows the
// button, 0.995 hides it.
bool RepairPanel::NeedsRestore(float stored) {
    return Share(stored) <= 0.99f;
}

void RepairPanel::Pay(float stored, const std::function<void()>& restore) {
    const int price = Price(stored);
    // Coins equal to the price are enough and leave 0. A refusal returns before anything is
    // written.
    if (GameModel::GetCoins() < price) {
        if (auto* message = NotificationUI::Instance.Get()) message->ShowNotification("Not enough Coins!");
        return;
    }
    // The balance and the restored value land together: a payment is never half stored.
    PrefsChange payment;
    GameModel::SetCoins(GameModel::GetCoins() - price);
    restore();
    // Committed before the displays are refreshed, so the gold text and the panel are redrawn from
    // the finished payment.
    payment.Commit();
    if (auto* tabs = WeaponStoreTabs::Instance.Get()) tabs->UpdateGoldText();
    RefreshPanel();
}

// ---- ArmorRepairUI ----

void ArmorRepairUI::RefreshPanel() {
    // Reading may also write: a negative condition is stored as 0 before it is shown.
    const float condition = ReadNotBelowZero(&GameModel::GetArmorCondition, &GameModel::SetArmorCondition,
                                             GameModel::GetActiveArmor());
    SetText(_conditionText, "Armor Condition " + PercentText(condition) + "%");
    Show(_buttonRepair, NeedsRestore(condition));
}

void ArmorRepairUI::OnPressRepair() {
    const ArmorType armor = GameModel::GetActiveArmor();
    // The lambda holds its own copy of the armour type, so the value priced and the value restored
    // belong to the same armour.
    Pay(GameModel::GetArmorCondition(armor), [armor] { GameModel::SetArmorCondition(armor, 1); });
}

// ---- GunRepairUI ----

void GunRepairUI::RefreshPanel() {
    const WeaponType weapon = GameModel::GetActiveMainWeapon();
    const float condition =
        ReadNotBelowZero(&GameModel::GetGunCondition, &GameModel::SetGunCondition, weapon);
    // Ammunition is stored as a share of full, not as a count of rounds, so it uses the same
    // percentage, price and threshold as the condition.
    const float ammo = ReadNotBelowZero(&GameModel::GetWeaponAmmo, &GameModel::SetWeaponAmmo, weapon);
    SetText(_conditionText, "Gun Condition " + PercentText(condition) + "%");
    SetText(_conditionTextAmmo, "Ammo: " + PercentText(ammo) + "% Full");
    Show(_buttonRepair, NeedsRestore(condition));
    Show(_buttonBuyAmmo, NeedsRestore(ammo));
}

void GunRepairUI::OnPressRepair() {
    const WeaponType weapon = GameModel::GetActiveMainWeapon();
    Pay(GameModel::GetGunCondition(weapon), [weapon] { GameModel::SetGunCondition(weapon, 1); });
}

// Ammunition and gun condition are separate purchases; this one leaves the condition as it is.
void GunRepairUI::OnPressBuyAmmo() {
    const WeaponType weapon = GameModel::GetActiveMainWeapon();
    Pay(GameModel::GetWeaponAmmo(weapon), [weapon] { GameModel::SetWeaponAmmo(weapon, 1); });
}

namespace {
// The refresh is registered on the base, so the derived types add only their own fields and press
// handlers.
const GameType<RepairPanel> kRepairPanelType("RepairPanel", [](auto& type) {
    type.Method("RefreshPanel", &RepairPanel::RefreshPanel);
});

const GameType<ArmorRepairUI, RepairPanel> kArmorRepairUIType("ArmorRepairUI", [](auto& type) {
    type.Field("_conditionText", &ArmorRepairUI::_conditionText)
        .Field("_buttonRepair", &ArmorRepairUI::_buttonRepair)
        .Method("OnPressRepair", &ArmorRepairUI::OnPressRepair);
});

const GameType<GunRepairUI, RepairPanel> kGunRepairUIType("GunRepairUI", [](auto& type) {
    type.Field("_conditionText", &GunRepairUI::_conditionText)
        .Field("_conditionTextAmmo", &GunRepairUI::_conditionTextAmmo)
        .Field("_buttonRepair", &GunRepairUI::_buttonRepair)
        .Field("_buttonBuyAmmo", &GunRepairUI::_buttonBuyAmmo)
        .Method("OnPressRepair", &GunRepairUI::OnPressRepair)
        .Method("OnPressBuyAmmo", &GunRepairUI::OnPressBuyAmmo);
});
}  // namespace

}  // namespace game
