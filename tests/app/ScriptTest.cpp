// Scripted input: malformed scripts are refused with a message naming the action and key; well-formed
// ones reach the game at their stamps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Game.h"
#include "Script.h"
#include "core/GameModel.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

using tarnvale::Script;

TEST(ScriptTest, MalformedActionsAreRefusedNamingActionAndKey) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Actions are counted from 0, and of two faulty ones the first is named. The limits behind the
    // later rows: 1e400 is beyond a double's 1.8e308, 1e39 beyond a float's 3.4e38, 3000000000
    // beyond an int's 2147483647. 18446744073709551615 is 2^64 - 1, which would turn into -1 if
    // read as a signed 64-bit number.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "\"actions\" list"},
        {R"({"actions":[{"key":"Escape","down":true}]})",
         "action 0: needs exactly one of \"frame\" and \"time\""},
        {R"({"actions":[{"frame":0,"key":"Escape","down":true}]})",
         "\"frame\" must be a whole number from 1"},
        {R"({"actions":[{"frame":1.5,"key":"Escape","down":true}]})", "\"frame\" must be a whole number"},
        {R"({"actions":[{"frame":1,"key":"Nope","down":true}]})", "(key): \"key\" names no known key"},
        {R"({"actions":[{"frame":1,"key":"Escape"}]})", "\"down\" is missing"},
        {R"({"actions":[{"frame":1},{"frame":2,"axis":"Vertical","value":"x"}]})",
         "action 0: names no action"},
        {R"({"actions":[{"frame":1,"axis":"Vertical","value":"x"}]})", "\"value\" must be a number"},
        {R"({"actions":[{"frame":1,"key":"A","down":true,"click":"B"}]})", "more than one action"},
        {R"({"actions":[{"time":1,"move":"P","position":[1,2]}]})", "\"position\" must be [x, y, z]"},
        {R"({"actions":[{"time":1,"call":"P"}]})", "\"method\" is missing"},
        // Numbers a double cannot hold end the parse, not the program.
        {R"({"actions":[{"frame":1,"axis":"Vertical","value":1e400}]})", "number overflow parsing '1e400'"},
        {R"({"actions":[{"frame":-1e999,"quit":true}]})", "number overflow parsing '-1e999'"},
        {R"({"actions":[{"time":1e309,"quit":true}]})", "number overflow parsing '1e309'"},
        // Numbers a double holds but the game's floats and ints do not.
        {R"({"actions":[{"frame":1,"axis":"Vertical","value":1e300}]})", "\"value\" must be a number"},
        {R"({"actions":[{"frame":1,"orientation":[0,-1e39,0]}]})", "\"orientation\" must be [x, y, z]"},
        {R"({"actions":[{"frame":1,"timeScale":1e39}]})", "\"timeScale\" must be a number >= 0"},
        {R"({"actions":[{"frame":1,"call":"P","method":"M","arg":3000000000}]})", "\"arg\" is out of range"},
        {R"({"actions":[{"frame":1,"call":"P","method":"M","arg":-1e300}]})", "\"arg\" is out of range"},
        {R"({"actions":[{"frame":18446744073709551615,"quit":true}]})",
         "\"frame\" must be a whole number from 1"},
    };
    // Lists nested 100000 deep in otherwise valid JSON; a parser that calls itself for each level
    // could exhaust the stack, so the depth has to be refused first. The string must outlive the
    // loop, as the case keeps only a pointer into it.
    const std::string deep = R"({"actions":[{"frame":1,"quit":true,"note":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}]}";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({deep.c_str(), "nested more than 64 deep"});
    for (const Case& c : all) {
        Script s;
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, "s.json", s, error)) << c.text;
        EXPECT_NE(error.find("s.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
}

namespace {
// Records the last number a script's call passes in; -1 means that no call has come yet.
class Target : public engine::Behaviour {
  public:
    int got = -1;
    void Take(int v) { got = v; }
};
}  // namespace

TEST(ScriptTest, ActionsApplyJustBeforeTheirFrameOrTime) {
    engine::Registry reg;
    // The script names its method as text, so Take has to be registered under that name.
    reg.Register<Target>("Target").Method("Take", &Target::Take);
    engine::RuntimeOptions o;
    // Frames start at 0, 0.5 and 1.0 seconds, so time 1.0 falls due at frame 3. The upper limit
    // lies above 0.5, so no step is shortened.
    o.frameTime = 0.5f;
    o.maxFrameTime = 1.0f;
    engine::Runtime rt(reg, nullptr, o);
    auto* target = rt.CreateObject("Root")->AddComponent<Target>();
    rt.CreateObject("Child", &target->GetGameObject());
    Script s;
    std::string error;
    ASSERT_TRUE(Script::Parse(R"({"actions":[
        {"frame": 2, "key": "Escape", "down": true},   // comments are allowed
        {"time": 1.0, "call": "Root", "method": "Take", "arg": 7},
        {"frame": 3, "move": "Root/Child", "position": [1, 2, 3]},
        {"frame": 3, "call": "Nobody", "method": "Take"},
        {"frame": 4, "quit": true}
    ]})",
                              "s.json", s, error))
        << error;
    // Has to exist before the frames run in order to catch the message about the missing object.
    engine::LogCapture log;
    // Applies the due actions before the step, so that the frame with that stamp already sees
    // them.
    auto frame = [&] {
        s.ApplyDue(rt);
        rt.Step();
    };
    // The key is checked in the frame before its stamp too, so that an action applied early would
    // show.
    frame();  // frame 1
    EXPECT_FALSE(rt.GetInput().GetKeyDown(engine::Key::Escape));
    frame();  // frame 2
    EXPECT_TRUE(rt.GetInput().GetKeyDown(engine::Key::Escape));
    // Frame 2 starts at 0.5 seconds, so the call due at 1.0 must not have run.
    EXPECT_EQ(target->got, -1);
    frame();  // frame 3 starts at t = 1.0
    EXPECT_EQ(target->got, 7);
    EXPECT_EQ(rt.FindByPath("Root/Child")->GetTransform().Position(), (engine::Vector3{1, 2, 3}));
    // A call on an object that is not there is logged and the run goes on: the quit in frame 4
    // still arrives.
    EXPECT_TRUE(log.Contains("no object at \"Nobody\""));
    frame();
    EXPECT_TRUE(rt.App().QuitRequested());
    // The failed call counts as done as well, or the script would not be finished here.
    EXPECT_TRUE(s.Finished());
}

// Through the command's own runner: a script it cannot read is a bad file named on the command line (exit 2);
// a run asked for more seconds than frames can be counted still ends when the script quits.
TEST(ScriptTest, TheRunnerRefusesUnreadableScriptsAndCountsAnyRunLength) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* script;
        double seconds;
        int exitCode;
    };
    // The command line takes at most 1e6 seconds; 1e300 gets through here because the test fills
    // in the options itself. No 64-bit counter holds that many frames, so the run depends on the
    // quit in frame 2 to end.
    const Case cases[] = {
        {"value beyond a double", R"({"actions":[{"frame":1,"axis":"Vertical","value":1e400}]})", 1,
         tarnvale::kExitUsage},
        {"time beyond a double", R"({"actions":[{"time":-1e999,"quit":true}]})", 1, tarnvale::kExitUsage},
        {"seconds beyond any frame count", R"({"actions":[{"frame":2,"quit":true}]})", 1e300,
         tarnvale::kExitOk},
    };
    const fs::path dir = fs::temp_directory_path() / ("tarnvale-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "script.json", std::ios::trunc) << c.script;
        // The runs share one process, so each needs the state of the one before cleared.
        game::GameModel::ResetProcessState();
        tarnvale::Options o;
        o.headless = true;
        o.scene = "Demo";
        // No frame count is set, so the seconds alone give the length of the run.
        o.seconds = c.seconds;
        o.contentDir = TARNVALE_CONTENT;
        o.dataDir = (dir / "data").string();
        o.script = (dir / "script.json").string();
        o.logFile = (dir / "run.log").string();
        testing::internal::CaptureStdout();  // the end-of-run summary
        testing::internal::CaptureStderr();
        EXPECT_EQ(tarnvale::RunGame(o), c.exitCode);
        // Both captures are ended before the next case, which starts its own; the stdout text is
        // dropped.
        std::string printed = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        if (c.exitCode == tarnvale::kExitUsage) {
            EXPECT_NE(printed.find("script.json: not valid JSON"), std::string::npos) << printed;
        }
    }
    // Later tests in the same process must not inherit the last run's state.
    game::GameModel::ResetProcessState();
    fs::remove_all(dir);
}
