/*
 * Turns argv into an Options value and a verdict on whether the process should stop at once, and
 * with which exit code. Flags and text options are bound straight to Options fields, while the
 * numbers and the side land in local strings first. A number is read twice by the same reader with
 * the same bounds: a validator words the refusal during parsing, and a second read stores the
 * value afterwards. Options that were not given keep the defaults of the struct.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "core/Sides.h"
#include "engine/Application.h"

#ifndef TARNVALE_VERSION
#define TARNVALE_VERSION "0.0.0"
#endif

namespace tarnvale {

// Exact and case-sensitive: "Blue" gives nullopt. ParseCommandLine uses it both to refuse a name
// and to convert the accepted one; its help and error texts list the names separately and need the
// same change.
std::optional<int> TeamFromName(const std::string& name) {
    if (name == "blue") return game::kTeamBlue;
    if (name == "red") return game::kTeamRed;
    if (name == "zombie") return game::kTeamZombie;
    return std::nullopt;
}

namespace {

// Numbers in messages are printed short: a range as "1e+06", a refused 300-digit value as "1e+300".
std::string Short(double v) {
    char text[32];
    // Six significant digits at most, so even "-1.79769e+308" fits the buffer with room left.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// How a refused value is shown: as typed when short; a long number as the number it reads as (a 300-digit
// value as "1e+300"); anything else long quoted and cut.
std::string Shown(const std::string& text) {
    constexpr size_t kLong = 24;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod must have consumed the whole text. Empty text needs its own test, because there the
    // end pointer equals both the start and the end. "nan" and "inf" count as numbers here and are
    // shown unquoted.
    const bool number = !text.empty() && end == text.c_str() + text.size();
    if (number && text.size() <= kLong) return text;
    if (number) return Short(v);
    // A 30-character text becomes its first 21 characters plus "...", 24 in all, inside the
    // quotes.
    return "\"" + (text.size() > kLong ? text.substr(0, kLong - 3) + "..." : text) + "\"";
}

// A decimal number in [lo, hi]; NaN, infinities and anything out of range are refused.
std::optional<double> ReadReal(const std::string& text, double lo, double hi) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it can't use, so the pointer test is what refuses
    // "1.5s". It also reads "nan", which is neither below lo nor above hi and would pass the range
    // test without isfinite.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Decimal digits only (no sign, no blanks), at most `hi`.
std::optional<unsigned long long> ReadWhole(const std::string& text, unsigned long long hi) {
    unsigned long long v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // One past 2^64-1 sets ec instead of wrapping to 0, and "12x" leaves ptr short of the end.
    if (text.empty() || text[0] < '0' || text[0] > '9' || ec != std::errc() ||
        ptr != text.data() + text.size() || v > hi)
        return std::nullopt;
    return v;
}

// Validators, so that a refused value reads like every other option error: "--seconds: must be ...".
CLI::Validator RealIn(double lo, double hi) {
    // CLI11 takes an empty returned string as acceptance and any other as the error text. The
    // bounds are captured by value because the validator outlives this call.
    return CLI::Validator(
        [lo, hi](std::string& v) -> std::string {
            if (ReadReal(v, lo, hi)) return {};
            return "must be a number from " + Short(lo) + " to " + Short(hi) + ", not " + Shown(v);
        },
        "");
}

// The bound comes a second time as text so that the caller picks its form: the seed's limit is
// printed with all its digits, the frame limit as "1e+18".
CLI::Validator WholeUpTo(unsigned long long hi, const std::string& shownHi) {
    return CLI::Validator(
        [hi, shownHi](std::string& v) -> std::string {
            if (ReadWhole(v, hi)) return {};
            return "must be a whole number from 0 to " + shownHi + ", not " + Shown(v);
        },
        "");
}

// Options uses an empty string for "not given", so an empty value would pass unnoticed as the
// default.
const CLI::Validator kNotEmpty(
    [](std::string& v) -> std::string { return v.empty() ? "must not be empty" : std::string(); }, "");

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    // CLI11 writes through this reference while parsing, so a result returned after an error may
    // be partly filled; callers must look at exit before using the options.
    Options& o = result.options;
    CLI::App app{"Tarnvale: a first-person arena shooter for mobile VR headsets.", "tarnvale"};
    app.set_version_flag("--version", std::string("tarnvale ") + TARNVALE_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window");
    // The numbers are taken as text and read here: CLI11's own conversion lets NaN through its range
    // checks and clamps or wraps what does not fit.
    std::string seed, framesText, secondsText, dt;
    constexpr auto kMaxSeed = std::numeric_limits<unsigned long long>::max();
    app.add_option("--seed", seed, "Seed of the engine's random stream, 0 to 2^64-1 (default 1)")
        ->type_name("N")
        ->check(WholeUpTo(kMaxSeed, std::to_string(kMaxSeed)));
    auto* frames = app.add_option("--frames", framesText, "Run this many frames (0 to 1e18), then exit")
                       ->type_name("N")
                       ->check(WholeUpTo(kMaxFrames, Short(kMaxFrames)));
    auto* seconds =
        app.add_option("--seconds", secondsText, "Run this many simulated seconds (0 to 1e6), then exit")
            ->type_name("S")
            ->check(RealIn(0, kMaxSeconds));
    // Giving both is a parse error, so at most one of the two limits is set after a successful
    // parse.
    frames->excludes(seconds);
    app.add_option("--dt", dt, "Fixed frame time in seconds, 1e-4 to 1 (default 1/72)")
        ->type_name("S")
        ->check(RealIn(kMinDt, kMaxDt));
    app.add_option("--scene", o.scene, "Start in this scene instead of the game's first scene")
        ->check(kNotEmpty);
    app.add_option("--data-dir", o.dataDir, "Folder of the stored settings (default $XDG_DATA_HOME/tarnvale)")
        ->check(kNotEmpty);
    app.add_flag("--dev", o.dev, "Development run: enables the development aids");
    // Models whose value is 0 are left out of the help text, and the check below refuses them by
    // the same test; the two must stay in step.
    std::string models;
    for (auto& [name, value] : engine::Application::HeadsetModels())
        if (value != 0) models += (models.empty() ? "" : ", ") + name;
    app.add_option("--headset", o.headset,
                   "Headset model the runtime reports (" + models + "); none by default")
        ->check(kNotEmpty)
        ->check([](const std::string& v) -> std::string {
            for (auto& [name, value] : engine::Application::HeadsetModels())
                if (name == v && value != 0) return {};
            return "unknown headset model \"" + v + "\"";
        });
    app.add_option("--script", o.script, "Scripted input: a JSON timeline of actions")
        ->check(kNotEmpty)
        ->check(CLI::ExistingFile);
    app.add_flag("--dump-settings", o.dumpSettings,
                 "Print every stored setting at exit, then what is equipped, owned and how worn");
    app.add_flag("--stats", o.stats,
                 "Print at exit the median and 99th percentile of each frame phase and of scene loads");
    app.add_option("--log", o.logFile, "Also write the debug log to this file")->check(kNotEmpty);
    app.add_option("--content", o.contentDir, "Content folder (default: the game's own)")->check(kNotEmpty);
    app.add_flag("--autoplay", o.autoplay,
                 "The automatic player plays: it aims, fires, bites and walks to pickups; in a menu with the "
                 "store it buys and repairs first");
    std::string team;
    app.add_option("--team", team, "The side to play: blue, red or zombie (default: the game's own, blue)")
        ->check(kNotEmpty)
        ->check([](const std::string& v) -> std::string {
            return TeamFromName(v) ? "" : "unknown side \"" + v + "\" (blue, red or zombie)";
        });
    app.add_option("--summary-json", o.summaryJson, "Also write the end-of-run summary to this file as JSON")
        ->check(kNotEmpty);
    app.add_option("--screenshot", o.screenshot, "Save a picture of the window's last frame to this PNG file")
        ->type_name("FILE")
        ->check(kNotEmpty);
    // The subcommand has its own --content bound to the same field, so the folder can be given
    // before or after "check-content".
    auto* check = app.add_subcommand("check-content", "Load every scene and template and report all errors");
    check->add_option("--content", o.contentDir, "Content folder (default: the game's own)")
        ->check(kNotEmpty);

    try {
        // Help and version requests arrive as exceptions too. Both types derive from ParseError,
        // so their handlers must come first, or --help would end as a usage error with exit code
        // 2.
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
    // The validators above accepted these texts, so each reads.
    if (!seed.empty()) o.seed = *ReadWhole(seed, kMaxSeed);
    // The cast can't overflow: the limit of 1e18 is below the long long maximum of about 9.2e18.
    if (!framesText.empty()) o.frames = static_cast<long long>(*ReadWhole(framesText, kMaxFrames));
    if (!secondsText.empty()) o.seconds = *ReadReal(secondsText, 0, kMaxSeconds);
    if (!dt.empty()) o.dt = *ReadReal(dt, kMinDt, kMaxDt);
    // Set by the presence of the option, not by its value: typing the default frame time still
    // fixes the step.
    o.fixedDt = !dt.empty();
    return result;
}

}  // namespace tarnvale
