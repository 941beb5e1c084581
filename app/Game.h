// Running the game from the command line: the headless runner and the content check.
#pragma once

#include "CommandLine.h"

namespace tarnvale {

// The scene a run starts in when --scene is not given.
extern const char* const kFirstScene;

int RunGame(const Options& options);
int CheckContent(const Options& options);
// Parses the command line and runs what it asks for; returns the process exit code.
int Main(int argc, const char* const* argv);

}  // namespace tarnvale
