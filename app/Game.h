// Running the game from the command line: the headless runner and the content check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace tarnvale {

// The scene a run starts in when --scene is not given.
extern const char* const kFirstScene;

struct RunSummary;

// This program's own file (from /proc/self/exe); empty when it cannot be told.
std::filesystem::path ExecutablePath();
// Where the content is looked for without --content, in order: a "content" folder beside the executable (the
// build tree links one there), then ../share/tarnvale/content from it (an installed copy). Never a path fixed
// at build time, so a build or an installed copy can be moved.
std::vector<std::filesystem::path> ContentSearchPath(const std::filesystem::path& executable);
// --content when given, otherwise the first folder of ContentSearchPath that exists. Empty when there is
// none, with `error` naming every place looked in.
std::filesystem::path ResolveContentDir(const std::string& given, const std::filesystem::path& executable,
                                        std::string& error);

// Runs the game as the options ask; when `summary` is given it receives the end-of-run summary too.
int RunGame(const Options& options, RunSummary* summary = nullptr);
int CheckContent(const Options& options);
// Parses the command line and runs what it asks for; returns the process exit code.
int Main(int argc, const char* const* argv);

}  // namespace tarnvale
