// The store and its repair panels as the player sees them: which of buy, select and active each item
// button shows, the frame's texts and which panel its tabs show, the modal refusals with the pause, and
// what ends up in the settings store, also when the store refuses a write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameTestTypes.h"

#include "core/GameModel.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "ui/Notifications.h"
#include "ui/RepairPanels.h"
#include "ui/Store.h"

using namespace game;
using engine::GameObject;

namespace {

// PlainEvent::Function takes the address of a plain function here, which can reach no fixture
// member, so the count lives at file level and the fixture's constructor sets it back to zero.
int settingsChangedRaised = 0;
void CountSettingsChanged() {
    ++settingsChangedRaised;
}

using Entries = std::vector<std::tuple<std::string, engine::SettingType, std::string>>;

// Gives a test its own Runtime with a message window already wired up. GameModel is reached
// through static functions and so is shared between tests, which is why the constructor resets it
// before anything else is built.
class StoreTest : public ::testing::Test {
  protected:
    StoreTest() {
        GameModel::ResetProcessState();
        settingsChangedRaised = 0;
        engine::InstallEngineServices(rt);
        GameModel::SubscribeSettingsChanged(PlainEvent::Function(&CountSettingsChanged));
        GameObject* modalRoot = rt.CreateObject("Modal");
        GameObject* window = rt.CreateObject("Window", modalRoot);
        modalText = window->AddComponent<engine::Text>();
        modal = modalRoot->AddComponent<NotificationUI>();
        modal->_window = window;
        modal->_text = modalText;
    }
    // Names the subscription by the same function pointer the constructor used. The body runs
    // while `rt` still exists, since members are destroyed only after it.
    ~StoreTest() override {
        GameModel::UnsubscribeSettingsChanged(PlainEvent::Function(&CountSettingsChanged));
    }

    // A button of kind B with its three state objects and its price label.
    template <class B>
    B* Button(const std::string& name, int price) {
        // The component is added first and its fields are filled in afterwards, so a test runs
        // rt.Step() before it reads or presses the button. Without that step the three state
        // objects have not been drawn from the model yet.
        GameObject* o = rt.CreateObject(name);
        B* b = o->AddComponent<B>();
        b->_buttonBuy = rt.CreateObject("Buy", o);
        b->_buttonSelect = rt.CreateObject("Select", o);
        b->_buttonActive = rt.CreateObject("Active", o);
        b->_goldText = rt.CreateObject("Price", o)->AddComponent<engine::Text>();
        b->_price = price;
        return b;
    }
    // `pistol` chooses the slot that a press equips: the pistol slot when true, the main slot when
    // left out. The weapon type alone does not decide it here.
    WeaponStoreButton* Weapon(WeaponType w, int price, bool pistol = false) {
        auto* b = Button<WeaponStoreButton>(MemberName(w), price);
        b->_weaponType = w;
        b->_isPistol = pistol;
        return b;
    }
    ArmorStoreButton* Armor(ArmorType a, int price) {
        auto* b = Button<ArmorStoreButton>(MemberName(a), price);
        b->_armorType = a;
        return b;
    }
    HelmetStoreButton* Helmet(HelmetType h, int price) {
        auto* b = Button<HelmetStoreButton>(MemberName(h), price);
        b->_helmetType = h;
        return b;
    }

    // The state objects shown: "buy", "select", "active", or all of those shown, joined.
    static std::string State(const StoreButton* b) {
        // Two objects shown at once give "buy+select" and none gives an empty string, so comparing
        // with a single word also proves that the other two are hidden.
        std::string shown;
        auto add = [&](const engine::ObjectRef& o, const char* name) {
            // ActiveSelf is the object's own flag, not its parent's, so the state can still be
            // read while the whole button is hidden. An empty reference counts as not shown.
            if (o.Get() && o.Get()->ActiveSelf()) shown += (shown.empty() ? "" : "+") + std::string(name);
        };
        add(b->_buttonBuy, "buy");
        add(b->_buttonSelect, "select");
        add(b->_buttonActive, "active");
        return shown;
    }

    // A copy of the whole store, to compare before and after a press. The type is part of each
    // entry, so the same text stored under another type counts as a change.
    Entries Stored() {
        Entries out;
        for (const engine::SettingEntry& e : rt.Settings().All()) out.emplace_back(e.key, e.type, e.value);
        return out;
    }

    // Declared ahead of the two pointers below, which point at components living in this runtime
    // and are good only as long as it is.
    engine::Runtime rt{game_test::GameTypes()};
    NotificationUI* modal = nullptr;
    engine::Text* modalText = nullptr;
};

// ---- the item buttons ----

TEST_F(StoreTest, ExactCoinsBuyAndEquipWhileOneCoinTooFewIsRefusedWithThePauseAndStoresNothing) {
    // `make` is a function and not a finished button, so that the button is created only after the
    // loop has put a fresh settings store in place.
    struct Case {
        const char* name;
        std::function<StoreButton*()> make;
        std::function<bool()> equipped;
        std::function<bool()> owned;
    };
    const std::vector<Case> cases = {
        {"main weapon", [this] { return Weapon(WeaponType::Ak47, 250); },
         [] { return GameModel::GetActiveMainWeapon() == WeaponType::Ak47; },
         [] { return GameModel::IsWeaponPurchased(WeaponType::Ak47); }},
        {"pistol", [this] { return Weapon(WeaponType::Pistol2, 40, true); },
         [] { return GameModel::GetActivePistol() == WeaponType::Pistol2; },
         [] { return GameModel::IsWeaponPurchased(WeaponType::Pistol2); }},
        {"armour", [this] { return Armor(ArmorType::ArmorC, 180); },
         [] { return GameModel::GetActiveArmor() == ArmorType::ArmorC; },
         [] { return GameModel::IsArmorPurchased(ArmorType::ArmorC); }},
        {"helmet", [this] { return Helmet(HelmetType::HelmetF, 800); },
         [] { return GameModel::GetActiveHelmet() == HelmetType::HelmetF; },
         [] { return GameModel::IsHelmetPurchased(HelmetType::HelmetF); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new empty store per case, so that coins, purchases and equipped items of the case
        // before cannot satisfy this one.
        rt.SetSettingsStore(engine::SettingsStore::InMemory());
        StoreButton* b = c.make();
        rt.Step();
        const int price = b->_price;

        // One coin short, for example 249 for the rifle at 250. The snapshot is taken and the
        // counter cleared after this write, so both show the effect of the press alone.
        GameModel::SetCoins(price - 1);
        const Entries before = Stored();
        settingsChangedRaised = 0;
        b->OnPress();
        EXPECT_TRUE(modal->IsUIActive());
        EXPECT_EQ(modalText->GetText(), "Not enough gold!");
        EXPECT_EQ(rt.TimeScale(), 0.0f) << "the game waits for the message";
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(State(b), "buy");
        EXPECT_EQ(settingsChangedRaised, 1) << "raised also when nothing changed";
        // The message has to be closed before the second press, or the check below that no message
        // is open would see the old one.
        modal->OnButtonOk();
        EXPECT_EQ(rt.TimeScale(), 1.0f);

        GameModel::SetCoins(price);
        b->OnPress();
        EXPECT_FALSE(modal->IsUIActive());
        EXPECT_EQ(GameModel::GetCoins(), 0);
        EXPECT_TRUE(c.owned());
        EXPECT_TRUE(c.equipped());
        EXPECT_EQ(State(b), "active");
        // One for the refusal and one for the purchase, as the counter was not cleared in between.
        // A purchase changes coins, ownership and the equipped item, yet raises a single event.
        EXPECT_EQ(settingsChangedRaised, 2);
        // Destroyed, with a step to let that take effect, so that the next case starts without
        // this button.
        rt.Destroy(&b->GetGameObject());
        rt.Step();
    }
}

TEST_F(StoreTest, ThePistolSlotAndTheMainSlotAreEquippedApart) {
    // Enough for both items, so neither press can be refused: 1000 - 40 - 45 leaves 915.
    GameModel::SetCoins(1000);
    auto* pistol = Weapon(WeaponType::Pistol2, 40, true);
    auto* main = Weapon(WeaponType::Uzi, 45);
    rt.Step();
    EXPECT_EQ(State(pistol), "buy");
    EXPECT_EQ(State(main), "buy");
    pistol->OnPress();
    EXPECT_EQ(GameModel::GetActivePistol(), WeaponType::Pistol2);
    // The main slot is checked while it is still empty: a pistol written to the wrong slot would
    // show here, before the next press overwrites it.
    EXPECT_EQ(GameModel::GetActiveMainWeapon(), WeaponType::None);
    main->OnPress();
    EXPECT_EQ(GameModel::GetActivePistol(), WeaponType::Pistol2);
    EXPECT_EQ(GameModel::GetActiveMainWeapon(), WeaponType::Uzi);
    // Two buttons are active together because each compares its weapon with its own slot only.
    EXPECT_EQ(State(pistol), "active");
    EXPECT_EQ(State(main), "active");
    EXPECT_EQ(GameModel::GetCoins(), 1000 - 40 - 45);
}

TEST_F(StoreTest, EveryEnabledButtonOfASlotRedrawsOnSettingsChangedAndAHiddenOneWhenItIsShownAgain) {
    // Sets up one button for each state: the Uzi is not owned, the Ak47 is owned but not equipped,
    // and the M16 is owned and equipped.
    GameModel::SetCoins(500);
    GameModel::SetWeaponPurchased(WeaponType::Ak47);
    GameModel::SetWeaponPurchased(WeaponType::M16);
    GameModel::SetActiveMainWeapon(WeaponType::M16);
    auto* uzi = Weapon(WeaponType::Uzi, 45);
    auto* ak = Weapon(WeaponType::Ak47, 250);
    auto* m16 = Weapon(WeaponType::M16, 900);
    rt.Step();
    EXPECT_EQ(State(uzi), "buy");
    EXPECT_EQ(State(ak), "select");
    EXPECT_EQ(State(m16), "active");
    EXPECT_EQ(uzi->_goldText.Get()->GetText(), "45");

    ak->OnPress();  // selecting costs nothing
    EXPECT_EQ(GameModel::GetCoins(), 500);
    EXPECT_EQ(State(ak), "active");
    EXPECT_EQ(State(m16), "select") << "the slot's previous item is owned again";

    // Hiding the object stops the button from listening, but OnPress is called directly and still
    // buys. The model then has the Uzi equipped, which the Ak47 button shows by falling back to
    // "select", while the Uzi button keeps its old picture.
    uzi->GetGameObject().SetActive(false);
    uzi->OnPress();  // bought while its page is hidden: its own redraw waits for the event or the page
    EXPECT_EQ(State(uzi), "buy");
    EXPECT_EQ(State(ak), "select");
    // No step is run before the check, so the redraw has to happen within SetActive itself.
    uzi->GetGameObject().SetActive(true);
    EXPECT_EQ(State(uzi), "active") << "redrawn as it is shown";
}

TEST_F(StoreTest, AnArmourOrHelmetButtonRedrawsItselfOnItsPressAWeaponButtonOnlyOnTheEvent) {
    GameModel::SetCoins(1000);
    // The order matters to the checks below: the first two redraw themselves on a press, the third
    // does not. The coins cover all three, 40 + 30 + 120 = 190 of 1000.
    StoreButton* buttons[] = {Armor(ArmorType::ArmorA, 40), Helmet(HelmetType::HelmetA, 30),
                              Weapon(WeaponType::Shotgun, 120)};
    rt.Step();
    // Disables the component, not the object. With the event out of the way, a change of picture
    // after the press can come only from the press itself.
    for (StoreButton* b : buttons) b->SetEnabled(false);  // not listening any more
    for (StoreButton* b : buttons) b->OnPress();
    EXPECT_EQ(State(buttons[0]), "active");
    EXPECT_EQ(State(buttons[1]), "active");
    EXPECT_EQ(State(buttons[2]), "buy");
    // The same button turns "active" without another press, which shows that the purchase had gone
    // through and only the drawing was behind.
    buttons[2]->RefreshButtons();
    EXPECT_EQ(State(buttons[2]), "active");
}

TEST_F(StoreTest, AnItemOnceBoughtIsNeverSoldAgainAndPressingTheActiveOneChangesNothing) {
    // 100 - 90 leaves 10 coins, too few to pay a second time. If a later press tried to sell the
    // armour again, it would be refused and open the message that is checked for below.
    GameModel::SetCoins(100);
    auto* armor = Armor(ArmorType::ArmorB, 90);
    auto* other = Armor(ArmorType::ArmorA, 40);
    rt.Step();
    armor->OnPress();
    EXPECT_EQ(GameModel::GetCoins(), 10);
    const Entries bought = Stored();
    armor->OnPress();
    EXPECT_EQ(Stored(), bought) << "the same active item stored again";
    // Exactly the price of the other armour. Buying it takes the slot, so the first one drops to
    // "select" and can then be chosen again with no coins.
    GameModel::SetCoins(40);
    other->OnPress();
    EXPECT_EQ(State(armor), "select");
    GameModel::SetCoins(0);
    armor->OnPress();  // owned: selected without coins
    EXPECT_FALSE(modal->IsUIActive());
    EXPECT_EQ(State(armor), "active");
    EXPECT_EQ(State(other), "select");
    EXPECT_TRUE(GameModel::IsArmorPurchased(ArmorType::ArmorA));
    EXPECT_TRUE(GameModel::IsArmorPurchased(ArmorType::ArmorB));
}

// ---- the frame ----

struct Frame {
    // Plain pointers to what MakeFrame builds, kept so that a test can look at the objects without
    // going through the component under test.
    WeaponStoreTabs* tabs;
    std::vector<GameObject*> pages;
    GameObject* banner;
    GameObject* gunPanel;
    GameObject* armorPanel;
};

// Wires the frame but does not step the runtime, so a test can set the model's values first and
// see them picked up at the first step. `pageCount` below 4 leaves the higher tabs without a page.
Frame MakeFrame(engine::Runtime& rt, int pageCount) {
    GameObject* root = rt.CreateObject("Store");
    Frame f{root->AddComponent<WeaponStoreTabs>(), {}, nullptr, nullptr, nullptr};
    for (int i = 0; i < pageCount; ++i) {
        f.pages.push_back(rt.CreateObject("Page" + std::to_string(i), root));
        // The same objects in the same order in both lists, so the index into `pages` is the tab
        // number.
        f.tabs->_tabs.push_back(f.pages.back());
    }
    f.banner = rt.CreateObject("Banner", root);
    // Bare objects that stand for the two panels: the frame only shows or hides them. Tests that
    // press repair buttons get working panels from MakePanels.
    f.gunPanel = rt.CreateObject("GunRepair", root);
    f.armorPanel = rt.CreateObject("ArmorRepair", root);
    f.tabs->_privacyBanner = f.banner;
    f.tabs->_weaponRepairUI = f.gunPanel;
    f.tabs->_armorRepairUI = f.armorPanel;
    auto label = [&](const char* name) { return rt.CreateObject(name, root)->AddComponent<engine::Text>(); };
    f.tabs->_goldText = label("Gold");
    f.tabs->_missionText = label("Mission");
    f.tabs->_levelText = label("Level");
    f.tabs->_xpSlider = rt.CreateObject("Xp", root)->AddComponent<engine::Slider>();
    return f;
}

TEST_F(StoreTest, TheFrameShowsCoinsMissionLevelAndExperienceAndOpensOnTheFirstTab) {
    GameModel::SetCoins(1250);
    GameModel::SetMission(7);
    GameModel::SetPlayerLevel(12);
    GameModel::SetXp(0.4f);
    Frame f = MakeFrame(rt, 4);
    // The frame puts itself into Instance during the first step, not when the component is added.
    EXPECT_FALSE(WeaponStoreTabs::Instance);
    rt.Step();
    EXPECT_EQ(WeaponStoreTabs::Instance.Get(), f.tabs);
    EXPECT_EQ(f.tabs->_goldText.Get()->GetText(), "1250");
    EXPECT_EQ(f.tabs->_missionText.Get()->GetText(), "Mission 7");
    EXPECT_EQ(f.tabs->_levelText.Get()->GetText(), "LVL 12");
    EXPECT_FLOAT_EQ(f.tabs->_xpSlider.Get()->Value(), 0.4f);
    EXPECT_TRUE(f.pages[0]->ActiveSelf());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(f.pages[static_cast<size_t>(i)]->ActiveSelf());

    // A purchase made elsewhere shows once the label is updated, as the buttons and panels do.
    GameModel::SetCoins(3);
    f.tabs->UpdateGoldText();
    EXPECT_EQ(f.tabs->_goldText.Get()->GetText(), "3");
}

TEST_F(StoreTest, EachTabShowsItsPageAndTheRepairPanelOfItsSlotInPlaceOfTheBannerWhileOneIsEquipped) {
    Frame f = MakeFrame(rt, 4);
    rt.Step();
    // Each row sets both slots, None included, so what the row before left equipped does not
    // matter.
    struct Case {
        int tab;
        WeaponType main;
        ArmorType armor;
        bool banner, gunPanel, armorPanel;
    };
    const WeaponType kNoGun = WeaponType::None;
    const ArmorType kNoArmor = ArmorType::None;
    // Tab 1 looks at the main weapon and tab 3 at the armour. In the third row the armour is worn
    // but tab 1 is open, so the banner stays. In each row the banner shows exactly when neither
    // panel does.
    const Case cases[] = {
        {0, WeaponType::Ak47, ArmorType::ArmorC, true, false, false},
        {1, WeaponType::Ak47, kNoArmor, false, true, false},
        {1, kNoGun, ArmorType::ArmorC, true, false, false},
        {2, WeaponType::Ak47, ArmorType::ArmorC, true, false, false},
        {3, kNoGun, ArmorType::ArmorC, false, false, true},
        {3, WeaponType::Ak47, kNoArmor, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab) + " " + MemberName(c.main) + " " + MemberName(c.armor));
        GameModel::SetActiveMainWeapon(c.main);
        GameModel::SetActiveArmor(c.armor);
        // Comes after both slots are set, as the choice between banner and panel is made from what
        // is equipped at this moment.
        f.tabs->SetTab(c.tab);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f.pages[static_cast<size_t>(i)]->ActiveSelf(), i == c.tab);
        EXPECT_EQ(f.banner->ActiveSelf(), c.banner);
        EXPECT_EQ(f.gunPanel->ActiveSelf(), c.gunPanel);
        EXPECT_EQ(f.armorPanel->ActiveSelf(), c.armorPanel);
    }
}

TEST_F(StoreTest, ATabWithNoPageIsReportedLeavesThePagesAndStillSetsTheBannerAndPanels) {
    Frame f = MakeFrame(rt, 2);  // a scene with too few pages: tab 3 has none
    rt.Step();
    GameModel::SetActiveArmor(ArmorType::ArmorA);
    // Moves off the first page beforehand. Otherwise a frame that fell back to page 0 on a bad tab
    // would look the same as one that left the pages alone.
    f.tabs->SetTab(1);
    // One index past the end and one below zero, so the range has to be checked on both sides.
    for (int tab : {3, -1}) {
        engine::LogCapture log;
        f.tabs->SetTab(tab);
        EXPECT_TRUE(log.Contains("tab " + std::to_string(tab) + " has no page in _tabs (2 pages)"))
            << (log.Lines().empty() ? "" : log.Lines()[0]);
        EXPECT_FALSE(f.pages[0]->ActiveSelf());
        EXPECT_TRUE(f.pages[1]->ActiveSelf()) << "the page shown stays";
        // Tab 3 still opens the armour panel although it has no page. Tab -1 belongs to no slot,
        // so the panel opened by the pass before has to close and the banner has to return.
        EXPECT_EQ(f.armorPanel->ActiveSelf(), tab == 3);
        EXPECT_EQ(f.banner->ActiveSelf(), tab != 3);
    }
}

// ---- the repair panels ----

struct Panels {
    ArmorRepairUI* armor;
    GunRepairUI* gun;
};

// Adds the components and wires their texts and buttons without stepping. The panels describe the
// equipped items, so the tests set those in the model.
Panels MakePanels(engine::Runtime& rt) {
    GameObject* a = rt.CreateObject("ArmorRepair");
    auto* armor = a->AddComponent<ArmorRepairUI>();
    armor->_conditionText = rt.CreateObject("Condition", a)->AddComponent<engine::Text>();
    armor->_buttonRepair = rt.CreateObject("Repair", a);
    GameObject* g = rt.CreateObject("GunRepair");
    auto* gun = g->AddComponent<GunRepairUI>();
    gun->_conditionText = rt.CreateObject("Condition", g)->AddComponent<engine::Text>();
    gun->_conditionTextAmmo = rt.CreateObject("Ammo", g)->AddComponent<engine::Text>();
    gun->_buttonRepair = rt.CreateObject("Repair", g);
    gun->_buttonBuyAmmo = rt.CreateObject("BuyAmmo", g);
    return {armor, gun};
}

// Looks at the button's own flag only, and an empty reference counts as hidden.
bool Shown(const engine::ObjectRef& o) {
    return o.Get() && o.Get()->ActiveSelf();
}

TEST_F(StoreTest, ThePercentTextRoundsThePriceTruncatesAndStoredValuesCountOnlyFromZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One stored value with all that should follow from it. Take 0.456, which is 45.6 percent: the
    // text rounds to 46, while the price counts 45 whole percent and comes to 100 - 45 = 55. The
    // text has at least two digits, and the button shows whenever the price is above zero.
    struct Case {
        float stored;
        const char* percent;
        int price;
        bool button;
        float storedAfter;  // what the panel leaves in the store
    };
    // Values below zero are replaced by 0 in the store. Values above one are priced and shown as
    // full but stay stored as they are, and NaN is priced and shown as empty and also stays.
    const Case cases[] = {
        {1.0f, "100", 0, false, 1.0f},   {0.99f, "99", 1, true, 0.99f},  {0.456f, "46", 55, true, 0.456f},
        {0.3f, "30", 70, true, 0.3f},    {0.05f, "05", 95, true, 0.05f}, {0.0f, "00", 100, true, 0.0f},
        {-0.05f, "00", 100, true, 0.0f}, {-inf, "00", 100, true, 0.0f},  {1.5f, "100", 0, false, 1.5f},
        {1e30f, "100", 0, false, 1e30f}, {inf, "100", 0, false, inf},    {nan, "00", 100, true, nan},
    };
    GameModel::SetActiveArmor(ArmorType::ArmorD);
    GameModel::SetActiveMainWeapon(WeaponType::Shotgun);
    Panels p = MakePanels(rt);
    rt.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(RepairPanel::Price(c.stored), c.price);
        // The same number goes into all three values, so each row checks three texts and three
        // buttons. They are written behind the panels' backs, hence the two refreshes below.
        GameModel::SetArmorCondition(ArmorType::ArmorD, c.stored);
        GameModel::SetGunCondition(WeaponType::Shotgun, c.stored);
        GameModel::SetWeaponAmmo(WeaponType::Shotgun, c.stored);
        p.armor->RefreshPanel();
        p.gun->RefreshPanel();
        EXPECT_EQ(p.armor->_conditionText.Get()->GetText(),
                  "Armor Condition " + std::string(c.percent) + "%");
        EXPECT_EQ(p.gun->_conditionText.Get()->GetText(), "Gun Condition " + std::string(c.percent) + "%");
        EXPECT_EQ(p.gun->_conditionTextAmmo.Get()->GetText(), "Ammo: " + std::string(c.percent) + "% Full");
        EXPECT_EQ(Shown(p.armor->_buttonRepair), c.button);
        EXPECT_EQ(Shown(p.gun->_buttonRepair), c.button);
        EXPECT_EQ(Shown(p.gun->_buttonBuyAmmo), c.button);
        for (float after : {GameModel::GetArmorCondition(ArmorType::ArmorD),
                            GameModel::GetGunCondition(WeaponType::Shotgun),
                            GameModel::GetWeaponAmmo(WeaponType::Shotgun)}) {
            // NaN compares unequal even to itself, so EXPECT_EQ would fail on a value that was
            // rightly left alone.
            if (std::isnan(c.storedAfter))
                EXPECT_TRUE(std::isnan(after));
            else
                EXPECT_EQ(after, c.storedAfter);
        }
    }
}

TEST_F(StoreTest, APaymentTakesThePriceRestoresTheOneValueAndRedrawsOrIsRefusedWithThePause) {
    GameModel::SetActiveArmor(ArmorType::ArmorB);
    GameModel::SetActiveMainWeapon(WeaponType::Uzi);
    Panels p = MakePanels(rt);
    // The panels are handed no pointer to this frame, yet a payment has to bring its coin label up
    // to date. The step below lets the frame register itself first.
    Frame f = MakeFrame(rt, 4);
    rt.Step();
    // `wear` lowers the very value that `press` should restore and `value` reads back. `untouched`
    // reads the gun panel's other value; the armour panel has only one, so its case returns a
    // constant.
    struct Case {
        const char* name;
        std::function<void()> press;
        std::function<float()> value;
        std::function<void(float)> wear;
        std::function<float()> untouched;  // the gun panel's other value stays as it was
        engine::ObjectRef button;
    };
    const std::vector<Case> cases = {
        {"armour repair", [&] { p.armor->OnPressRepair(); },
         [] { return GameModel::GetArmorCondition(ArmorType::ArmorB); },
         [](float v) { GameModel::SetArmorCondition(ArmorType::ArmorB, v); }, [] { return 0.0f; },
         p.armor->_buttonRepair},
        {"gun repair", [&] { p.gun->OnPressRepair(); },
         [] { return GameModel::GetGunCondition(WeaponType::Uzi); },
         [](float v) { GameModel::SetGunCondition(WeaponType::Uzi, v); },
         [] { return GameModel::GetWeaponAmmo(WeaponType::Uzi); }, p.gun->_buttonRepair},
        {"ammunition refill", [&] { p.gun->OnPressBuyAmmo(); },
         [] { return GameModel::GetWeaponAmmo(WeaponType::Uzi); },
         [](float v) { GameModel::SetWeaponAmmo(WeaponType::Uzi, v); },
         [] { return GameModel::GetGunCondition(WeaponType::Uzi); }, p.gun->_buttonBuyAmmo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both gun values start at 0.25 and `wear` then overwrites one of them. The other stays
        // well below 1, so a payment that restored both would be noticed.
        GameModel::SetGunCondition(WeaponType::Uzi, 0.25f);
        GameModel::SetWeaponAmmo(WeaponType::Uzi, 0.25f);
        c.wear(0.456f);  // costs 55
        p.armor->RefreshPanel();
        p.gun->RefreshPanel();
        const float other = c.untouched();
        // One coin short of the price of 55. The snapshot follows this write, so it already holds
        // the 54 coins.
        GameModel::SetCoins(54);
        const Entries before = Stored();
        settingsChangedRaised = 0;
        c.press();
        EXPECT_EQ(modalText->GetText(), "Not enough Coins!");
        EXPECT_EQ(rt.TimeScale(), 0.0f);
        EXPECT_EQ(Stored(), before);
        // Closes the message so that the paid press, and later the next case, start from a running
        // game.
        modal->OnButtonOk();

        GameModel::SetCoins(55);
        c.press();
        EXPECT_EQ(GameModel::GetCoins(), 0);
        EXPECT_EQ(c.value(), 1.0f);
        EXPECT_EQ(c.untouched(), other);
        EXPECT_EQ(f.tabs->_goldText.Get()->GetText(), "0");
        // A restored value of 1 costs nothing, and a price of zero hides the button.
        EXPECT_FALSE(Shown(c.button)) << "redrawn: nothing left to restore";
        // Covers the refused press as well as the paid one, since the counter was cleared before
        // both. The item buttons differ: they raise the event even on a refusal.
        EXPECT_EQ(settingsChangedRaised, 0) << "a payment raises no event";
    }
}

TEST_F(StoreTest, APanelRedrawsWheneverItIsShownFromTheValuesStoredThen) {
    GameModel::SetActiveArmor(ArmorType::ArmorE);
    Panels p = MakePanels(rt);
    rt.Step();
    p.armor->GetGameObject().SetActive(false);
    p.armor->GetGameObject().SetActive(true);
    // No condition has been stored for this armour, so the panel takes it as unworn.
    EXPECT_EQ(p.armor->_conditionText.Get()->GetText(), "Armor Condition 100%");
    EXPECT_FALSE(Shown(p.armor->_buttonRepair));
    p.armor->GetGameObject().SetActive(false);
    // Written while the panel is hidden, so the old text of 100% would remain if showing the panel
    // did not read the store again.
    GameModel::SetArmorCondition(ArmorType::ArmorE, -0.2f);  // worn below nothing by a won mission
    p.armor->GetGameObject().SetActive(true);
    EXPECT_EQ(p.armor->_conditionText.Get()->GetText(), "Armor Condition 00%");
    // Showing the panel also puts the negative value right in the store, not just in the text.
    EXPECT_EQ(GameModel::GetArmorCondition(ArmorType::ArmorE), 0.0f);
    EXPECT_TRUE(Shown(p.armor->_buttonRepair));
}

// ---- a store that refuses writes ----

class TempFolder {
  public:
    // The process id keeps test processes running side by side apart, and the counter does so for
    // several folders in one process. An id can be used again later, so anything left under the
    // same name is removed first.
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("tarnvale-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

TEST_F(StoreTest, AStoreThatRefusesAWriteKeepsCoinsAndItemsAsTheyWereAndSaysWhichKey) {
    // Declared before the stores opened on its file: locals are destroyed in reverse order, so the
    // folder is removed after `owner` and `reread` are gone.
    TempFolder folder;
    const auto file = folder.path() / "settings.db";
    // Opened apart from the runtime to fill the file and then keep it in use, which is what makes
    // the runtime's own copy read-only in the first case.
    auto owner = engine::SettingsStore::OpenFile(file, nullptr);
    // 500 covers the rifle at 250, the armour at 180 and the repair at 50, so a refusal below
    // cannot be for lack of coins.
    ASSERT_TRUE(owner->SetInt("COINS", 500));
    ASSERT_TRUE(owner->SetFloat("ARMOR_CONDITIONArmorA", 0.5f));
    ASSERT_TRUE(owner->SetString("ACTIVE_ARMOR", "ArmorA"));
    ASSERT_TRUE(owner->SetInt("ARMOR_PURCHASEDArmorA", 1));

    // Created while the runtime still has its first store, but not stepped until a case has
    // switched to the file, so the buttons and panels are first drawn from the file's values.
    auto* gun = Weapon(WeaponType::Ak47, 250);
    auto* armor = Armor(ArmorType::ArmorC, 180);
    Panels p = MakePanels(rt);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* refusedKey;
    };
    // The order of the cases matters: the first needs `owner` to hold the file, and the second
    // lets go of it for good.
    const std::vector<Case> cases = {
        // The file is in use by `owner`: this copy reads it and may not write it.
        {"read-only store", [&] { rt.SetSettingsStore(engine::SettingsStore::OpenFile(file, nullptr)); },
         "COINS"},
        // The coins would go to the file first; the flag is refused after them.
        {"refused flag",
         [&] {
             // Released before the file is opened again, so that the new store can write and the
             // only refusal left is the one simulated below.
             owner.reset();
             rt.SetSettingsStore(engine::SettingsStore::OpenFile(file, nullptr));
             // COINS comes before this key in the change, so the payment has been accepted by the
             // time the flag fails and has to be taken back.
             rt.Settings().SimulateWriteFailureOf("WEAPON_PURCHASEDAk47");
         },
         "WEAPON_PURCHASEDAk47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        rt.Step();
        const Entries before = Stored();
        // Shows that the file was really read, and in the second case also that the first one took
        // no coins.
        ASSERT_EQ(GameModel::GetCoins(), 500);
        engine::LogCapture log;
        gun->OnPress();
        // A single line for the whole change: it names the key that was refused and then all the
        // keys that were to be written together.
        EXPECT_EQ(
            log.Count("Could not store the setting " + std::string(c.refusedKey) +
                      "; nothing of the change of COINS, WEAPON_PURCHASEDAk47, ACTIVE_MAINWEAPON was stored"),
            1u)
            << (log.Lines().empty() ? "no line" : log.Lines()[0]);
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(State(gun), "buy");
        EXPECT_FALSE(modal->IsUIActive()) << "not a refusal for lack of coins";
        // Only for the read-only store. In the other case just the rifle's flag is refused, so
        // buying the armour would succeed and change the coins.
        if (std::string(c.name) == "read-only store") {
            armor->OnPress();
            p.armor->OnPressRepair();
            EXPECT_TRUE(
                log.Contains("Could not store the setting COINS; nothing of the change of COINS, "
                             "ARMOR_PURCHASEDArmorC, ACTIVE_ARMOR was stored"));
            EXPECT_TRUE(
                log.Contains("Could not store the setting COINS; nothing of the change of COINS, "
                             "ARMOR_CONDITIONArmorA was stored"));
            EXPECT_EQ(Stored(), before);
            EXPECT_EQ(State(armor), "buy");
            // The refused repair leaves the text at the stored 0.5.
            EXPECT_EQ(p.armor->_conditionText.Get()->GetText(), "Armor Condition 50%");
        }
    }
    // Reopened from the file: the refused purchases left no trace there either.
    rt.SetSettingsStore(engine::SettingsStore::InMemory());
    // By now the runtime has been given an in-memory store in place of the one on the file, so
    // this reads what was written to disk and not the runtime's own view.
    auto reread = engine::SettingsStore::OpenFile(file, nullptr);
    rt.Step();
    // The fallback of -1 tells a missing entry from a wrong amount.
    EXPECT_EQ(reread->GetInt("COINS", -1), 500);
    EXPECT_FALSE(reread->HasKey("WEAPON_PURCHASEDAk47"));
    EXPECT_FALSE(reread->HasKey("ACTIVE_MAINWEAPON"));
}

}  // namespace
