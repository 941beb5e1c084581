// The level controller as the player and the stored progress see it: the win once the enemy list has
// stayed empty past 5 s, the unlock rule, the last level, the next-level button, the back key, repeated
// wins and deaths, a death overtaken by a win scheduled before it, a level scene started on its own, and
// the mends: no pile of scheduled wins while paused, no endless reloads of a "GameLevels" that lacks its
// controller, and the blue side for every level.
#include <gtest/gtest.h>

#include "GameTestTypes.h"

#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/TestTargetEnemy.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "flow/GameControllerLevels.h"
#include "ui/GameUIViewLevels.h"

using namespace game;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

// Quarter-second frames: exact in binary, so the scene clock passes 5 s and 7 s on known frames.
engine::RuntimeOptions QuarterSecondFrames() {
    engine::RuntimeOptions o;
    o.frameTime = 0.25f;
    return o;
}

// The level mode's least scene: the display's five panels, the fog setter and the controller, on an object
// named `controllerName` ("GameController" in a sound scene).
std::string LevelsScene(const std::string& controllerName) {
    return R"({ "objects": [
    { "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
    { "name": "View", "components": [ { "type": "GameUIViewLevels", "_uiGame": "View/Game",
        "_uiGameOver": "View/Over", "_uiGameWin": "View/Win", "_uiGameComplete": "View/Complete",
        "_uiGamePause": "View/Pause", "_bannerPrivacy": "View/Banner" } ],
      "children": [ { "name": "Game" }, { "name": "Over", "active": false }, { "name": "Win", "active": false },
        { "name": "Complete", "active": false }, { "name": "Pause", "active": false }, { "name": "Banner" } ] },
    { "name": "Lighting", "components": [ { "type": "ApplyLevelSettings", "_camera": "Camera" } ] },
    { "name": ")" +
           controllerName +
           R"(", "components": [ { "type": "GameControllerLevels", "_gameView": "View",
        "_applyLevelSettings": "Lighting", "_musicPrefab": "Game/Music" } ] }
] })";
}

// A level scene: its loader, and in level 2 one enemy of the red army.
std::string LevelScene(int n) {
    std::string enemy =
        n == 2 ? R"(, { "name": "Target", "components": [ { "type": "TestTargetEnemy", "Team": 2 } ] })" : "";
    return R"({ "objects": [ { "name": "Loader", "components": [ { "type": "LoadGameController", "_levelIndex": )" +
           std::to_string(n) + " } ] }" + enemy + " ] }";
}

class LevelControllerTest : public ::testing::Test {
  protected:
    explicit LevelControllerTest(const std::string& controllerName = "GameController")
        : db("/nonexistent", Types()) {
        std::vector<engine::ContentError> errors;
        db.AddSceneText("GameLevels", LevelsScene(controllerName), errors);
        for (int n = 1; n <= GameModel::LevelIndexMax; ++n)
            db.AddSceneText("Level" + std::to_string(n), LevelScene(n), errors);
        db.AddSceneText("Menu", R"({ "objects": [ { "name": "LevelList" } ] })", errors);
        db.AddTemplateText("Game/Music",
                           R"({ "name": "Music", "components": [ { "type": "DontDestroyOnLoad" } ] })",
                           errors);
        db.AddSceneText("Survival", R"({ "objects": [ { "name": "Arena" } ] })", errors);
        EXPECT_TRUE(errors.empty());
        GameModel::ResetProcessState();
        LoadGameController::ResetProcessState();
        engine::InstallEngineServices(rt);
    }

    GameControllerLevels* Controller() { return rt.FindComponent<GameControllerLevels>(); }
    GameUIViewLevels* View() { return rt.FindComponent<GameUIViewLevels>(); }
    bool Shown(const char* panel) {
        engine::GameObject* o = rt.FindByPath(std::string("View/") + panel);
        return o && o->ActiveInHierarchy();
    }
    // "GameLevels" with `level` chosen, as the level list starts it.
    void Start(int level) {
        GameModel::LevelIndex = level;
        ASSERT_TRUE(rt.LoadSceneNow("GameLevels"));
        rt.Step();
    }
    // Frames until the scene clock reaches `seconds`, or stops short of it (a win stops the time).
    void RunTo(float seconds) {
        for (int guard = 0; rt.TimeSinceSceneLoad() < seconds && guard < 1000; ++guard) rt.Step();
    }
    size_t PendingWins() { return rt.PendingCalls(*Controller(), "SetGameWin"); }

    engine::ContentDatabase db;
    engine::Runtime rt{Types(), &db, QuarterSecondFrames()};
};

}  // namespace

TEST_F(LevelControllerTest, SetUpResetsTheMatchAddsTheChosenLevelAndShowsTheGamePanel) {
    GameModel::timeSurvived = 99;
    Start(4);
    EXPECT_EQ(GameModel::playingLevel, 4);
    EXPECT_EQ(GameModel::timeSurvived, 0.25f);  // reset, then counted by the first frame
    EXPECT_EQ(rt.TimeScale(), 1.0f);
    EXPECT_TRUE(Controller()->IsPlaying());
    EXPECT_TRUE(Shown("Game"));
    EXPECT_EQ(rt.ScenesVisited(), (std::vector<std::string>{"GameLevels", "Level4"}));
    EXPECT_EQ(rt.CurrentSceneName(), "GameLevels");
    // The music, once: it outlives the reload, and the next controller finds it by its name.
    ASSERT_NE(rt.Find("Music"), nullptr);
    Controller()->OnRestart();
    rt.Run(2);
    int music = 0;
    for (engine::GameObject* o : rt.RootObjects()) music += o->Name() == "Music";
    EXPECT_EQ(music, 1);
}

TEST_F(LevelControllerTest, AnEmptyEnemyListWinsTwoSecondsAfterTheFirstFramePastFiveSeconds) {
    engine::LogCapture log;
    Start(1);
    RunTo(5.0f);
    EXPECT_EQ(PendingWins(), 0u);  // 5 s exactly is not past 5 s
    rt.Step();                     // 5.25 s: scheduled for 7.25 s
    EXPECT_EQ(PendingWins(), 1u);
    RunTo(7.0f);
    EXPECT_TRUE(Controller()->IsPlaying());
    RunTo(7.25f);
    EXPECT_TRUE(Controller()->IsIdle());
    EXPECT_EQ(rt.TimeScale(), 0.0f);
    EXPECT_TRUE(Shown("Win"));
    EXPECT_FALSE(Shown("Banner"));
    EXPECT_EQ(log.Count("SetGameWin  GameModel.LevelIndex=1 , GameModel.LevelIndexMax = 15"), 1u);
}

TEST_F(LevelControllerTest, NoListOrALiveEnemyWinsNothingAndTheLastDeathWinsTwoSecondsLater) {
    Start(2);
    RunTo(10);
    EXPECT_TRUE(Controller()->IsPlaying());  // the target stands
    auto* target = rt.FindComponent<game::TestTargetEnemy>();
    ASSERT_NE(target, nullptr);
    target->GetDamage(2, true);
    rt.Step();
    EXPECT_EQ(PendingWins(), 1u);
    RunTo(12.5f);
    EXPECT_TRUE(Controller()->IsIdle());

    Start(1);
    GameModel::enemies.reset();  // no list: only the finish volume could win
    RunTo(20);
    EXPECT_TRUE(Controller()->IsPlaying());
    EXPECT_EQ(PendingWins(), 0u);
}

TEST_F(LevelControllerTest, WinningUnlocksTheNextLevelUpToFifteenAndNeverLowersTheStoredOne) {
    struct Case {
        int stored;
        int level;
        int storedAfter;
        const char* panel;
    };
    for (Case c : {Case{1, 1, 2, "Win"}, Case{5, 3, 5, "Win"}, Case{3, 14, 15, "Win"}, Case{20, 3, 15, "Win"},
                   Case{4, 15, 4, "Complete"}, Case{2, 16, 2, "Complete"}}) {
        SCOPED_TRACE(c.level);
        GameModel::SetLevelUnlocked(c.stored);
        Start(c.level);
        GameModel::RaiseLevelFinished();
        EXPECT_EQ(GameModel::GetLevelUnlocked(), c.storedAfter);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_EQ(rt.TimeScale(), 0.0f);
    }
}

TEST_F(LevelControllerTest, NextLevelLoadsTheFollowingLevelAndOnFifteenReloadsFifteen) {
    for (auto [level, next] : {std::pair{3, 4}, std::pair{15, 15}}) {
        Start(level);
        GameModel::RaiseLevelFinished();
        Controller()->OnNextLevel();
        rt.Step();  // the reload at the end of the frame
        rt.Step();  // the new controller's set-up adds the level
        EXPECT_EQ(GameModel::LevelIndex, next);
        EXPECT_EQ(GameModel::playingLevel, next);
        EXPECT_EQ(rt.ScenesVisited().back(), "Level" + std::to_string(next));
        EXPECT_TRUE(Controller()->IsPlaying());
        EXPECT_EQ(rt.TimeScale(), 1.0f);
    }
}

TEST_F(LevelControllerTest, BackKeyPausesARunningLevelAndLeavesAPausedOrWonOneForTheMenu) {
    Start(1);
    rt.GetInput().SetKey(engine::Key::Escape, true);
    rt.Step();
    rt.GetInput().SetKey(engine::Key::Escape, false);
    EXPECT_EQ(rt.TimeScale(), 0.0f);
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_FALSE(Shown("Banner"));
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "GameLevels");  // held down is not a new press
    rt.GetInput().SetKey(engine::Key::Escape, true);
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Menu");

    rt.GetInput().SetKey(engine::Key::Escape, false);
    Start(1);
    GameModel::RaiseLevelFinished();
    rt.GetInput().SetKey(engine::Key::Escape, true);
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Menu");
}

TEST_F(LevelControllerTest, PanelButtonsResumeRestartAndLeave) {
    Start(2);
    rt.Step();  // the level's enemy has joined the list
    ASSERT_EQ(GameModel::enemies->size(), 1u);
    Controller()->OnPauseGame();
    Controller()->OnUnPauseGame();
    EXPECT_EQ(rt.TimeScale(), 1.0f);
    EXPECT_TRUE(Shown("Game"));
    engine::ObjectRef first = &Controller()->GetGameObject();
    Controller()->OnRestart();
    EXPECT_TRUE(GameModel::enemies->empty());
    rt.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(rt.CurrentSceneName(), "GameLevels");
    Controller()->OnLoadSurvival();
    rt.Step();
    EXPECT_EQ(rt.CurrentSceneName(), "Survival");
}

TEST_F(LevelControllerTest, ASecondWinOrDeathChangesNothing) {
    engine::LogCapture log;
    Start(1);
    GameModel::RaiseLevelFinished();
    Controller()->SetGameWin();
    EXPECT_EQ(log.Count("SetGameWin  "), 1u);

    Start(1);
    GameModel::RaisePlayerDied();
    GameModel::RaisePlayerDied();
    EXPECT_TRUE(Controller()->IsGameOver());
    EXPECT_EQ(rt.PendingCalls(*Controller(), "SetGameOverUI"), 1u);
    EXPECT_EQ(rt.TimeScale(), 1.0f);  // the enemies go on
    rt.Run(3);
    EXPECT_FALSE(Shown("Over"));
    rt.Step();  // 1 s after the death
    EXPECT_TRUE(Shown("Over"));
}

TEST_F(LevelControllerTest, AWinScheduledBeforeADeathStillWinsAndHoldsTheGameOverPanelBack) {
    GameModel::SetLevelUnlocked(1);
    Start(1);
    RunTo(5.25f);  // the win is scheduled for 7.25 s
    RunTo(6.5f);
    GameModel::RaisePlayerDied();  // its panel would show at 7.5 s
    EXPECT_TRUE(Controller()->IsGameOver());
    RunTo(7.25f);
    EXPECT_TRUE(Controller()->IsIdle());
    EXPECT_EQ(GameModel::GetLevelUnlocked(), 2);
    rt.Run(20);
    EXPECT_TRUE(Shown("Win"));
    EXPECT_FALSE(Shown("Over"));
    // A death after the win: its step, but the panel waits on the stopped time.
    GameModel::RaisePlayerDied();
    EXPECT_TRUE(Controller()->IsGameOver());
    rt.Run(20);
    EXPECT_FALSE(Shown("Over"));
}

TEST_F(LevelControllerTest, APausedLevelKeepsOneScheduledWinNotOnePerFrame) {
    Start(1);
    RunTo(5.25f);
    Controller()->OnPauseGame();
    rt.Run(500);
    EXPECT_EQ(PendingWins(), 1u);
    Controller()->OnUnPauseGame();
    RunTo(7.25f);
    EXPECT_TRUE(Controller()->IsIdle());
}

TEST_F(LevelControllerTest, ALevelStartedOnItsOwnSetsItsNumberAndBringsUpTheLevelMode) {
    ASSERT_TRUE(rt.LoadSceneNow("Level7"));
    rt.Run(3);
    EXPECT_EQ(GameModel::LevelIndex, 7);
    EXPECT_EQ(GameModel::playingLevel, 7);
    EXPECT_EQ(rt.CurrentSceneName(), "GameLevels");
    EXPECT_EQ(rt.ScenesVisited(), (std::vector<std::string>{"Level7", "GameLevels", "Level7"}));
    EXPECT_TRUE(Controller()->IsPlaying());
}

TEST_F(LevelControllerTest, TheLevelsArePlayedOnTheBlueSideWhateverSideTheArenaHad) {
    GameModel::team = kTeamZombie;
    Start(1);
    EXPECT_EQ(GameModel::team, kTeamBlue);
    GameModel::SetWeapon(WeaponType::M16);
    EXPECT_EQ(GameModel::ammo, 400.0f);  // a weapon comes with its ammunition again
}

namespace {
class LevelControllerWithoutItsObjectTest : public LevelControllerTest {
  protected:
    LevelControllerWithoutItsObjectTest() : LevelControllerTest("Controller") {}
};
}  // namespace

TEST_F(LevelControllerWithoutItsObjectTest, ALevelModeWithoutItsControllerObjectIsLoadedOnceNotForEver) {
    engine::LogCapture log;
    ASSERT_TRUE(rt.LoadSceneNow("Level7"));
    rt.Run(20);
    EXPECT_EQ(rt.ScenesVisited(), (std::vector<std::string>{"Level7", "GameLevels", "Level7"}));
    EXPECT_EQ(log.Count("has no active object named \"GameController\""), 1u);
    EXPECT_EQ(rt.CurrentSceneName(), "GameLevels");
}
