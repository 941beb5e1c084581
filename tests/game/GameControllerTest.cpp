// The arena's controller as the player and the stored settings see it: first-run bookkeeping, the score
// ticks, hunger on the zombie side, game over and the high score, the army win, the match clock and the
// way out of a paused arena.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/WeaponData.h"
#include "core/AnalyticsTracker.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "flow/GameController.h"

using namespace game;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

const char* const kArena = game_test::kLeastArena;

class GameControllerTest : public ::testing::Test {
  protected:
    GameControllerTest() : db("/nonexistent", Types()) {
        std::vector<engine::ContentError> errors;
        db.AddSceneText("Survival", kArena, errors);
        db.AddSceneText("TeamVictory", R"({ "objects": [ { "name": "Victory" } ] })", errors);
        db.AddSceneText("MainMenu", R"({ "objects": [ { "name": "Hub" } ] })", errors);
        EXPECT_TRUE(errors.empty());
        GameModel::ResetProcessState();
        AnalyticsTracker::ResetProcessState();
        WeaponData::Init();
        engine::InstallEngineServices(rt);
    }
    ~GameControllerTest() override { engine::Random::ClearScript(); }

    GameController* Controller() { return rt.FindComponent<GameController>(); }
    void Start(int team) {
        GameModel::team = team;
        ASSERT_TRUE(rt.LoadSceneNow("Survival"));
        rt.Step();
    }

    engine::ContentDatabase db;
    engine::Runtime rt{Types(), &db};
};

}  // namespace

TEST_F(GameControllerTest, FirstRunBookkeepingHappensOnceAndTheLaunchCountOnEveryStart) {
    engine::LogCapture log;
    const float draws[] = {0.5f};  // 0.5 or less: easy
    engine::Random::Script(draws, 1);
    Start(1);
    EXPECT_TRUE(GameModel::IsDifficultySet());
    EXPECT_TRUE(GameModel::IsEasyMode());
    EXPECT_TRUE(log.Contains("Log event = v1.06  ( Easy ) Set Difficulty = Easy"));
    EXPECT_EQ(log.Count("Installed App"), 1u);
    EXPECT_TRUE(GameModel::IsWeaponPurchased(WeaponType::Pistol1));
    EXPECT_EQ(GameModel::GetActivePistol(), WeaponType::Pistol1);
    auto launches = [&] {
        return std::count(log.Lines().begin(), log.Lines().end(), "Log event = v1.06  ( Easy ) LaunchApp");
    };
    EXPECT_EQ(launches(), 1);
    EXPECT_EQ(GameModel::GetAppLaunchCount(), 2);
    // A restart: no second draw, install or launch line, but the count goes on.
    GameModel::SetEasyMode(false);
    Controller()->OnRestart();
    rt.Step();
    rt.Step();
    EXPECT_FALSE(GameModel::IsEasyMode());
    EXPECT_EQ(log.Count("Set Difficulty"), 1u);
    EXPECT_EQ(log.Count("Installed App"), 1u);
    EXPECT_EQ(launches(), 1);
    EXPECT_EQ(GameModel::GetAppLaunchCount(), 3);
}

TEST_F(GameControllerTest, PlayerIsPlacedAtAPointOfItsSidesListWithTheRandomOffsetAndTurn) {
    // Difficulty, then the match reset's draws, then the spawn's.
    Start(2);
    engine::Vector3 p = rt.Find("Player")->GetTransform().Position();
    EXPECT_GE(p.x, 10.0f);
    EXPECT_LE(p.x, 19.0f);
    EXPECT_GE(p.z, 10.0f);
    EXPECT_LE(p.z, 19.0f);
    EXPECT_EQ(p.y, 4.0f);
}

TEST_F(GameControllerTest, FirstScoreTickScoresNothingLaterTicksGiveOnePointToOneArmy) {
    // A match under way: the reset keeps its scores and clock.
    GameModel::teamMatchStarted = true;
    GameModel::teamMatchTimeLeft = 1000;
    GameModel::redScore = GameModel::blueScore = 0;
    int before = 0;
    Start(1);
    // The first frame drew the first interval only.
    EXPECT_GE(Controller()->ScoreTickTimer(), 6.0f);
    EXPECT_EQ(GameModel::redScore + GameModel::blueScore, before);
    GameModel::teamAlive = std::array<int, 3>{0, 5, 5};  // both armies stand: no army win reloads the arena
    for (int i = 0; i < 72 * 60 && GameModel::redScore + GameModel::blueScore == before; ++i) rt.Step();
    EXPECT_EQ(GameModel::redScore + GameModel::blueScore, before + 1);
}

TEST_F(GameControllerTest, ZombieSideStarvesAfterThreeSecondsSilentlyAboveAThirdThenThroughTheEvent) {
    Start(0);
    GameModel::health = 1;
    rt.Run(72 * 2);  // under 3 s since the load: no hunger
    EXPECT_EQ(GameModel::health, 1.0f);
    rt.Run(72 * 2);
    EXPECT_LT(GameModel::health, 1.0f);
    GameModel::health = 0.31f;
    int raised = 0;
    static int* sink = nullptr;
    sink = &raised;
    GameModel::SubscribeHealthLost(BoolEvent::Function([](bool hit) { *sink += hit ? 100 : 1; }));
    rt.Step();
    EXPECT_EQ(raised, 0);  // still above 0.3 when the drain was taken
    GameModel::health = 0.3f;
    rt.Step();
    EXPECT_EQ(raised, 1);  // at 0.3: through DrainHealth, a drain, not a hit
}

TEST_F(GameControllerTest, OneGameOverPerDeathAndOnlyAStrictlyBetterTimeIsANewBest) {
    struct Case {
        float best;
        float survived;
        bool newBest;
    };
    for (Case c : {Case{10, 12, true}, Case{12, 12, false}, Case{20, 5, false}}) {
        GameModel::ResetProcessState();
        GameModel::SetHighScore(c.best);
        engine::LogCapture log;
        Start(1);
        GameModel::timeSurvived = c.survived;
        GameModel::RaisePlayerDied();
        GameModel::RaisePlayerDied();
        EXPECT_TRUE(Controller()->IsIdle());
        EXPECT_EQ(log.Count("GameOverAction"), 1u);
        EXPECT_EQ(GameModel::isNewHighScore, c.newBest);
        EXPECT_EQ(GameModel::GetHighScore(), c.newBest ? c.survived : c.best);
        // The scene reloads 1 s later: a new controller, playing.
        engine::ObjectRef old = &Controller()->GetGameObject();
        rt.Run(80);
        EXPECT_FALSE(old);
        ASSERT_NE(Controller(), nullptr);
        EXPECT_TRUE(Controller()->IsPlaying());
    }
}

TEST_F(GameControllerTest, ArmyWinLoadsSurvivalThreeSecondsLater) {
    Start(1);
    (*GameModel::teamAlive)[2] = 0;  // no red unit alive
    GameModel::teamMatchTimeLeft = 1000;
    engine::ObjectRef first = &Controller()->GetGameObject();
    rt.Run(72 * 3 + 5);  // the first check, 3 s after creation
    EXPECT_TRUE(Controller()->IsMissionComplete());
    rt.Run(72 * 3 + 5);
    EXPECT_FALSE(first);
    EXPECT_EQ(rt.CurrentSceneName(), "Survival");
}

// The arena's display carries the mission-complete screen on its win banner: showing the banner books
// the won mission and opens the side selection before the controller's own reload of the arena.
TEST_F(GameControllerTest, ArmyWinBooksTheMissionThroughTheBannerAndOpensTheSideSelection) {
    std::vector<engine::ContentError> errors;
    std::string arena = kArena;
    arena.insert(arena.rfind(']'), R"(, { "name": "View", "components": [ { "type": "GameUIView",
        "_missionComplete": "View/Banner" } ],
      "children": [ { "name": "Banner", "active": false, "components": [ { "type": "Text" }, { "type": "MissionCompleteUI" } ] } ] })");
    db.AddSceneText("ArenaWithBanner", arena, errors);
    db.AddSceneText("SelectTeam", R"({ "objects": [ { "name": "Sides" } ] })", errors);
    ASSERT_TRUE(errors.empty());
    GameModel::SetActiveMainWeapon(WeaponType::M16);
    GameModel::team = 1;
    ASSERT_TRUE(rt.LoadSceneNow("ArenaWithBanner"));
    rt.Step();
    (*GameModel::teamAlive)[2] = 0;  // no red unit alive
    GameModel::teamMatchTimeLeft = 1000;
    const int mission = GameModel::GetMission();
    rt.Run(72 * 3 + 5);  // the first check, 3 s after creation, shows the banner
    EXPECT_TRUE(Controller()->IsMissionComplete());
    EXPECT_EQ(GameModel::GetMission(), mission + 1);
    EXPECT_LE(GameModel::GetGunCondition(WeaponType::M16), 1.0f);
    EXPECT_GE(GameModel::GetGunCondition(WeaponType::M16), 0.9f);
    rt.Run(10);  // 0.1 s later
    EXPECT_EQ(rt.CurrentSceneName(), "SelectTeam");
    EXPECT_EQ(GameModel::GetMission(), mission + 1);
}

TEST_F(GameControllerTest, MatchClockRunningOutAddsTheVictorySceneOnce) {
    Start(1);
    GameModel::teamMatchTimeLeft = 0.05f;
    int played = GameModel::teamMatchesPlayed;
    rt.Run(10);
    EXPECT_EQ(GameModel::teamMatchesPlayed, played + 1);
    EXPECT_EQ(Controller(), nullptr);
    EXPECT_NE(rt.Find("Victory"), nullptr);
    EXPECT_EQ(rt.CurrentSceneName(), "Survival");  // added on top
}

TEST_F(GameControllerTest, BackKeyFromAPausedArenaLeavesForTheHubWithTimeRunning) {
    Start(1);
    Controller()->OnPauseGame();
    EXPECT_EQ(rt.TimeScale(), 0.0f);
    rt.GetInput().SetKey(engine::Key::Escape, true);
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "MainMenu");
    EXPECT_EQ(rt.TimeScale(), 1.0f);
}
