// The store's two repair panels: worn gear restored for coins.
//
// ArmorRepairUI shows and restores the condition of the equipped armour; GunRepairUI the condition of the
// equipped main weapon and its stored ammunition fill. Each reads the equipped item anew at every step,
// redraws whenever it is enabled and after every payment, and shows its buttons only while there is
// something to restore (the value is 0.99 or less).
//
// Stored values are taken as a share from 0 to 1 before anything is shown or charged: a value above 1
// counts as 1, below 0 (or not a number) as 0. A panel that opens on a value below 0 stores 0 in its place.
// The price of a restore is 100 coins less the whole percent already there (truncated: 45.6% costs 55),
// while the label rounds (46%). A payment is one change of the store: the new balance and the restored
// value are stored together or not at all; too few coins show "Not enough Coins!" and store nothing.
//
// Every scene field may be missing; a step that needs a missing one is skipped.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class RepairPanel : public engine::Behaviour {
  public:
    // A stored share as the panels take it: clamped to [0, 1], not-a-number as 0.
    static float Share(float stored);
    // "46": the share in percent, rounded, at least two digits.
    static std::string PercentText(float stored);
    // Coins to restore the share to 1: 100 less the whole percent, 0 to 100.
    static int Price(float stored);
    // Shown while the share is 0.99 or less.
    static bool NeedsRestore(float stored);

    virtual void RefreshPanel() = 0;

  protected:
    void OnEnable() override { RefreshPanel(); }
    // Pays for restoring the stored value `stored` to 1 through `restore` (a game-model setter), then
    // updates the store's coin label and redraws; too few coins show the modal message instead.
    void Pay(float stored, const std::function<void()>& restore);
};

class ArmorRepairUI : public RepairPanel {
  public:
    engine::Ref<engine::Text> _conditionText;
    engine::ObjectRef _buttonRepair;

    // "Armor Condition 46%"; the repair button while the condition is 0.99 or less.
    void RefreshPanel() override;
    void OnPressRepair();
};

class GunRepairUI : public RepairPanel {
  public:
    engine::Ref<engine::Text> _conditionText;
    engine::Ref<engine::Text> _conditionTextAmmo;
    engine::ObjectRef _buttonRepair;
    engine::ObjectRef _buttonBuyAmmo;

    // "Gun Condition 46%" and "Ammo: 30% Full"; each button while its value is 0.99 or less.
    void RefreshPanel() override;
    void OnPressRepair();
    void OnPressBuyAmmo();
};

}  // namespace game
