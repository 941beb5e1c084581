// The automatic player and the run summary in the levels: it presses the level display's next-level
// button on a win and restart on a loss (nothing after the last level), walks to the finish volume around
// a rock in the way, and the summary lists each level played with its result, clock and kills, and the
// stored unlock at exit, only for runs that played a level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AppTestState.h"
#include "AutoPlayer.h"
#include "RunSummary.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Runtime.h"
#include "flow/GameControllerLevels.h"
#include "game/GameTestTypes.h"

using tarnvale::AutoPlayer;

namespace {

const engine::Registry& Types() {
    return game_test::GameTypes();
}

using app_test::ResetGameState;

// The level mode with the shipped display; its levels stand empty here.
const char* const kLevels = R"({ "objects": [
    { "name": "GameUIViewLevels", "template": "UI/GameUIViewLevels" },
    { "name": "GameController", "components": [ { "type": "GameControllerLevels", "_gameView": "GameUIViewLevels" } ] }
] })";

class AutoPlayerLevelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(db.LoadAssets(errors));
        db.AddSceneText("TestLevels", kLevels, errors);
        for (int level : {4, 5, 15})
            db.AddSceneText("Level" + std::to_string(level), R"({ "objects": [] })", errors);
        ASSERT_TRUE(errors.empty()) << errors[0].ToString();
        engine::InstallEngineServices(rt);
    }
    void TearDown() override { ResetGameState(); }

    void Start(int level) {
        game::GameModel::LevelIndex = level;
        ASSERT_TRUE(rt.LoadSceneNow("TestLevels"));
        rt.Step();
    }
    game::GameControllerLevels* Controller() { return rt.FindComponent<game::GameControllerLevels>(); }
    // Plays `seconds` of unscaled time with the auto player (and the recorder, when given).
    void Play(AutoPlayer& player, double seconds, tarnvale::SummaryRecorder* recorder = nullptr) {
        const double until = rt.UnscaledTime() + seconds;
        while (rt.UnscaledTime() < until) {
            player.Drive(rt);
            rt.Step();
            if (recorder) recorder->AfterFrame(rt);
        }
    }

    engine::ContentDatabase db{TARNVALE_CONTENT, Types()};
    engine::Runtime rt{Types(), &db};
};

}  // namespace

TEST_F(AutoPlayerLevelsTest, OnAWinItPressesNextLevelOnALossRestartAndAfterTheLastNothing) {
    AutoPlayer player(7);
    Start(4);
    game::GameModel::RaiseLevelFinished();
    Play(player, AutoPlayer::kClickPause / 2);
    EXPECT_EQ(game::GameModel::LevelIndex, 4);  // a moment to read the panel first
    Play(player, AutoPlayer::kClickPause);
    EXPECT_EQ(game::GameModel::LevelIndex, 5);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_TRUE(Controller()->IsPlaying());

    engine::ObjectRef before = &Controller()->GetGameObject();
    game::GameModel::RaisePlayerDied();
    Play(player, 1 + 2 * AutoPlayer::kClickPause);  // the panel a second after the death, then the press
    EXPECT_FALSE(before);
    EXPECT_EQ(game::GameModel::LevelIndex, 5);
    EXPECT_TRUE(Controller()->IsPlaying());

    Start(15);
    before = &Controller()->GetGameObject();
    game::GameModel::RaiseLevelFinished();  // the last level: the all-complete panel
    Play(player, 3);
    EXPECT_TRUE(before);
    EXPECT_TRUE(Controller()->IsIdle());
}

TEST_F(AutoPlayerLevelsTest, ItWalksToTheFinishAndAroundARockInTheWay) {
    std::vector<engine::ContentError> errors;
    db.AddSceneText("TestFinish", R"({ "objects": [
        { "name": "Ground", "position": [0, 3.5, 0], "scale": [80, 1, 80],
          "components": [ { "type": "BoxCollider", "_size": [1, 1, 1] } ] },
        { "name": "Rock", "position": [0, 5, 12], "scale": [6, 2, 2],
          "components": [ { "type": "BoxCollider", "_size": [1, 1, 1] } ] },
        { "name": "Finish", "layer": 2, "position": [0, 4, 24], "components": [
          { "type": "BoxCollider", "_isTrigger": true, "_size": [4, 3, 4], "_center": [0, 1.5, 0] },
          { "type": "GameFinishTrigger" } ] },
        { "name": "Player", "template": "Game/Player", "position": [0, 4, 0] }
    ] })",
                    errors);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    static int finishes = 0;
    finishes = 0;
    game::GameModel::SubscribeLevelFinished(game::PlainEvent::Function([] { ++finishes; }));
    ASSERT_TRUE(rt.LoadSceneNow("TestFinish"));
    AutoPlayer player(7);
    for (int i = 0; i < 72 * 40 && finishes == 0; ++i) {
        player.Drive(rt);
        rt.Step();
    }
    EXPECT_EQ(finishes, 1);
}

TEST_F(AutoPlayerLevelsTest, TheSummaryListsEachLevelPlayedAndTheStoredUnlock) {
    tarnvale::RunSummary s;
    {
        tarnvale::SummaryRecorder recorder;
        recorder.Begin(rt);
        AutoPlayer player(7);
        Start(5);
        recorder.AfterFrame(rt);
        game::GameModel::AddKill();
        game::GameModel::RaisePlayerDied();
        Play(player, 1 + AutoPlayer::kClickPause + 0.05, &recorder);  // lost, then restarted
        Play(player, 1, &recorder);
        game::GameModel::AddKill();
        game::GameModel::AddKill();
        game::GameModel::RaiseLevelFinished();
        recorder.AfterFrame(rt);
        game::GameModel::SetLevelUnlocked(7);
        s = recorder.Finish(rt, 1);
    }
    ASSERT_EQ(s.levels.size(), 2u);
    EXPECT_EQ(s.levels[0].level, 5);
    EXPECT_EQ(s.levels[0].result, "lost");
    EXPECT_EQ(s.levels[0].kills, 1);
    EXPECT_EQ(s.levels[1].result, "won");
    EXPECT_EQ(s.levels[1].kills, 2);
    EXPECT_NEAR(s.levels[1].seconds, 1, 0.1);
    EXPECT_EQ(s.levelUnlocked, 7);

    nlohmann::json j = nlohmann::json::parse(s.JsonText());
    EXPECT_EQ(j["levels"]["levelUnlocked"], 7);
    EXPECT_EQ(j["levels"]["played"][0]["result"], "lost");
    const std::string text = s.Text();
    EXPECT_NE(text.find("  levels: unlocked 7\n    level 5: lost, "), std::string::npos) << text;

    // A run that plays no level says nothing of them.
    tarnvale::SummaryRecorder arena;
    arena.Begin(rt);
    tarnvale::RunSummary none = arena.Finish(rt, 1);
    EXPECT_FALSE(nlohmann::json::parse(none.JsonText()).contains("levels"));
    EXPECT_EQ(none.Text().find("levels"), std::string::npos);
}
