// The automatic player and the end-of-run summary: on the shooting range it turns to the nearest hostile
// target and shoots it down under every comfort setting, leaves its own side alone, bites on the zombie side,
// and repeats a run exactly for a seed; the summary counts deaths, kills by kind, the survival runs and the
// victory screens' winners; the command line takes the side and refuses a bad one naming the option.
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
#include "combat/DuzoriraController.h"
#include "combat/DuzoriraControllerZombie.h"
#include "combat/TestTargetEnemy.h"
#include "combat/WeaponData.h"
#include "core/AnalyticsTracker.h"
#include "core/GameModel.h"
#include "core/UnitsRegistry.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "game/GameTestTypes.h"

using engine::GameObject;
using engine::Vector3;
using tarnvale::AutoPlayer;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

using app_test::ResetGameState;

engine::RuntimeOptions At72() {
    engine::RuntimeOptions o;
    o.frameTime = 1.0f / 72;
    return o;
}

float TargetHealth(engine::Runtime& rt, const std::string& name) {
    GameObject* o = rt.Find(name);
    auto* t = o ? o->GetComponent<game::TestTargetEnemy>() : nullptr;
    return t ? t->Health() : -1;
}

class AutoPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetGameState(); }
    void TearDown() override { ResetGameState(); }
};

// ---- the soldier on the shooting range ----

struct RangeRun {
    std::vector<std::string> fallen;  // in the order they fell
    float seconds = 0;                // when the last one fell
    float aheadHealthWhenRightFell = -1;
    bool fired = false;
};

// Loads the range with the comfort setting stored, gives the M16 (the range has no arena to give it), and
// lets the auto player play until every target is down or `limit` seconds have passed.
RangeRun PlayRange(int comfort, int team, float limit) {
    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    std::vector<engine::ContentError> errors;
    EXPECT_TRUE(db.LoadAssets(errors));
    engine::Runtime rt{Types(), &db, At72()};
    engine::InstallEngineServices(rt);
    game::GameModel::SetComfortSetting(comfort);
    game::GameModel::team = team;
    EXPECT_TRUE(rt.LoadSceneNow("TestRange"));
    rt.Step();
    EXPECT_TRUE(game::GameModel::player);
    if (game::DuzoriraController* player = game::GameModel::player.Get()) player->TryAddStartWeapon();

    AutoPlayer autoPlayer(7);
    RangeRun run;
    const char* const names[] = {"TargetRight", "TargetAhead", "TargetLeft"};
    while (rt.UnscaledTime() < limit && run.fallen.size() < 3) {
        autoPlayer.Drive(rt);
        run.fired = run.fired || autoPlayer.TriggerHeld();
        float ahead = TargetHealth(rt, "TargetAhead");
        rt.Step();
        for (const char* name : names) {
            bool known = std::find(run.fallen.begin(), run.fallen.end(), name) != run.fallen.end();
            if (!known && !rt.Find(name)) {
                run.fallen.push_back(name);
                if (std::string(name) == "TargetRight") run.aheadHealthWhenRightFell = ahead;
                run.seconds = static_cast<float>(rt.UnscaledTime());
            }
        }
    }
    return run;
}

TEST_F(AutoPlayerTest, TheSoldierTurnsToTheNearestTargetFirstAndShootsEveryOneDownUnderEachComfortSetting) {
    // The weak target to the front right is the nearest (17.98 units against 18 straight ahead): the player
    // must turn away from the one it faces to shoot it first, then come back to the others, nearest first.
    for (int comfort : {0, 1, 2}) {
        SCOPED_TRACE("comfort setting " + std::to_string(comfort));
        RangeRun run = PlayRange(comfort, 1, 40);
        ASSERT_EQ(run.fallen, (std::vector<std::string>{"TargetRight", "TargetAhead", "TargetLeft"}));
        EXPECT_FLOAT_EQ(run.aheadHealthWhenRightFell, 1) << "no shot went into the target it faced at first";
        EXPECT_LT(run.seconds, 30);
        ResetGameState();
    }
}

TEST_F(AutoPlayerTest, TheSoldierLeavesTargetsOfItsOwnSideAlone) {
    // The range's targets belong to the red army.
    RangeRun run = PlayRange(0, 2, 8);
    EXPECT_TRUE(run.fallen.empty());
    EXPECT_FALSE(run.fired);
}

TEST_F(AutoPlayerTest, TheSoldierTurnsNotAtAllWhenTheComfortSettingTurnsNothing) {
    // Setting 3 turns neither by stick nor by roll: the player only shoots what stands in its line.
    RangeRun run = PlayRange(3, 1, 10);
    EXPECT_TRUE(run.fallen.empty());
    EXPECT_FALSE(run.fired);
}

TEST_F(AutoPlayerTest, TheSoldierThrowsAGrenadeNowAndThenWhileATargetStandsInFrontWithinReach) {
    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(db.LoadAssets(errors));
    engine::Runtime rt{Types(), &db, At72()};
    engine::InstallEngineServices(rt);
    ASSERT_TRUE(rt.LoadSceneNow("TestRange"));
    // Targets that outlast the run, so the fight goes on.
    for (auto* target : rt.FindComponents<game::TestTargetEnemy>()) target->_startHealth = 1e6f;
    rt.Step();
    ASSERT_TRUE(game::GameModel::player);
    game::GameModel::player->TryAddStartWeapon();
    game::GameModel::grenades = 3;

    AutoPlayer autoPlayer(7);
    bool grenadeSeen = false;
    while (rt.UnscaledTime() < 30) {
        autoPlayer.Drive(rt);
        rt.Step();
        grenadeSeen = grenadeSeen || rt.Find("Grenade (Clone)");
    }
    // The waits lie between 5 and 12 s: two or three throws in 30 s, and never more than the player holds.
    EXPECT_GE(autoPlayer.GrenadesThrown(), 2);
    EXPECT_LE(autoPlayer.GrenadesThrown(), 3);
    EXPECT_EQ(game::GameModel::grenades, 3 - autoPlayer.GrenadesThrown()) << "each press threw one";
    EXPECT_TRUE(grenadeSeen);
}

// ---- the zombie side ----

TEST_F(AutoPlayerTest, TheZombieSideWalksToAnyEnemyAndBitesItDownThroughTheDisplaysButton) {
    // A soldier of either army and a zombie alike: only kills keep the zombie side's hunger away.
    for (int team : {1, 2, 0}) {
        SCOPED_TRACE("enemy team " + std::to_string(team));
        ResetGameState();
        engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        engine::Runtime rt{Types(), &db, At72()};
        engine::InstallEngineServices(rt);
        game::GameModel::team = 0;
        game::GameModel::health = 1;

        GameObject* ground = rt.CreateObject("Ground");
        ground->GetTransform().SetPosition({0, 3.5f, 0});
        ground->GetTransform().SetLocalScale({80, 1, 80});
        ground->AddComponent<engine::BoxCollider>()->_size = {1, 1, 1};
        ASSERT_NE(rt.Instantiate(rt.LoadTemplate("UI/GameUIView")), nullptr);
        ASSERT_NE(
            rt.Instantiate(rt.LoadTemplate("Game/PlayerZombie"), Vector3{0, 4, 0}, engine::Quaternion{}),
            nullptr);

        // Off to the right; it takes several bites to fall.
        GameObject* enemy = rt.CreateObject("Prey");
        enemy->SetTag("Enemy");
        enemy->GetTransform().SetPosition({6, 4, 8});
        auto* capsule = enemy->AddComponent<engine::CapsuleCollider>();
        capsule->_radius = 0.5f;
        capsule->_height = 2;
        capsule->_center = {0, 1, 0};
        auto* target = enemy->AddComponent<game::TestTargetEnemy>();
        target->Team = team;
        target->_startHealth = 10;

        AutoPlayer autoPlayer(7);
        int presses = 0;
        bool wasHeld = false, keyUsed = false;
        while (rt.UnscaledTime() < 20 && rt.Find("Prey")) {
            autoPlayer.Drive(rt);
            if (autoPlayer.TriggerHeld() && !wasHeld) ++presses;
            wasHeld = autoPlayer.TriggerHeld();
            rt.Step();
            keyUsed = keyUsed || rt.GetInput().GetKey(engine::Key::Z);
        }
        EXPECT_FALSE(keyUsed) << "the display shows its fire button: that is what it presses";
        EXPECT_EQ(rt.Find("Prey"), nullptr) << "bitten down within 20 s";
        EXPECT_EQ(autoPlayer.LastSide(), AutoPlayer::Side::Zombie);
        EXPECT_GT(presses, 1) << "one bite is not enough: the button is pressed again and again";
        EXPECT_TRUE(game::GameModel::zombiePlayer) << "the body is still there";
    }
}

// ---- determinism ----

TEST_F(AutoPlayerTest, TwoRunsWithTheSameSeedPrintAndWriteTheSameSummary) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tarnvale-autoplay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "gun.json";
    std::ofstream(script)
        << R"({"actions": [{"frame": 2, "call": "Player", "method": "TryAddStartWeapon"}]})";

    auto run = [&](const std::string& name, std::string& printed, std::string& written) {
        ResetGameState();
        tarnvale::Options o;
        o.headless = true;
        o.scene = "TestRange";
        o.autoplay = true;
        o.seconds = 20;
        o.seed = 7;
        o.contentDir = TARNVALE_CONTENT;
        o.dataDir = (dir / name).string();
        o.script = script.string();
        o.summaryJson = (dir / (name + ".json")).string();
        o.logFile = (dir / (name + ".log")).string();
        testing::internal::CaptureStdout();
        EXPECT_EQ(tarnvale::RunGame(o), tarnvale::kExitOk);
        printed = testing::internal::GetCapturedStdout();
        std::ifstream in(o.summaryJson);
        std::stringstream text;
        text << in.rdbuf();
        written = text.str();
    };
    std::string printed1, written1, printed2, written2;
    run("a", printed1, written1);
    run("b", printed2, written2);
    EXPECT_EQ(printed1, printed2);
    EXPECT_EQ(written1, written2);
    auto readLog = [&](const std::string& name) {
        std::ifstream in(dir / (name + ".log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(readLog("a"), readLog("b")) << "the same things happened, in the same order";
    EXPECT_NE(readLog("a").find("Target TargetLeft down"), std::string::npos) << "the run did play";

    nlohmann::json summary = nlohmann::json::parse(written1);
    EXPECT_EQ(summary["scenesVisited"], nlohmann::json::array({"TestRange"}));
    EXPECT_EQ(summary["frames"], 1440);
    EXPECT_EQ(summary["seconds"], 20.0);
    EXPECT_EQ(summary["teamMatch"]["result"], "none");
    EXPECT_NE(printed1.find("\nsummary\n"), std::string::npos) << printed1;
    fs::remove_all(dir);
}

// ---- the summary ----

TEST_F(AutoPlayerTest, TheSummaryCountsDeathsKillsByKindAndEverySurvivalRun) {
    engine::Runtime rt{Types()};
    tarnvale::RunSummary s;
    {
        tarnvale::SummaryRecorder recorder;
        recorder.Begin(rt);
        // The arena's clock: 5 s, then a new match (back to 0), then 3 s more.
        for (float t : {1.0f, 5.0f, 0.0f, 0.5f, 3.0f}) {
            game::GameModel::timeSurvived = t;
            recorder.AfterFrame(rt);
        }
        game::GameModel::RaisePlayerDied();
        game::GameModel::RaisePlayerDied();
        game::GameModel::RaiseDuzoriraKilled();
        game::GameModel::AddKill();
        game::GameModel::RaiseZombieKilled();
        game::GameModel::AddKill();
        game::GameModel::AddKill();  // a zombie left far behind is counted as a kill, of no kind
        game::GameModel::SetCoins(4);
        s = recorder.Finish(rt, 12);
    }
    game::GameModel::RaisePlayerDied();  // after the run: heard by nobody, and harmless

    EXPECT_DOUBLE_EQ(s.longestSurvived, 5);
    EXPECT_DOUBLE_EQ(s.totalSurvived, 8);
    EXPECT_EQ(s.deaths, 2);
    EXPECT_EQ(s.kills, 3);
    EXPECT_EQ(s.stickmenKills, 1);
    EXPECT_EQ(s.zombieKills, 1);
    EXPECT_EQ(s.coins, 4);
    EXPECT_EQ(s.coinsGained, 4);
    EXPECT_EQ(s.frames, 12);
    EXPECT_EQ(s.result, "none");

    nlohmann::json j = nlohmann::json::parse(s.JsonText());
    EXPECT_EQ(j["deaths"], 2);
    EXPECT_EQ(j["kills"], (nlohmann::json{{"total", 3}, {"stickmen", 1}, {"zombies", 1}}));
    EXPECT_EQ(j["timeSurvived"], (nlohmann::json{{"longest", 5.0}, {"total", 8.0}}));
    const std::string text = s.Text();
    for (const char* line : {"  deaths: 2\n", "  kills: 3 (stickmen 1, zombies 1)\n",
                             "  time survived: longest 5.00 s, total 8.00 s\n", "  coins: 4 (gained 4)\n",
                             "  team match: red 0, blue 0, result none, matches played 0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(AutoPlayerTest, TheTeamMatchResultIsTheWinnerTheVictoryScreenShows) {
    struct Case {
        int red, blue;
        const char* winner;
    };
    for (const Case& c : {Case{9, 4, "red"}, Case{2, 7, "blue"}, Case{5, 5, "draw"}}) {
        SCOPED_TRACE(c.winner);
        ResetGameState();
        engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        engine::Runtime rt{Types(), &db, At72()};
        engine::InstallEngineServices(rt);
        tarnvale::SummaryRecorder recorder;
        recorder.Begin(rt);
        game::GameModel::redScore = c.red;
        game::GameModel::blueScore = c.blue;
        game::GameModel::teamMatchesPlayed = 1;
        ASSERT_TRUE(rt.LoadSceneNow("TeamVictory"));
        for (int i = 0; i < 3; ++i) {  // the screen is seen once, however long it stays
            rt.Step();
            recorder.AfterFrame(rt);
        }
        tarnvale::RunSummary s = recorder.Finish(rt, 3);
        EXPECT_EQ(s.result, c.winner);
        ASSERT_EQ(s.matches.size(), 1u);
        EXPECT_EQ(s.matches[0], (tarnvale::TeamMatchResult{c.red, c.blue, c.winner}));
        const nlohmann::json j = nlohmann::json::parse(s.JsonText());
        EXPECT_EQ(j["teamMatch"]["result"], c.winner);
        EXPECT_EQ(j["teamMatch"]["matchesPlayed"], 1);
    }
}

// ---- the command line ----

// ---- the screens of the scene road ----

// On each screen it presses, one at a time and half a second apart, what leads on: the check box and then
// the accept button of the consent screen, its own side's button, the level list and then the highest level
// that still reacts.
TEST_F(AutoPlayerTest, OnTheRoadsScreensItPressesWhatLeadsOnOneButtonAtATime) {
    struct Case {
        const char* scene;
        int side;
        std::string objects;
        const char* expectedScene;
        std::function<void()> check;
    };
    auto button = [](const char* name, const char* component, const char* method, std::string arg = "") {
        return std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "Button", "_onClick": [
            { "target": "Controller", "component": ")" +
               component + R"(", "method": ")" + method + "\"" + (arg.empty() ? "" : ", \"arg\": " + arg) +
               " } ] } ] }";
    };
    const std::string consent =
        R"({ "name": "Controller", "components": [ { "type": "PrivacyPolicy", "_mainText": "Text",
             "_policyLinks": "Text", "_UI": "Text", "_UIBanner": "Text", "_startPolicy": "Panel",
             "_startPolicyToggle": "Panel/Box", "_acceptStartPolicyButton": "Panel/Accept",
             "_acceptStartPolicyButtonCanvasGroup": "Panel/Accept" } ] },
           { "name": "Text" },
           { "name": "Panel", "children": [
             { "name": "Box", "components": [ { "type": "Toggle", "_onValueChanged": [
               { "target": "Controller", "component": "PrivacyPolicy", "method": "UpdateStartPolicyUI" } ] } ] },
             { "name": "Accept", "components": [ { "type": "ControlGroup" }, { "type": "Button", "_onClick": [
               { "target": "Controller", "component": "PrivacyPolicy", "method": "OnClickAcceptStartPolicy" } ] } ] } ] })";
    std::string sides =
        R"({ "name": "Controller", "components": [ { "type": "SelectTeamController" } ] }, )" +
        button("Blue", "SelectTeamController", "OnButtonBlue") + ", " +
        button("Red", "SelectTeamController", "OnButtonRed") + ", " +
        button("Zombie", "SelectTeamController", "OnButtonZombie");
    // The level buttons lie on the hidden level list that the list's button opens.
    std::string menu = R"({ "name": "Controller", "components": [ { "type": "MainMenuController",
                            "_levelsUI": "List" } ] }, )" +
                       button("Levels", "MainMenuController", "OnButtonLevels") +
                       R"(, { "name": "List", "active": false, "children": [ )";
    for (int level = 1; level <= 3; ++level) {
        std::string b = button(("Level" + std::to_string(level)).c_str(), "MainMenuController",
                               "OnButtonLoadLevel", std::to_string(level));
        b.insert(b.find("{ \"type\": \"Button\""),
                 R"({ "type": "Image" }, { "type": "LevelButton", "_levelIndex": )" + std::to_string(level) +
                     " }, ");
        menu += (level > 1 ? ", " : "") + b;
    }
    menu += " ] }";
    const Case cases[] = {
        {"PrivacyPolicy", game::kTeamBlue, consent, "Tutorial",
         [] { EXPECT_EQ(engine::Runtime::Current().Settings().GetInt("AGREED_START_POLICY", 0), 1); }},
        {"SelectTeam", game::kTeamRed, sides, "Survival",
         [] { EXPECT_EQ(game::GameModel::team, game::kTeamRed); }},
        {"SelectTeam", game::kTeamZombie, sides, "Survival",
         [] { EXPECT_EQ(game::GameModel::team, game::kTeamZombie); }},
        {"Menu", game::kTeamBlue, menu, "GameLevels", [] { EXPECT_EQ(game::GameModel::LevelIndex, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " side " + std::to_string(c.side));
        ResetGameState();
        engine::ContentDatabase db{"/nonexistent", Types()};
        std::vector<engine::ContentError> errors;
        db.AddSceneText(c.scene, std::string(R"({ "objects": [ )") + c.objects + " ] }", errors);
        for (const char* next : {"Tutorial", "Survival", "GameLevels"})
            db.AddSceneText(next, R"({ "objects": [ { "name": "Next" } ] })", errors);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        engine::Runtime rt(Types(), &db, At72());
        rt.Settings().SetInt("LEVEL_UNLOCKED", 2);
        ASSERT_TRUE(rt.LoadSceneNow(c.scene));
        AutoPlayer player(7, c.side);
        double changedAt = -1;
        for (int frame = 0; frame < 72 * 3 && changedAt < 0; ++frame) {
            player.Drive(rt);
            rt.Step();
            if (rt.CurrentSceneName() != c.scene) changedAt = rt.UnscaledTime();
        }
        EXPECT_EQ(rt.CurrentSceneName(), c.expectedScene);
        // Two presses on the consent screen and the menu, one on the side selection: half a second each.
        const double presses = std::string(c.scene) == "SelectTeam" ? 1 : 2;
        EXPECT_GE(changedAt, presses * AutoPlayer::kClickPause);
        EXPECT_LT(changedAt, presses * AutoPlayer::kClickPause + 0.2);
        c.check();
    }
}

TEST(AutoPlayerCommandLineTest, TheSideIsTakenByNameAndABadOneIsRefusedNamingTheOption) {
    struct Case {
        const char* value;
        int team;  // -1: refused
    };
    for (const Case& c :
         {Case{"blue", 1}, Case{"red", 2}, Case{"zombie", 0}, Case{"purple", -1}, Case{"1", -1}}) {
        SCOPED_TRACE(c.value);
        const char* argv[] = {"tarnvale", "--autoplay", "--team", c.value, "--summary-json", "out.json"};
        testing::internal::CaptureStderr();
        tarnvale::ParseResult r = tarnvale::ParseCommandLine(6, argv);
        std::string err = testing::internal::GetCapturedStderr();
        if (c.team < 0) {
            EXPECT_TRUE(r.exit);
            EXPECT_EQ(r.exitCode, tarnvale::kExitUsage);
            EXPECT_NE(err.find("--team"), std::string::npos) << err;
        } else {
            EXPECT_FALSE(r.exit) << err;
            ASSERT_TRUE(r.options.team.has_value());
            EXPECT_EQ(*r.options.team, c.team);
            EXPECT_TRUE(r.options.autoplay);
            EXPECT_EQ(r.options.summaryJson, "out.json");
        }
    }
    const char* plain[] = {"tarnvale"};
    tarnvale::ParseResult r = tarnvale::ParseCommandLine(1, plain);
    EXPECT_FALSE(r.options.team.has_value()) << "without --team the game keeps its own side";
    EXPECT_FALSE(r.options.autoplay);
}

}  // namespace
