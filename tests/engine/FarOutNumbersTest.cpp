// Numbers a content file may hold (any finite float) but no arena uses: a running game with them must go
// on. The test build traps every float-to-integer conversion that overflows, so reaching the end is the
// check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace {

using namespace engine;

TEST(FarOutNumbersTest, FloorsAndAgentsAtTheEdgeOfTheFloatRangeKeepTheGameRunning) {
    struct Case {
        const char* name;
        std::string floorScale, agentPosition;
    };
    const Case cases[] = {
        {"floor wider than a long long counts square units", "[1e30, 1, 1e30]", "[0, 1, 0]"},
        {"floor at the float limit", "[3e38, 1, 3e38]", "[0, 1, 0]"},
        {"agent at the float limit", "[20, 1, 20]", "[3e38, 1, -3e38]"},
    };
    Registry types;
    RegisterEngineTypes(types);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentDatabase db(std::filesystem::path(TARNVALE_TEST_FIXTURES) / "content" / "none", types);
        std::vector<ContentError> errors;
        ASSERT_TRUE(db.AddSceneText("Far",
                                    R"({ "objects": [
            { "name": "Floor", "scale": )" +
                                        c.floorScale + R"(,
              "components": [ { "type": "BoxCollider", "_navigationFloor": true } ] },
            { "name": "Walker", "position": )" +
                                        c.agentPosition + R"(,
              "components": [ { "type": "NavMeshAgent", "_speed": 3e38 } ] } ] })",
                                    errors));
        Runtime rt(types, &db);
        InstallEngineServices(rt);
        LogCapture log;
        ASSERT_TRUE(rt.LoadSceneNow("Far"));
        rt.Run(30);
        EXPECT_EQ(rt.FrameCount(), 30u);
        EXPECT_NE(rt.Find("Walker"), nullptr);
        EXPECT_EQ(log.Count("Error"), 0u) << ::testing::PrintToString(log.Lines());
    }
}

}  // namespace
