// The analytics lines: exact texts, as log readers and tools match them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/AnalyticsTracker.h"
#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

using game::AnalyticsTracker;
using game::GameModel;

namespace {

// GameModel and AnalyticsTracker keep their state per process, so it outlives a single test. SetUp
// resets both before a test body runs. TearDown resets the tracker alone, so an easy mode set by
// one test lasts until the next SetUp.
class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameModel::ResetProcessState();
        AnalyticsTracker::ResetProcessState();
    }
    void TearDown() override { AnalyticsTracker::ResetProcessState(); }

    engine::Registry reg;
    // Built from the registry above it. Members are constructed in declaration order and destroyed
    // in reverse, so reg must stay declared first.
    engine::Runtime rt{reg};
};

TEST_F(AnalyticsTest, EachLogOperationWritesItsPrefixVersionDifficultyAndName) {
    struct Case {
        std::function<void(const std::string&)> log;
        const char* name;
        const char* hard;
        const char* easy;
    };
    const std::vector<Case> cases = {
        {GameModel::LogEvent, "StartGame", "Log event = v1.06  ( Hard ) StartGame",
         "Log event = v1.06  ( Easy ) StartGame"},
        {[](const std::string& n) {
             // Wrapped in a lambda because this call also takes a map of parameters. The expected
             // texts stop after the name, so the value 3 must not appear in the line.
             GameModel::LogEventWithParams(n, {{"LaunchAppCount", "3"}});
         },
         "LaunchAppCount = ", "Log event = v1.06  ( Hard ) LaunchAppCount = ",
         "Log event = v1.06  ( Easy ) LaunchAppCount = "},
        {GameModel::LogTimedEventStart, "GameProgress", "Log event start= v1.06  ( Hard ) GameProgress",
         "Log event start= v1.06  ( Easy ) GameProgress"},
        {GameModel::LogTimedEventEnd, "GameProgress", "Log event end = v1.06  ( Hard ) GameProgress",
         "Log event end = v1.06  ( Easy ) GameProgress"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hard);
        GameModel::SetEasyMode(false);
        {
            // The inner block ends this capture before the easy one starts. Comparing the whole
            // vector also fails on a missing or second line.
            engine::LogCapture log;
            c.log(c.name);
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.hard});
        }
        // The difficulty is read at the moment of each line.
        GameModel::SetEasyMode(true);
        engine::LogCapture log;
        c.log(c.name);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.easy});
    }
}

// Depends on the reset in SetUp: the test above leaves easy mode on, and that must not carry over
// into this line.
TEST_F(AnalyticsTest, BeforeAnyDifficultyIsDrawnLinesShowHard) {
    engine::LogCapture log;
    GameModel::LogEvent("Installed App");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Log event = v1.06  ( Hard ) Installed App"});
}

TEST_F(AnalyticsTest, TrackerInitialisesOnceAndDropsEvents) {
    // One capture spans the calls before and after Init, so neither the tracked events nor the
    // repeated Init may write a line.
    engine::LogCapture log;
    AnalyticsTracker::TrackEvent("ActivatePolicyGUI");  // allowed before Init
    EXPECT_FALSE(AnalyticsTracker::IsInitialized());
    AnalyticsTracker::Init();
    AnalyticsTracker::Init();
    EXPECT_TRUE(AnalyticsTracker::IsInitialized());
    AnalyticsTracker::TrackEvent("OnClickAcceptStartPolicy");
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
