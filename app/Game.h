// Running the game from the command line: the headless runner and the content check.
#pragma once

#include "CommandLine.h"

namespace tarnvale {

// The scene a run starts in when --scene is not given.
extern const char* const kFirstScene;

struct RunSummary;

// Runs the game as the options ask; when `summary` is given it receives the end-of-run summary too.
int RunGame(const Options& options, RunSummary* summary = nullptr);
int CheckContent(const Options& options);
// Parses the command line and runs what it asks for; returns the process exit code.
int Main(int argc, const char* const* argv);

}  // namespace tarnvale
