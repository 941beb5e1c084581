#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "core/Sides.h"
#include "engine/Application.h"

#ifndef TARNVALE_VERSION
#define TARNVALE_VERSION "0.0.0"
#endif

namespace tarnvale {

std::optional<int> TeamFromName(const std::string& name) {
    if (name == "blue") return game::kTeamBlue;
    if (name == "red") return game::kTeamRed;
    if (name == "zombie") return game::kTeamZombie;
    return std::nullopt;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App app{"Tarnvale: a first-person arena shooter for mobile VR headsets.", "tarnvale"};
    app.set_version_flag("--version", std::string("tarnvale ") + TARNVALE_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window (the only front end in this build)");
    app.add_option("--scene", o.scene, "Start in this scene instead of the game's first scene");
    app.add_option("--seed", o.seed, "Seed of the engine's random stream (default 1)");
    auto* frames = app.add_option("--frames", o.frames, "Run this many frames, then exit")
                       ->check(CLI::NonNegativeNumber);
    auto* seconds = app.add_option("--seconds", o.seconds, "Run this many simulated seconds, then exit")
                        ->check(CLI::NonNegativeNumber);
    frames->excludes(seconds);
    app.add_option("--dt", o.dt, "Fixed frame time in seconds (default 1/72)")->check(CLI::Range(1e-4, 1.0));
    app.add_option("--data-dir", o.dataDir,
                   "Folder of the stored settings (default $XDG_DATA_HOME/tarnvale)");
    app.add_flag("--dev", o.dev, "Development run: enables the development aids");
    std::string models;
    for (auto& [name, value] : engine::Application::HeadsetModels())
        if (value != 0) models += (models.empty() ? "" : ", ") + name;
    app.add_option("--headset", o.headset,
                   "Headset model the runtime reports (" + models + "); none by default")
        ->check([](const std::string& v) -> std::string {
            for (auto& [name, value] : engine::Application::HeadsetModels())
                if (name == v && value != 0) return {};
            return "unknown headset model \"" + v + "\"";
        });
    app.add_option("--script", o.script, "Scripted input: a JSON timeline of actions")
        ->check(CLI::ExistingFile);
    app.add_flag("--dump-settings", o.dumpSettings, "Print every stored setting at exit");
    app.add_option("--log", o.logFile, "Also write the debug log to this file");
    app.add_option("--content", o.contentDir, "Content folder (default: the game's own)");
    app.add_flag("--autoplay", o.autoplay,
                 "The automatic player plays: it aims, fires, bites and walks to pickups");
    std::string team;
    app.add_option("--team", team, "The side to play: blue, red or zombie (default: the game's own, blue)")
        ->check([](const std::string& v) -> std::string {
            return TeamFromName(v) ? "" : "unknown side \"" + v + "\" (blue, red or zombie)";
        });
    app.add_option("--summary-json", o.summaryJson, "Also write the end-of-run summary to this file as JSON");
    auto* check = app.add_subcommand("check-content", "Load every scene and template and report all errors");
    check->add_option("--content", o.contentDir, "Content folder (default: the game's own)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        result.exit = true;
        result.exitCode = kExitOk;
        return result;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        result.exit = true;
        result.exitCode = kExitOk;
        return result;
    } catch (const CLI::ParseError& e) {
        std::cerr << "tarnvale: " << e.what() << "\n(see tarnvale --help)\n";
        result.exit = true;
        result.exitCode = kExitUsage;
        return result;
    }
    o.checkContent = check->parsed();
    if (!team.empty()) o.team = TeamFromName(team);
    return result;
}

}  // namespace tarnvale
