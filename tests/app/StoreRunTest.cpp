// The store end to end on the real content, as a player goes through it: a scripted visit of the flat menu
// buys and equips a main weapon and an armour and goes on to the arena, which starts with them; the command
// prints what was bought; the automatic player shops (buys, repairs) before it plays the highest unlocked
// level, or the arena from a menu without a level list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "AppTestState.h"
#include "AutoPlayer.h"
#include "CommandLine.h"
#include "Game.h"
#include "RunSummary.h"
#include "Script.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "game/GameTestTypes.h"
#include "ui/Store.h"

namespace fs = std::filesystem;
using game::GameModel;

namespace {

using app_test::ResetGameState;

// The visit: into the store, the Ak47 from the weapons page and ArmorC from the armour page, checked as the
// player reads them, back, and into the arena. The repair panel of a slot comes with the next choice of its
// tab, not with the purchase.
const char* const kVisit = R"({"actions": [
    {"frame": 3, "click": "Canvas/PanelMain/ButtonStore"},
    {"frame": 5, "expect": "Canvas/Store/Frame/Gold", "text": "1000"},
    {"frame": 5, "click": "Canvas/Store/Tabs/TabMainWeapons"},
    {"frame": 7, "expect": "Canvas/Store/Pages/MainWeapons/Ak47/Price", "text": "250"},
    {"frame": 7, "click": "Canvas/Store/Pages/MainWeapons/Ak47/Buy"},
    {"frame": 9, "expect": "Canvas/Store/Pages/MainWeapons/Ak47/Active", "active": true},
    {"frame": 9, "expect": "Canvas/Store/Frame/Gold", "text": "750"},
    {"frame": 9, "expect": "Canvas/Store/GunRepair", "active": false},
    {"frame": 9, "click": "Canvas/Store/Tabs/TabMainWeapons"},
    {"frame": 10, "expect": "Canvas/Store/GunRepair", "active": true},
    {"frame": 10, "expect": "Canvas/Store/GunRepair/Condition", "text": "Gun Condition 100%"},
    {"frame": 10, "click": "Canvas/Store/Tabs/TabArmors"},
    {"frame": 11, "click": "Canvas/Store/Pages/Armors/ArmorC/Buy"},
    {"frame": 13, "expect": "Canvas/Store/Pages/Armors/ArmorC/Active", "active": true},
    {"frame": 13, "expect": "Canvas/Store/Frame/Gold", "text": "570"},
    {"frame": 13, "click": "Canvas/Store/ButtonBack"},
    {"frame": 15, "click": "Canvas/PanelMain/ButtonSurvival"},
    {"frame": 40, "expect": "GameUIView/Game/ArmorBarContainer", "active": true}
]})";

class StoreRunTest : public ::testing::Test {
  protected:
    StoreRunTest() : dir(fs::temp_directory_path() / ("tarnvale-store-run-" + std::to_string(::getpid()))) {
        ResetGameState();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~StoreRunTest() override {
        engine::Random::ClearScript();
        ResetGameState();
        fs::remove_all(dir);
    }

    // A data folder whose store holds `values` (integers, floats or texts by key).
    fs::path DataWith(const std::string& name, const engine::SettingsChange& values) {
        const fs::path data = dir / name;
        auto store = engine::SettingsStore::OpenFile(data / "settings.db", nullptr);
        EXPECT_TRUE(store->Commit(values));
        return data;
    }

    fs::path dir;
};

}  // namespace

TEST_F(StoreRunTest, AScriptedVisitBuysAndEquipsThenTheArenaStartsWithThem) {
    engine::ContentDatabase db{TARNVALE_CONTENT, game_test::GameTypes()};
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(db.LoadAssets(errors));
    engine::Runtime rt{game_test::GameTypes(), &db};
    engine::InstallEngineServices(rt);
    GameModel::SetCoins(1000);
    tarnvale::Script script;
    std::string error;
    ASSERT_TRUE(tarnvale::Script::Parse(kVisit, "visit", script, error)) << error;
    ASSERT_TRUE(rt.LoadSceneNow("Menu"));
    while (rt.FrameCount() < 41) {
        script.ApplyDue(rt);
        rt.Step();
    }
    EXPECT_EQ(script.FailedChecks(), 0);
    EXPECT_EQ(rt.CurrentSceneName(), "Survival");
    EXPECT_EQ(GameModel::GetCoins(), 570);
    EXPECT_TRUE(GameModel::IsWeaponPurchased(game::WeaponType::Ak47));
    EXPECT_TRUE(GameModel::IsArmorPurchased(game::ArmorType::ArmorC));
    EXPECT_EQ(GameModel::GetActiveMainWeapon(), game::WeaponType::Ak47);
    EXPECT_EQ(GameModel::GetActiveArmor(), game::ArmorType::ArmorC);
    EXPECT_EQ(GameModel::GetActivePistol(), game::WeaponType::Pistol1) << "the other slot untouched";

    // The arena hands out its own start weapon whatever main weapon is equipped; the armour is ArmorC's.
    EXPECT_EQ(GameModel::currentWeapon, game::WeaponType::M16);
    EXPECT_FLOAT_EQ(GameModel::armor, 0.45f);
    const float armourTakes[] = {0.9f};  // the coin falls for the armour
    engine::Random::Script(armourTakes, 1);
    GameModel::DamagePlayer(0.1f);
    EXPECT_FLOAT_EQ(GameModel::armor, 0.35f);
    EXPECT_FLOAT_EQ(GameModel::health, 1.0f);
    EXPECT_TRUE(GameModel::armorWasHit);
}

TEST_F(StoreRunTest, TheCommandPrintsThePurchasesAndTheSummaryCountsThem) {
    const fs::path scriptFile = dir / "visit.json";
    std::ofstream(scriptFile) << kVisit;
    tarnvale::Options o;
    o.headless = true;
    o.scene = "Menu";
    o.frames = 72;
    o.contentDir = TARNVALE_CONTENT;
    o.dataDir = DataWith("data", engine::SettingsChange{}.SetInt("COINS", 1000)).string();
    o.script = scriptFile.string();
    o.dumpSettings = true;
    o.summaryJson = (dir / "summary.json").string();
    testing::internal::CaptureStdout();
    EXPECT_EQ(tarnvale::RunGame(o), tarnvale::kExitOk);
    const std::string printed = "\n" + testing::internal::GetCapturedStdout();
    for (const char* line :
         {"\nARMOR_PURCHASEDArmorC\tint\t1\n", "\nACTIVE_ARMOR\tstring\tArmorC\n",
          "\nWEAPON_PURCHASEDAk47\tint\t1\n", "\nACTIVE_MAINWEAPON\tstring\tAk47\n",
          "\nequipped: pistol Pistol1, main weapon Ak47, armour ArmorC, helmet None\n",
          "\nowned: Pistol1, Ak47, ArmorC\n", "\ncondition: Ak47 1 (ammunition 1), ArmorC 1\n",
          "\n  store: coins spent 430, items bought 2\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << "in\n" << printed;

    std::ifstream in(o.summaryJson);
    const nlohmann::json summary = nlohmann::json::parse(in);
    EXPECT_EQ(summary["scenesVisited"], nlohmann::json::array({"Menu", "Survival"}));
    EXPECT_EQ(summary["coinsSpent"], 430);
    EXPECT_EQ(summary["itemsBought"], 2) << "the pistol the arena hands out on a first run is not bought";
}

// In the flat menu it goes on to the highest unlocked level once done; a menu without a level list (the
// test menu) starts the arena instead.
TEST_F(StoreRunTest, TheAutomaticPlayerShopsWhatItCanAffordAndRepairsThenPlays) {
    struct Case {
        const char* name;
        const char* scene;
        engine::SettingsChange stored;
        const char* next;  // the scene it leaves for
        int level;         // the level chosen, 0 for the arena
        bool opensStore;
        std::function<void()> check;
    };
    auto boughtBoth = [] {
        EXPECT_EQ(GameModel::GetActiveMainWeapon(), game::WeaponType::MachineGun);  // 500
        EXPECT_EQ(GameModel::GetActiveArmor(), game::ArmorType::ArmorC);            // 180
        EXPECT_EQ(GameModel::GetCoins(), 20);
    };
    std::vector<Case> cases;
    cases.push_back({"buys the dearest it can afford, one slot after the other, then the highest level",
                     "Menu", engine::SettingsChange{}.SetInt("COINS", 700).SetInt("LEVEL_UNLOCKED", 3),
                     "GameLevels", 3, true, boughtBoth});
    cases.push_back({"repairs a worn weapon it keeps", "Menu",
                     engine::SettingsChange{}
                         .SetInt("COINS", 300)
                         .SetInt("WEAPON_PURCHASEDAk47", 1)
                         .SetString("ACTIVE_MAINWEAPON", "Ak47")
                         .SetFloat("GUN_CONDITIONAk47", 0.3f)
                         .SetFloat("WEAPON_AMMOAk47", 0.2f),
                     "GameLevels", 1, true, [] {
                         EXPECT_EQ(GameModel::GetActiveMainWeapon(), game::WeaponType::Ak47);
                         EXPECT_EQ(GameModel::GetActiveArmor(), game::ArmorType::ArmorC);  // 180, then 70
                         EXPECT_EQ(GameModel::GetGunCondition(game::WeaponType::Ak47), 1.0f);
                         EXPECT_EQ(GameModel::GetWeaponAmmo(game::WeaponType::Ak47), 0.2f)
                             << "80 coins short";
                         EXPECT_EQ(GameModel::GetCoins(), 50);
                     }});
    cases.push_back({"too few coins for anything: straight to the levels", "Menu",
                     engine::SettingsChange{}.SetInt("COINS", 29).SetInt("LEVEL_UNLOCKED", 2), "GameLevels",
                     2, false, [] {
                         EXPECT_EQ(GameModel::GetActiveMainWeapon(), game::WeaponType::None);
                         EXPECT_EQ(GameModel::GetCoins(), 29);
                     }});
    cases.push_back({"a menu without a level list: shops, then the arena", "TestStore",
                     engine::SettingsChange{}.SetInt("COINS", 700), "Survival", 0, true, boughtBoth});
    engine::ContentDatabase db{TARNVALE_CONTENT, game_test::GameTypes()};
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(db.LoadAssets(errors));
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameState();
        engine::Runtime rt{game_test::GameTypes(), &db};
        engine::InstallEngineServices(rt);
        ASSERT_TRUE(rt.Settings().Commit(c.stored));
        ASSERT_TRUE(rt.LoadSceneNow(c.scene));
        tarnvale::AutoPlayer player(7);
        bool storeOpened = false;
        while (rt.CurrentSceneName() == c.scene && rt.UnscaledTime() < 20) {
            player.Drive(rt);
            rt.Step();
            if (engine::GameObject* store = rt.FindByPath("Canvas/Store"))
                storeOpened = storeOpened || store->ActiveInHierarchy();
        }
        EXPECT_EQ(rt.CurrentSceneName(), c.next);
        if (c.level > 0) {
            EXPECT_EQ(GameModel::LevelIndex, c.level);
        }
        EXPECT_EQ(storeOpened, c.opensStore);
        c.check();
    }
}

TEST_F(StoreRunTest, TheSummaryCountsCoinsSpentAndItemsBoughtInTheStoreButNotItemsHandedOut) {
    engine::Runtime rt{game_test::GameTypes()};
    tarnvale::RunSummary s;
    {
        tarnvale::SummaryRecorder recorder;
        GameModel::SetCoins(100);
        recorder.Begin(rt);
        GameModel::SetCoins(130);  // a coin pickup in the arena
        recorder.AfterFrame(rt);
        GameModel::SetWeaponPurchased(game::WeaponType::Pistol1);  // handed out by the arena's first run
        recorder.AfterFrame(rt);
        {
            game::PrefsChange purchase;  // a store press: coins, flag, then the event
            GameModel::SetCoins(130 - 45);
            GameModel::SetWeaponPurchased(game::WeaponType::Uzi);
            purchase.Commit();
            GameModel::RaiseSettingsChanged();
        }
        GameModel::RaiseSettingsChanged();  // a settings button: nothing bought
        GameModel::SetCoins(85 - 30);       // a repair, just before the end
        s = recorder.Finish(rt, 3);
    }
    EXPECT_EQ(s.coins, 55);
    EXPECT_EQ(s.coinsSpent, 75);
    EXPECT_EQ(s.coinsGained, 30);
    EXPECT_EQ(s.itemsBought, 1);
    const nlohmann::json j = nlohmann::json::parse(s.JsonText());
    EXPECT_EQ(j["coinsSpent"], 75);
    EXPECT_EQ(j["itemsBought"], 1);
    EXPECT_NE(s.Text().find("  store: coins spent 75, items bought 1\n"), std::string::npos) << s.Text();
}
