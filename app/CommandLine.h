// The `tarnvale` command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarnvale {

// Exit codes of the command.
enum ExitCode : int {
    kExitOk = 0,             // the run ended as asked (frames or seconds done, or the game quit)
    kExitRunFailed = 1,      // the run could not start (no content, the start scene failed to load)
    kExitUsage = 2,          // a bad option, or a file named on the command line is missing or malformed
    kExitContentErrors = 3,  // check-content found errors
    kExitChecksFailed = 4    // an "expect" check of the --script failed
};

// The accepted ranges of the numeric options; the command line refuses anything outside them rather than
// clamping it, so a run is always the run that was asked for.
constexpr double kMinDt = 1e-4;  // --dt, seconds
constexpr double kMaxDt = 1.0;
constexpr double kMaxSeconds = 1e6;     // --seconds: about eleven days of simulated time
constexpr long long kMaxFrames = 1e18;  // --frames: fits a frame counter with room to spare

struct Options {
    bool headless = false;
    bool checkContent = false;
    std::string scene;  // empty: the game's first scene
    unsigned long long seed = 1;
    std::optional<long long> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 72.0;
    bool fixedDt = false;  // --dt was given: the window steps by it too, instead of by real time
    std::string dataDir;
    bool dev = false;
    std::string headset;
    std::string script;
    bool dumpSettings = false;
    bool stats = false;  // print where the frame time went at exit
    std::string logFile;
    std::string contentDir;
    bool autoplay = false;    // the automatic player drives the input
    std::optional<int> team;  // the side: 1 blue army, 2 red army, 0 zombie side; unset: the game's own
    std::string summaryJson;  // also write the end-of-run summary here
    std::string screenshot;   // a picture of the last frame, as PNG (the window only)
};

// The side names of --team and the game model's team numbers.
std::optional<int> TeamFromName(const std::string& name);

struct ParseResult {
    Options options;
    bool exit = false;  // --help or --version was answered, or parsing failed
    int exitCode = kExitOk;
};

// Parses argv. Help and version go to standard output; errors to standard error, naming the option.
ParseResult ParseCommandLine(int argc, const char* const* argv);

}  // namespace tarnvale
