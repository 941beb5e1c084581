// The command line and the run around it: numbers out of range, NaN and empty values are refused naming the
// option and the range; a frame time above the stall limit still simulates the time asked; a --data-dir that
// cannot be used is refused; an output file never overwrites an input, and the summary is replaced whole;
// the content is found beside the executable.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Game.h"
#include "RunSummary.h"
#include "combat/WeaponData.h"
#include "core/AnalyticsTracker.h"
#include "core/GameModel.h"
#include "core/UnitsRegistry.h"

namespace fs = std::filesystem;

namespace {

struct Parsed {
    tarnvale::ParseResult result;
    std::string err;
};

// Takes the arguments by value because it puts the program name in front, as argv[0]; the caller's
// list stays as it was.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tarnvale");
    // These pointers borrow from the strings in args, so the insert has to come first: growing the
    // list afterwards would leave them dangling. There is no null entry at the end, so the count
    // is the array's only bound.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    testing::internal::CaptureStderr();
    Parsed p{tarnvale::ParseCommandLine(static_cast<int>(argv.size()), argv.data()), {}};
    p.err = testing::internal::GetCapturedStderr();
    return p;
}

// Gives an empty string for a file that cannot be opened, the same as for an empty one; a test
// that needs to tell the two apart asks fs::exists as well.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream is destroyed at the end of the statement,
// which flushes and closes it, so a read right after sees the whole text. The folder must exist
// already.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

TEST(CommandLineTest, RefusesNumbersOutOfRangeNaNAndEmptyValuesNamingTheOptionAndTheRange) {
    // A one and 300 zeros, the value 1e300 written out in full. The message expected for it says
    // 1e+300, so the number is shown in short form rather than as typed.
    const std::string digits300 = "1" + std::string(300, '0');
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A message is searched for as a part of the output, so a row may give just the piece that
    // matters. Several values sit one step past a limit: 1000001 seconds, 10^18 + 1 frames and
    // 2^64 for the seed. Doubles near 10^18 are 128 apart, so that frame count is told from the
    // limit only by comparing whole numbers.
    const std::vector<Case> cases = {
        {{"--seconds", "nan"}, "--seconds: must be a number from 0 to 1e+06, not nan"},
        {{"--seconds", "1e300"}, "--seconds: must be a number from 0 to 1e+06, not 1e300"},
        {{"--seconds", digits300}, "--seconds: must be a number from 0 to 1e+06, not 1e+300"},
        {{"--seconds", "inf"}, "not inf"},
        {{"--seconds", "-1"}, "not -1"},
        {{"--seconds", "1000001"}, "not 1000001"},
        {{"--seconds", "10s"}, "not \"10s\""},
        {{"--dt", "nan"}, "--dt: must be a number from 0.0001 to 1, not nan"},
        {{"--dt", "0"}, "--dt: must be a number from 0.0001 to 1, not 0"},
        {{"--dt", "1.5"}, "not 1.5"},
        {{"--frames", "99999999999999999999"}, "--frames: must be a whole number from 0 to 1e+18, not 999"},
        {{"--frames", "1000000000000000001"}, "not 1000000000000000001"},
        {{"--frames", "-1"}, "--frames: must be a whole number"},
        {{"--frames", "2.5"}, "not 2.5"},
        {{"--seed", "-1"}, "--seed: must be a whole number from 0 to 18446744073709551615, not -1"},
        {{"--seed", "18446744073709551616"}, "not 18446744073709551616"},
        {{"--seed", "+5"}, "not +5"},
        {{"--seed", " 5"}, "--seed: must be a whole number"},
        {{"--seed", std::string(400, 'x')}, "not \"xxxxxxxxxxxxxxxxxxxxx...\""},
        {{"--scene", ""}, "--scene: must not be empty"},
        {{"--data-dir", ""}, "--data-dir: must not be empty"},
        {{"--log", ""}, "--log: must not be empty"},
        {{"--script", ""}, "--script: must not be empty"},
        {{"--content", ""}, "--content: must not be empty"},
        {{"check-content", "--content", ""}, "--content: must not be empty"},
        {{"--summary-json", ""}, "--summary-json: must not be empty"},
        {{"--headset", ""}, "--headset: must not be empty"},
        {{"--team", ""}, "--team: must not be empty"},
        {{"--screenshot", ""}, "--screenshot: must not be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back().substr(0, 30));
        Parsed p = Parse(c.args);
        EXPECT_TRUE(p.result.exit);
        EXPECT_EQ(p.result.exitCode, tarnvale::kExitUsage);
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        // Without a line break, find gives npos and substr takes the whole text, so the limit
        // holds then too. Echoing the 400 x's in full would break it.
        EXPECT_LT(p.err.substr(0, p.err.find('\n')).size(), 120u) << "one short line: " << p.err;
    }
}

TEST(CommandLineTest, TakesTheEdgesOfEachRangeExactly) {
    // The defaults are what is expected of an option that is not given, so a row is filled in only
    // as far as the field it changes: 1, -1, 0 after the arguments means seed 1, frames unset and
    // 0 seconds.
    struct Case {
        std::vector<std::string> args;
        unsigned long long seed = 1;
        long long frames = -1;  // -1: unset
        double seconds = -1;    // -1: unset
        double dt = 1.0 / 72.0;
    };
    // 18446744073709551615 is 2^64 - 1, which no double holds, so it comes back equal only if the
    // seed is read as an integer. A 0 for frames or seconds must arrive as a value given, not as
    // unset.
    const std::vector<Case> cases = {
        {{"--seed", "18446744073709551615"}, 18446744073709551615ull},
        {{"--seed", "0"}, 0},
        {{"--frames", "0"}, 1, 0},
        {{"--frames", "1000000000000000000"}, 1, 1000000000000000000LL},
        {{"--seconds", "0"}, 1, -1, 0},
        {{"--seconds", "1e6", "--dt", "1e-4"}, 1, -1, 1e6, 1e-4},
        {{"--dt", "1"}, 1, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Parsed p = Parse(c.args);
        ASSERT_FALSE(p.result.exit) << p.err;
        const tarnvale::Options& o = p.result.options;
        EXPECT_EQ(o.seed, c.seed);
        // Reads an unset option as -1, a value the parser refuses for both options, so it cannot
        // be mistaken for one given.
        EXPECT_EQ(o.frames.value_or(-1), c.frames);
        EXPECT_EQ(o.seconds.value_or(-1), c.seconds);
        // Compared exactly, so the parser's default has to be the very double that 1.0 / 72.0
        // gives, not a rounded decimal.
        EXPECT_EQ(o.dt, c.dt);
        EXPECT_EQ(o.fixedDt, std::find(c.args.begin(), c.args.end(), "--dt") != c.args.end())
            << "only a --dt given fixes the window's frame time";
    }
}

// Each test gets a scratch folder with a script and a private copy of the content, so that a fault here can
// never damage the repository's own files.
class RunFilesTest : public ::testing::Test {
  protected:
    // The process id and the test's name make the folder this test's own, even with several test
    // processes running at once; a leftover from an earlier process with the same id is removed
    // first. The content is copied after the folder is made, as fs::copy does not create missing
    // parents.
    void SetUp() override {
        Reset();
        dir_ = fs::temp_directory_path() / ("tarnvale-cli-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(TARNVALE_CONTENT, dir_ / "content", fs::copy_options::recursive);
        script_ = dir_ / "script.json";
        Write(script_, scriptText_);
    }
    void TearDown() override {
        Reset();
        fs::remove_all(dir_);
    }
    // These classes keep state for the whole process. Run calls this as well, so that a second run
    // inside one test does not start from what the first left behind.
    static void Reset() {
        game::GameModel::ResetProcessState();
        game::WeaponData::ResetProcessState();
        game::AnalyticsTracker::ResetProcessState();
        game::UnitsRegistry::Reset();
    }
    // The shared starting point, a run of 5 frames; script, log, summary and screenshot are left
    // for the test to set. The data folder is named here but not created.
    tarnvale::Options Options() const {
        tarnvale::Options o;
        o.headless = true;
        o.scene = "TestRange";
        o.frames = 5;
        o.contentDir = (dir_ / "content").string();
        o.dataDir = (dir_ / "data").string();
        return o;
    }
    int Run(const tarnvale::Options& o, std::string* err = nullptr, tarnvale::RunSummary* summary = nullptr) {
        Reset();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = tarnvale::RunGame(o, summary);
        // The text is dropped, but the call is needed: it ends the capture, and googletest allows
        // one stdout capture at a time, so the next Run would abort without it.
        testing::internal::GetCapturedStdout();
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return code;
    }

    fs::path dir_, script_;
    const std::string scriptText_ = R"({"actions": [{"frame": 2, "axis": "Vertical", "value": 1}]})";
};

TEST_F(RunFilesTest, AFrameTimeAboveTheStallLimitStillSimulatesTheSecondsAsked) {
    struct Case {
        double dt, seconds;
        long long frames;
    };
    // Frames are seconds divided by frame time: 10 / 0.5 = 20, 3 / 1.0 = 3, 1 / 0.25 = 4. The
    // frame times are powers of two, so their sums carry no rounding error.
    for (const Case& c : {Case{0.5, 10, 20}, Case{1.0, 3, 3}, Case{0.25, 1, 4}}) {
        SCOPED_TRACE(c.dt);
        tarnvale::Options o = Options();
        // Clears the 5 frames the shared options ask for, leaving the seconds to set the length of
        // the run.
        o.frames.reset();
        o.seconds = c.seconds;
        o.dt = c.dt;
        tarnvale::RunSummary s;
        ASSERT_EQ(Run(o, nullptr, &s), tarnvale::kExitOk);
        // Both checks are needed: a frame time cut to a lower limit would either simulate less
        // than asked in the same frames or take more frames to get there.
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_DOUBLE_EQ(s.seconds, c.seconds);
    }
}

TEST_F(RunFilesTest, ADataFolderThatCannotBeUsedIsRefusedNamingTheOption) {
    Write(dir_ / "a-file", "x");
    // The first path is a plain file; the second would need a folder made beneath that file, which
    // the file system refuses.
    for (const fs::path& data : {dir_ / "a-file", dir_ / "a-file" / "below"}) {
        SCOPED_TRACE(data.string());
        tarnvale::Options o = Options();
        o.dataDir = data.string();
        o.logFile = (dir_ / "run.log").string();
        std::string err;
        EXPECT_EQ(Run(o, &err), tarnvale::kExitUsage);
        EXPECT_NE(err.find("--data-dir: \"" + data.string() + "\""), std::string::npos) << err;
        EXPECT_EQ(Read(dir_ / "a-file"), "x");
        EXPECT_FALSE(fs::exists(dir_ / "run.log")) << "refused before any output is opened";
    }
}

TEST_F(RunFilesTest, AnOutputNamingAnInputIsRefusedAndTheInputKept) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    // The folder has to exist for "sub/../script.json" to resolve. The symlink and the hard link
    // are other names for the script; a hard link has no target to follow, so it is recognised
    // only by comparing the files themselves, not their paths.
    fs::create_directories(dir_ / "sub");
    fs::create_symlink(script_, dir_ / "link.json");
    fs::create_hard_link(script_, dir_ / "hard.json");
    Write(data / "settings.db", "");
    const std::string settings = (data / "settings.db").string();
    struct Case {
        bool log;  // else --summary-json
        fs::path file;
        std::string message;
    };
    // The "-wal" and "-journal" names are those SQLite gives its side files, and neither exists
    // here, so they are refused by name. In the same way new.log is refused for where it would be.
    const std::vector<Case> cases = {
        {true, script_, "--log: \"" + script_.string() + "\" is the --script file"},
        {false, script_, "--summary-json: \"" + script_.string() + "\" is the --script file"},
        {true, dir_ / "sub" / ".." / "script.json", "is the --script file"},
        {true, dir_ / "link.json", "is the --script file"},
        {false, dir_ / "hard.json", "is the --script file"},
        {false, settings, "is the settings file"},
        {true, settings + "-wal", "is the settings file"},
        {false, settings + "-journal", "is the settings file"},
        {false, dir_ / "content" / "assets.json", "is inside the content folder"},
        {true, dir_ / "content" / "scenes" / "new.log", "is inside the content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        tarnvale::Options o = Options();
        o.script = script_.string();
        (c.log ? o.logFile : o.summaryJson) = c.file.string();
        const std::string before = fs::exists(c.file) ? Read(c.file) : "";
        std::string err;
        EXPECT_EQ(Run(o, &err), tarnvale::kExitUsage);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(Read(script_), scriptText_);
        EXPECT_EQ(fs::exists(c.file) ? Read(c.file) : "", before);
        // The comparison above would take a new but empty file for none at all, so this asks
        // directly whether it was made.
        EXPECT_FALSE(fs::exists(dir_ / "content" / "scenes" / "new.log"));
    }
    // The two outputs in one file would interleave.
    tarnvale::Options o = Options();
    o.logFile = (dir_ / "out").string();
    // Neither path exists yet, so there are no files to compare: the two must be recognised as one
    // from their paths, once "sub/.." is folded away.
    o.summaryJson = (dir_ / "sub" / ".." / "out").string();
    std::string err;
    EXPECT_EQ(Run(o, &err), tarnvale::kExitUsage);
    EXPECT_NE(err.find("is also the --log file"), std::string::npos) << err;

    // The screenshot is an output like the others.
    const std::pair<fs::path, std::string> shots[] = {
        {script_, "--screenshot: \"" + script_.string() + "\" is the --script file"},
        {dir_ / "content" / "shot.png", "is inside the content folder"},
        {dir_ / "out", "--screenshot: \"" + (dir_ / "out").string() + "\" is also the --log file"},
    };
    for (const auto& [file, message] : shots) {
        SCOPED_TRACE(file.string());
        o = Options();
        o.script = script_.string();
        // The log is set for each shot, since the last one clashes with it; the other two must
        // still be refused for their own reason.
        o.logFile = (dir_ / "out").string();
        o.screenshot = file.string();
        err.clear();
        EXPECT_EQ(Run(o, &err), tarnvale::kExitUsage);
        EXPECT_NE(err.find(message), std::string::npos) << err;
        EXPECT_EQ(Read(script_), scriptText_);
        EXPECT_FALSE(fs::exists(dir_ / "content" / "shot.png"));
    }
}

TEST_F(RunFilesTest, TheSummaryIsReplacedWholeOrNotAtAll) {
    // The folder holds nothing but the summary, so whatever else turns up in it, such as a
    // half-written temporary file, was left by the run.
    const fs::path out = dir_ / "out" / "summary.json";
    fs::create_directories(out.parent_path());
    Write(out, "earlier");
    auto others = [&] {  // anything left in the folder besides the summary itself
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out.parent_path()))
            if (e.path() != out) names.push_back(e.path().filename().string());
        return names;
    };

    // A run refused after the outputs were checked leaves the earlier summary as it was.
    tarnvale::Options o = Options();
    o.summaryJson = out.string();
    o.scene = "NoSuchScene";
    EXPECT_EQ(Run(o), tarnvale::kExitUsage);
    EXPECT_EQ(Read(out), "earlier");
    EXPECT_TRUE(others().empty());

    // A run that ends replaces it with the whole summary; the lines logged before the log opened are in it
    // (here the note that, without a display, the run goes on headless).
    const char* display = std::getenv("DISPLAY");
    // Copied before unsetenv, because the pointer from getenv need not stay valid once the
    // environment changes.
    const std::string savedDisplay = display ? display : "";
    ::unsetenv("DISPLAY");
    o = Options();
    o.headless = false;
    o.summaryJson = out.string();
    o.logFile = (dir_ / "run.log").string();
    tarnvale::RunSummary s;
    EXPECT_EQ(Run(o, nullptr, &s), tarnvale::kExitOk);
    // The run fills s and writes the file, and the two must agree to the last character; parsing
    // the file as well shows that it is valid JSON with the 5 frames asked for.
    EXPECT_EQ(Read(out), s.JsonText());
    EXPECT_EQ(nlohmann::json::parse(Read(out))["frames"], 5);
    EXPECT_TRUE(others().empty());
    if (!savedDisplay.empty()) ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    EXPECT_NE(Read(dir_ / "run.log").find("No window (no display: DISPLAY is not set): running headless."),
              std::string::npos);

    // A summary that cannot be written is refused with a message, naming the option.
    struct Case {
        fs::path file;
        const char* message;
    };
    fs::create_directories(dir_ / "a-folder");
    for (const Case& c :
         {Case{dir_ / "a-folder", "is a folder"}, Case{dir_ / "missing" / "s.json", "cannot write"}}) {
        SCOPED_TRACE(c.file.string());
        o = Options();
        o.summaryJson = c.file.string();
        std::string err;
        EXPECT_EQ(Run(o, &err), tarnvale::kExitUsage);
        EXPECT_NE(err.find("tarnvale: --summary-json: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("\"" + c.file.string() + "\""), std::string::npos) << err;
        // Also rules out a temporary file left inside the folder that was named as the output.
        EXPECT_TRUE(fs::is_empty(dir_ / "a-folder"));
    }
}

TEST(ContentSearchTest, TheContentBesideTheExecutableComesFirstThenTheInstalledOne) {
    const fs::path dir = fs::temp_directory_path() / ("tarnvale-search-" + std::to_string(::getpid()));
    // Only the path is used: the executable itself is never created. From dir/bin/tarnvale the
    // search goes to dir/bin/content, then to dir/share/tarnvale/content.
    const fs::path exe = dir / "bin" / "tarnvale";
    const fs::path beside = dir / "bin" / "content", installed = dir / "share" / "tarnvale" / "content";
    struct Case {
        std::vector<fs::path> present;
        std::string given;
        fs::path found;  // empty: none
    };
    // An explicit path wins over both folders and comes back unchanged, though the test does not
    // create it.
    const std::vector<Case> cases = {
        {{beside, installed}, "", beside},
        {{installed}, "", installed},
        {{beside, installed}, "/elsewhere", "/elsewhere"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found.string());
        // Clears the folders the row before made, or the second row would still find the one
        // beside the executable.
        fs::remove_all(dir);
        fs::create_directories(exe.parent_path());
        for (const fs::path& p : c.present) fs::create_directories(p);
        std::string error;
        EXPECT_EQ(tarnvale::ResolveContentDir(c.given, exe, error), c.found);
        if (c.found.empty()) {
            EXPECT_NE(error.find(beside.string()), std::string::npos) << error;
            EXPECT_NE(error.find(installed.string()), std::string::npos) << error;
        }
    }
    fs::remove_all(dir);
    // Ties the test to the name of its own binary: renaming game_tests means changing this line.
    EXPECT_EQ(tarnvale::ExecutablePath().filename(), "game_tests");
}

}  // namespace
