// The store: weapons, armours and helmets sold and equipped for coins.
//
//  * WeaponStoreTabs is the store's frame: the tab pages, the coin balance, the mission, the player level
//    with its experience bar, the privacy banner, and the two repair panels, shown on the main-weapon tab
//    (page 1) and the armour tab (page 3) while an item of that slot is equipped.
//  * WeaponStoreButton, ArmorStoreButton and HelmetStoreButton each sell one item and show one of three
//    states drawn from the stored settings: buy (not owned), select (owned) or active (equipped in its
//    slot). The three share one layout and one behaviour (StoreButton); they differ only in the item's
//    enumeration and the stored keys of its slot.
//
// A press buys (when the coins suffice), equips, or is refused with the modal "Not enough gold!". A
// purchase is one change of the store: the new balance, the purchased flag and the equipped item are
// stored together or not at all; a refused write leaves all three as they were and writes one line. Each
// press ends with settingsChanged, on which every enabled store button redraws. Purchased flags are never
// cleared: an item once bought is only selected after that.
//
// Every scene field may be missing; a step that needs a missing one is skipped.
#pragma once

#include <vector>

#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class WeaponStoreTabs : public engine::Behaviour {
  public:
    std::vector<engine::ObjectRef> _tabs;  // the tab pages, in tab order
    engine::Ref<engine::Text> _goldText;
    engine::Ref<engine::Text> _missionText;
    engine::Ref<engine::Slider> _xpSlider;
    engine::Ref<engine::Text> _levelText;
    engine::ObjectRef _armorRepairUI;
    engine::ObjectRef _weaponRepairUI;
    engine::ObjectRef _privacyBanner;

    static constexpr int kMainWeaponTab = 1;
    static constexpr int kArmorTab = 3;

    // Set at the end of the creation step; empty once the store is gone.
    static inline engine::Ref<WeaponStoreTabs> Instance;

    // Shows page `index` alone, then the privacy banner, or in its place the repair panel of the tab's
    // slot while an item of it is equipped. An index with no page (a scene binding's mistake) is reported
    // and leaves the pages as they are; the banner and panels are still set.
    void SetTab(int index);
    // The stored coin balance, as a whole number.
    void UpdateGoldText();

  protected:
    void OnCreate() override;
};

// What the three kinds of store button share: the layout and the whole behaviour.
class StoreButton : public engine::Behaviour {
  public:
    engine::ObjectRef _buttonBuy;         // shown while the item is not owned
    engine::ObjectRef _buttonSelect;      // shown while it is owned and not equipped
    engine::ObjectRef _buttonActive;      // shown while it is equipped
    int _price = 10;                      // in coins
    engine::Ref<engine::Text> _goldText;  // shows the price

    // Selects an owned item; buys and equips one that is not owned when the stored coins suffice,
    // otherwise shows "Not enough gold!" and stores nothing. Always ends with settingsChanged.
    void OnPress();
    // Shows the one state the stored settings give: active, select or buy.
    void RefreshButtons();

    // The button's item, read through its own kind's stored keys: owned, and equipped in its slot.
    virtual bool IsPurchased() const = 0;
    virtual bool IsActive() const = 0;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Writes (or, inside a PrefsChange, collects) the purchased flag and the equipped item of its slot.
    virtual void StorePurchased() const = 0;
    virtual void StoreActive() const = 0;
    // Armour and helmet buttons redraw themselves right after a press; weapon buttons wait for the event.
    virtual bool RedrawsOnPress() const { return true; }
};

class WeaponStoreButton : public StoreButton {
  public:
    WeaponType _weaponType = WeaponType::None;
    bool _isPistol = false;  // fills the pistol slot instead of the main-weapon slot

    bool IsPurchased() const override;
    bool IsActive() const override;

  protected:
    void StorePurchased() const override;
    void StoreActive() const override;
    bool RedrawsOnPress() const override { return false; }
};

class ArmorStoreButton : public StoreButton {
  public:
    ArmorType _armorType = ArmorType::None;

    bool IsPurchased() const override;
    bool IsActive() const override;

  protected:
    void StorePurchased() const override;
    void StoreActive() const override;
};

class HelmetStoreButton : public StoreButton {
  public:
    HelmetType _helmetType = HelmetType::None;

    bool IsPurchased() const override;
    bool IsActive() const override;

  protected:
    void StorePurchased() const override;
    void StoreActive() const override;
};

}  // namespace game
