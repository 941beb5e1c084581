// The end-of-match screens as the player meets them: the game-over panel of the shipped arena display,
// the mission booking with its wear of the stored equipment and its move to the side selection, and the
// shipped "TeamVictory" scene on top of an arena, through to the next match opening at 0 to 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "GameTypes.h"
#include "behaviours/EnvironmentVariants.h"
#include "combat/ObstacleGeneration.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "flow/GameController.h"
#include "ui/GameUIView.h"
#include "ui/ResultScreens.h"

using namespace game;
using engine::GameObject;

namespace {

const engine::Registry& Types() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        RegisterGameTypes(r);
        return r;
    }();
    return reg;
}

// Scenes the screens lead to, reduced to a marker object each; the arena below the victory scene has no
// camera, as the real one has lost it with the destroyed player.
const std::pair<const char*, const char*> kStandInScenes[] = {
    {"Arena", R"({ "objects": [ { "name": "ArenaLeftover" } ] })"},
    {"Survival", R"({ "objects": [ { "name": "SurvivalMarker" } ] })"},
    {"SelectTeam", R"({ "objects": [ { "name": "SelectTeamMarker" } ] })"},
};

std::vector<std::pair<std::string, std::string>> StoredEntries(engine::Runtime& rt) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : rt.Settings().All()) out.emplace_back(e.key, e.value);
    return out;
}

class ResultScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameModel::ResetProcessState();
        engine::Random::ClearScript();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        for (const auto& [name, text] : kStandInScenes) ASSERT_TRUE(db.AddSceneText(name, text, errors));
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        engine::InstallEngineServices(rt);
    }
    void TearDown() override { engine::Random::ClearScript(); }

    // Runs whole frames until at least `seconds` of game time have passed.
    void RunFor(float seconds) {
        double end = rt.ScaledTime() + seconds;
        while (rt.ScaledTime() < end) rt.Step();
    }

    // The arena controller's game over, as the player's death raises it; the controller is left
    // uncreated (nothing of its arena is needed) and removed before its reload comes due.
    void EndMatchByDeath() {
        GameObject* o = rt.CreateObject("GameController");
        o->SetActive(false);
        o->AddComponent<GameController>()->SetGameOver();
        rt.Destroy(o);
    }

    // The arena display from its template, with its game-over panel shown.
    GameOverUI* ShowGameOverPanel() {
        if (!display) {
            GameObject* root = rt.Instantiate(rt.LoadTemplate("UI/GameUIView"));
            display = root->GetComponent<GameUIView>();
            rt.Step();
        }
        display->SetGameOverUI();
        return display->_uiGameOver->GetComponent<GameOverUI>();
    }

    // The victory scene added on top of the arena, after its creation frame.
    TeamVictoryUI* OpenVictory() {
        EXPECT_TRUE(rt.LoadSceneNow("Arena"));
        EXPECT_TRUE(rt.LoadSceneNow("TeamVictory", engine::LoadMode::Add));
        rt.Step();
        auto* ui = rt.FindComponent<TeamVictoryUI>();
        EXPECT_NE(ui, nullptr);
        return ui;
    }

    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    engine::Runtime rt{Types(), &db};
    GameUIView* display = nullptr;
};

bool Shown(const engine::ObjectRef& o) {
    return o.Get() && o->ActiveSelf();
}

}  // namespace

// ---- game over ----

TEST_F(ResultScreensTest, GameOverPanelShowsTheTimeTheBestAndTheRecordMarkerOnlyForAStrictlyBetterTime) {
    struct Case {
        float storedBest;
        float survived;
        const char* seconds;
        const char* topScore;
        bool newRecord;
    };
    const Case cases[] = {
        {30.0f, 42.5f, "42.5 Seconds", "Your Top Score: 42.5 seconds", true},
        // An equal time is no new best.
        {30.0f, 30.0f, "30.0 Seconds", "Your Top Score: 30.0 seconds", false},
        // The smallest step past the best is a new best, though both read the same.
        {30.0f, std::nextafter(30.0f, 31.0f), "30.0 Seconds", "Your Top Score: 30.0 seconds", true},
        {40.0f, 12.25f, "12.3 Seconds", "Your Top Score: 40.0 seconds", false},
        // Held as 0.3499999..., but seven significant digits first make it 0.35, then 0.4.
        {0.0f, 0.35f, "0.4 Seconds", "Your Top Score: 0.4 seconds", true},
        {0.0f, 0.0f, "0.0 Seconds", "Your Top Score: 0.0 seconds", false},
        {99.95f, 7.0f, "7.0 Seconds", "Your Top Score: 100.0 seconds", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        GameModel::ResetSession();
        GameModel::SetHighScore(c.storedBest);
        GameModel::timeSurvived = c.survived;

        EndMatchByDeath();
        EXPECT_EQ(GameModel::GetHighScore(), c.newRecord ? c.survived : c.storedBest);

        GameOverUI* ui = ShowGameOverPanel();
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->_secondsAmountText && ui->_highScoreText && ui->_playLevelsText &&
                    ui->_newRecordText);
        EXPECT_EQ(ui->_secondsAmountText->GetText(), c.seconds);
        EXPECT_EQ(ui->_highScoreText->GetText(), c.topScore);
        EXPECT_EQ(ui->_playLevelsText->GetText(), "15 Levels");
        EXPECT_EQ(Shown(ui->_newRecordText), c.newRecord);
        display->SetGameUI();
    }
}

TEST_F(ResultScreensTest, GameOverTextsAreRebuiltEachTimeThePanelIsShown) {
    GameModel::ResetSession();
    GameModel::timeSurvived = 61.0f;
    EndMatchByDeath();
    GameOverUI* ui = ShowGameOverPanel();
    EXPECT_EQ(ui->_secondsAmountText->GetText(), "61.0 Seconds");
    EXPECT_TRUE(Shown(ui->_newRecordText));

    // The next match ends shorter: the panel shown again forgets the old record.
    display->SetGameUI();
    GameModel::ResetSession();
    GameModel::timeSurvived = 8.04f;
    EndMatchByDeath();
    ShowGameOverPanel();
    EXPECT_EQ(ui->_secondsAmountText->GetText(), "8.0 Seconds");
    EXPECT_EQ(ui->_highScoreText->GetText(), "Your Top Score: 61.0 seconds");
    EXPECT_FALSE(Shown(ui->_newRecordText));
}

TEST_F(ResultScreensTest, GameOverWithoutLabelsIsQuiet) {
    engine::LogCapture log;
    GameObject* o = rt.CreateObject("BarePanel");
    o->AddComponent<GameOverUI>();
    rt.Step();
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

// ---- mission complete ----

TEST_F(ResultScreensTest, MissionBookingAdvancesTheMissionAndWearsTheEquippedGear) {
    constexpr float kUnset = -100;  // the key was never written: it reads its default
    struct Case {
        const char* name;
        int mission;
        bool armorWasHit;
        ArmorType armor;
        WeaponType mainWeapon;
        WeaponType held;
        float ammoBefore;
        std::vector<float> draws;  // the random values the booking takes, in order
        float armorAfter;          // of the equipped armour (default 1)
        float gunAfter;            // of the equipped main weapon (default 1)
        float ammoAfter;           // of the equipped main weapon
    };
    const Case cases[] = {
        {"armour untouched without a hit, gun worn anyway",
         1,
         false,
         ArmorType::ArmorC,
         WeaponType::Ak47,
         WeaponType::Ak47,
         1.0f,
         {0.5f},
         1.0f,
         0.95f,
         1.0f},
        {"armour worn after a hit",
         4,
         true,
         ArmorType::ArmorC,
         WeaponType::Ak47,
         WeaponType::Ak47,
         1.0f,
         {0.5f, 0.25f},
         0.95f,
         0.975f,
         1.0f},
        {"the largest wear",
         9,
         true,
         ArmorType::ArmorF,
         WeaponType::M16,
         WeaponType::M16,
         1.0f,
         {1.0f, 1.0f},
         0.9f,
         0.9f,
         1.0f},
        {"no wear on a zero draw",
         2,
         true,
         ArmorType::ArmorA,
         WeaponType::M16,
         WeaponType::M16,
         1.0f,
         {0.0f, 0.0f},
         1.0f,
         1.0f,
         1.0f},
        {"the main weapon not in hand loses ammunition",
         1,
         false,
         ArmorType::None,
         WeaponType::Ak47,
         WeaponType::Pistol1,
         0.5f,
         {0.5f, 1.0f},
         1.0f,
         0.95f,
         0.4f},
        {"an ammunition fill stops at empty",
         1,
         false,
         ArmorType::None,
         WeaponType::Sniper,
         WeaponType::Pistol2,
         0.05f,
         {0.0f, 1.0f},
         1.0f,
         1.0f,
         0.0f},
        {"nothing equipped wears the None keys",
         3,
         true,
         ArmorType::None,
         WeaponType::None,
         WeaponType::None,
         kUnset,
         {0.5f, 0.5f},
         0.95f,
         0.95f,
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime fresh{Types(), &db};  // a fresh store per case
        GameModel::ResetSession();
        GameModel::SetMission(c.mission);
        GameModel::SetActiveArmor(c.armor);
        if (c.mainWeapon != WeaponType::None) GameModel::SetActiveMainWeapon(c.mainWeapon);
        if (c.ammoBefore != kUnset) GameModel::SetWeaponAmmo(c.mainWeapon, c.ammoBefore);
        GameModel::armorWasHit = c.armorWasHit;
        GameModel::currentWeapon = c.held;
        // One extra value after the booking's own shows how many it took.
        std::vector<float> script = c.draws;
        script.push_back(0.123f);
        engine::Random::Script(script.data(), static_cast<int>(script.size()));

        MissionCompleteUI::BookMission();

        EXPECT_EQ(engine::Random::Value(), 0.123f) << "the booking took the wrong number of draws";
        EXPECT_EQ(GameModel::GetMission(), c.mission + 1);
        EXPECT_FLOAT_EQ(GameModel::GetArmorCondition(c.armor), c.armorAfter);
        EXPECT_FLOAT_EQ(GameModel::GetGunCondition(c.mainWeapon), c.gunAfter);
        EXPECT_FLOAT_EQ(GameModel::GetWeaponAmmo(c.mainWeapon), c.ammoAfter);
        // Only the equipped items are touched.
        EXPECT_FALSE(fresh.Settings().HasKey("GUN_CONDITIONPistol1"));
        if (!c.armorWasHit) EXPECT_FALSE(fresh.Settings().HasKey("ARMOR_CONDITION" + MemberName(c.armor)));
        engine::Random::ClearScript();
    }
}

TEST_F(ResultScreensTest, AWornOutGunGoesBelowZero) {
    GameModel::SetActiveMainWeapon(WeaponType::Ak47);
    GameModel::SetGunCondition(WeaponType::Ak47, 0.02f);
    GameModel::currentWeapon = WeaponType::Ak47;
    const float draw[] = {1.0f};
    engine::Random::Script(draw, 1);
    MissionCompleteUI::BookMission();
    EXPECT_FLOAT_EQ(GameModel::GetGunCondition(WeaponType::Ak47), -0.08f);
}

TEST_F(ResultScreensTest, MissionScreenBooksOncePerScreenAndOpensTheSideSelectionATenthOfASecondLater) {
    ASSERT_TRUE(rt.LoadSceneNow("Arena"));
    GameObject* screen = rt.CreateObject("MissionComplete");
    screen->AddComponent<MissionCompleteUI>();
    rt.Step();
    EXPECT_EQ(GameModel::GetMission(), 2);

    // Shown again, the same screen books nothing more.
    screen->SetActive(false);
    screen->SetActive(true);
    rt.Step();
    EXPECT_EQ(GameModel::GetMission(), 2);
    // A second completion in a row, from its own screen.
    rt.CreateObject("MissionComplete2")->AddComponent<MissionCompleteUI>();
    rt.Step();
    EXPECT_EQ(GameModel::GetMission(), 3);

    // The first screen was created two frames ago: just under a tenth of a second still shows the arena.
    rt.Run(4);
    EXPECT_EQ(rt.CurrentSceneName(), "Arena");
    RunFor(0.05f);
    EXPECT_EQ(rt.CurrentSceneName(), "SelectTeam");
    EXPECT_EQ(rt.Find("ArenaLeftover"), nullptr);
    EXPECT_NE(rt.Find("SelectTeamMarker"), nullptr);
    EXPECT_EQ(GameModel::GetMission(), 3);
}

// ---- team victory ----

TEST_F(ResultScreensTest, VictorySceneNamesTheWinnerByTheTwoScores) {
    struct Case {
        int red;
        int blue;
        bool redWins, blueWins, draw;
    };
    const Case cases[] = {
        {12, 12, false, false, true}, {13, 12, true, false, false}, {12, 13, false, true, false},
        {0, 0, false, false, true},   {3, 16, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.red) + " to " + std::to_string(c.blue));
        GameModel::redScore = c.red;
        GameModel::blueScore = c.blue;
        TeamVictoryUI* ui = OpenVictory();
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(Shown(ui->_textRedWins), c.redWins);
        EXPECT_EQ(Shown(ui->_textBlueWins), c.blueWins);
        EXPECT_EQ(Shown(ui->_textDraw), c.draw);
        // Showing the winner leaves the scores as they were.
        EXPECT_EQ(GameModel::redScore, c.red);
        EXPECT_EQ(GameModel::blueScore, c.blue);
    }
}

TEST_F(ResultScreensTest, VictoryHidesTheOtherLinesWhateverTheSceneLeftShowing) {
    GameObject* screen = rt.CreateObject("Victory");
    auto* ui = screen->AddComponent<TeamVictoryUI>();
    ui->_textBlueWins = rt.CreateObject("Blue", screen);
    ui->_textRedWins = rt.CreateObject("Red", screen);
    ui->_textDraw = rt.CreateObject("Draw", screen);
    GameModel::redScore = 13;
    GameModel::blueScore = 12;
    rt.Step();
    EXPECT_TRUE(Shown(ui->_textRedWins));
    EXPECT_FALSE(Shown(ui->_textBlueWins));
    EXPECT_FALSE(Shown(ui->_textDraw));
}

TEST_F(ResultScreensTest,
       VictorySceneSeesThroughItsOwnCameraAndReplacesEverythingWithTheArenaSevenSecondsOn) {
    engine::LogCapture log;
    TeamVictoryUI* ui = OpenVictory();
    ASSERT_NE(ui, nullptr);
    // Added on top: the arena's leftovers stay, and the scene name is still the arena's.
    EXPECT_NE(rt.Find("ArenaLeftover"), nullptr);
    EXPECT_EQ(rt.CurrentSceneName(), "Arena");
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetGameObject().SceneId(), ui->GetGameObject().SceneId());

    RunFor(6.9f);
    EXPECT_EQ(rt.CurrentSceneName(), "Arena");
    RunFor(0.15f);
    EXPECT_EQ(rt.CurrentSceneName(), "Survival");
    EXPECT_NE(rt.Find("SurvivalMarker"), nullptr);
    EXPECT_EQ(rt.Find("ArenaLeftover"), nullptr);
    EXPECT_EQ(rt.FindComponent<TeamVictoryUI>(), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

TEST_F(ResultScreensTest, AfterAVictoryTheNextMatchOpensAtZeroToZeroWithANewClockAndNothingStored) {
    // The first match of the process opens at random scores; this one has run on.
    GameModel::ResetSession();
    ASSERT_TRUE(GameModel::teamMatchStarted);
    GameModel::redScore = 21;
    GameModel::blueScore = 17;
    GameModel::kills = 5;
    GameModel::stickmenKills = 9;
    GameModel::teamMatchTimeLeft = -0.01f;
    GameModel::teamAlive = std::array<int, 3>{0, 4, 2};
    GameModel::SetHighScore(12.0f);
    GameModel::SetMission(6);
    const auto storedBefore = StoredEntries(rt);

    OpenVictory();
    EXPECT_FALSE(GameModel::teamMatchStarted);
    EXPECT_TRUE(GameModel::teamMatchReset);
    RunFor(7.1f);
    ASSERT_EQ(rt.CurrentSceneName(), "Survival");
    EXPECT_EQ(StoredEntries(rt), storedBefore);

    // The arena's start.
    GameModel::ResetSession();
    EXPECT_TRUE(GameModel::teamMatchStarted);
    EXPECT_FALSE(GameModel::teamMatchReset);
    EXPECT_EQ(GameModel::redScore, 0);
    EXPECT_EQ(GameModel::blueScore, 0);
    EXPECT_EQ(GameModel::kills, 0);
    EXPECT_EQ(GameModel::stickmenKills, 0);
    EXPECT_GE(GameModel::teamMatchTimeLeft, 30.0f);
    EXPECT_LE(GameModel::teamMatchTimeLeft, 59.0f);
    ASSERT_TRUE(GameModel::teamAlive.has_value());
    EXPECT_EQ(*GameModel::teamAlive, (std::array<int, 3>{0, 0, 0}));

    // A death and restart within that new match keeps its standing: the reset was used up.
    GameModel::redScore = 2;
    GameModel::ResetSession();
    EXPECT_EQ(GameModel::redScore, 2);
}

TEST_F(ResultScreensTest, VictoryRefreshesTheBackgroundChooserCreatedLastAndIsQuietWithoutOne) {
    {
        engine::LogCapture log;
        OpenVictory();
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    }
    ASSERT_TRUE(rt.LoadSceneNow("Arena"));
    // The obstacle set of the variant in use stands already, so the choosers keep it.
    rt.CreateObject(TerrainVisuals::kObstacleSetName)->AddComponent<ObstacleGeneratorRoot>();
    // The arena below has no camera: each chooser's sky goes only to the victory scene's.
    auto chooser = [&](const char* name, engine::Color sky) {
        auto* visuals = rt.CreateObject(name)->AddComponent<TerrainVisuals>();
        engine::MaterialRef ground = db.FindAsset(engine::AssetKind::Material, "ArenaGround");
        visuals->_groundMaterials = {ground, ground};
        visuals->_backgroundColors = visuals->_ambientLightColors =
            visuals->_directionaLightColors = {sky, sky};
        return visuals;
    };
    const engine::Color oldSky{1, 0, 0, 1}, newSky{0, 1, 0, 1}, ownSky{0, 0, 1, 1};
    chooser("OldChooser", oldSky);
    TerrainVisuals* newest = chooser("NewChooser", newSky);
    rt.Step();
    ASSERT_TRUE(rt.LoadSceneNow("TeamVictory", engine::LoadMode::Add));
    rt.Step();
    ASSERT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(engine::Camera::Main()->BackgroundColor(), newSky);

    // The chooser created last is gone: the single instance is empty, and nothing falls back to the older.
    rt.Destroy(&newest->GetGameObject());
    rt.Step();
    engine::Camera::Main()->SetBackgroundColor(ownSky);
    ASSERT_TRUE(rt.LoadSceneNow("TeamVictory", engine::LoadMode::Add));
    rt.Step();
    EXPECT_EQ(engine::Camera::Main()->BackgroundColor(), ownSky);
}
