#include "Game.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include "AutoPlayer.h"
#include "GameTypes.h"
#include "RunSummary.h"
#include "Script.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"

#ifndef TARNVALE_DEFAULT_CONTENT
#define TARNVALE_DEFAULT_CONTENT "content"
#endif

namespace tarnvale {

const char* const kFirstScene = "Survival";

namespace {

// How long a run lasts when neither --frames nor --seconds is given: there is no window to close yet.
constexpr double kDefaultSeconds = 60.0;

std::string ContentDir(const Options& o) {
    return o.contentDir.empty() ? TARNVALE_DEFAULT_CONTENT : o.contentDir;
}

void BuildRegistry(engine::Registry& registry) {
    engine::RegisterEngineTypes(registry);
    game::RegisterGameTypes(registry);
}

// Routes the log to standard error and, with --log, to a file; restores the default when the run ends.
class LogRouting {
  public:
    explicit LogRouting(const std::string& file) {
        if (!file.empty()) {
            out_ = std::make_shared<std::ofstream>(file, std::ios::trunc);
            ok_ = static_cast<bool>(*out_);
        }
        auto out = out_;
        engine::Log::SetSink([out](const std::string& line) {
            std::cerr << line << '\n';
            if (out && *out) *out << line << '\n' << std::flush;
        });
    }
    ~LogRouting() { engine::Log::ResetSink(); }
    bool Ok() const { return ok_; }

  private:
    std::shared_ptr<std::ofstream> out_;
    bool ok_ = true;
};

const char* TypeName(engine::SettingType t) {
    switch (t) {
        case engine::SettingType::Int:
            return "int";
        case engine::SettingType::Float:
            return "float";
        default:
            return "string";
    }
}

}  // namespace

int CheckContent(const Options& options) {
    engine::Registry registry;
    BuildRegistry(registry);
    engine::ContentDatabase db(ContentDir(options), registry);
    std::vector<engine::ContentError> errors;
    db.LoadAssets(errors);
    auto more = db.CheckAll();
    errors.insert(errors.end(), more.begin(), more.end());
    for (auto& e : errors) std::cerr << e.ToString() << '\n';
    std::cout << "checked " << db.SceneNames().size() << " scenes and " << db.TemplatePaths().size()
              << " templates in " << ContentDir(options) << ": " << errors.size() << " errors\n";
    return errors.empty() ? kExitOk : kExitContentErrors;
}

int RunGame(const Options& options, RunSummary* summaryOut) {
    LogRouting logRouting(options.logFile);
    if (!logRouting.Ok()) {
        std::cerr << "tarnvale: --log: cannot write " << options.logFile << '\n';
        return kExitUsage;
    }
    // Opened before the run, so that a file that cannot be written is refused at once, not after it.
    std::ofstream summaryFile;
    if (!options.summaryJson.empty()) {
        summaryFile.open(options.summaryJson, std::ios::trunc);
        if (!summaryFile) {
            std::cerr << "tarnvale: --summary-json: cannot write " << options.summaryJson << '\n';
            return kExitUsage;
        }
    }
    Script script;
    if (!options.script.empty()) {
        std::string error;
        if (!Script::Load(options.script, script, error)) {
            std::cerr << "tarnvale: --script: " << error << '\n';
            return kExitUsage;
        }
    }
    if (!options.headless) engine::Log::Line("No window front end in this build: running headless.");

    engine::Registry registry;
    BuildRegistry(registry);
    engine::ContentDatabase db(ContentDir(options), registry);
    std::vector<engine::ContentError> errors;
    if (!db.LoadAssets(errors)) {
        for (auto& e : errors) engine::Log::Error(e.ToString());
        std::cerr << "tarnvale: no usable content in " << ContentDir(options) << '\n';
        return kExitRunFailed;
    }
    for (auto& e : errors) engine::Log::Error(e.ToString());

    engine::RuntimeOptions ro;
    ro.seed = options.seed;
    ro.frameTime = static_cast<float>(options.dt);
    engine::Runtime runtime(registry, &db, ro);
    engine::InstallEngineServices(runtime);

    std::filesystem::path data = options.dataDir.empty() ? engine::Application::DefaultDataFolder()
                                                         : std::filesystem::path(options.dataDir);
    std::string message;
    runtime.SetSettingsStore(engine::SettingsStore::OpenFile(data / "settings.db", &message));
    if (!message.empty()) engine::Log::Line(message);
    engine::Application& app = runtime.App();
    app.SetDataFolder(data);
    app.SetDevelopmentRun(options.dev);
    if (!options.headset.empty()) app.SetHeadset(options.headset, options.headset);

    std::string scene = options.scene.empty() ? kFirstScene : options.scene;
    if (!runtime.SceneExists(scene)) {
        std::cerr << "tarnvale: --scene: no scene \"" << scene << "\" in " << ContentDir(options) << '\n';
        return kExitUsage;
    }
    // The side is chosen before the start scene loads: the arena sets itself up for it.
    if (options.team) game::GameModel::team = *options.team;
    SummaryRecorder recorder;
    recorder.Begin(runtime);
    std::optional<AutoPlayer> autoPlayer;
    if (options.autoplay) autoPlayer.emplace(options.seed);
    if (!runtime.LoadSceneNow(scene)) return kExitRunFailed;

    // More frames than a long long counts (--seconds 1e300) is an endless run; the cast must not overflow.
    const double wanted =
        std::ceil((options.seconds ? *options.seconds : kDefaultSeconds) / options.dt - 1e-9);
    constexpr double kMaxFrames = static_cast<double>(std::numeric_limits<long long>::max());
    long long frames = options.frames           ? *options.frames
                       : !(wanted < kMaxFrames) ? std::numeric_limits<long long>::max()
                                                : static_cast<long long>(wanted);
    long long ran = 0;
    while (ran < frames && !app.QuitRequested()) {
        // The script first: with both, the auto player has the last word on the controls it uses.
        script.ApplyDue(runtime);
        if (autoPlayer) autoPlayer->Drive(runtime);
        runtime.Step();
        recorder.AfterFrame(runtime);
        ++ran;
    }
    if (autoPlayer) autoPlayer->Release(runtime);

    if (options.dumpSettings)
        for (const auto& e : runtime.Settings().All())
            std::cout << e.key << '\t' << TypeName(e.type) << '\t' << e.value << '\n';
    std::cout << "ran " << ran << " frames (" << runtime.UnscaledTime() << " s) ending in scene \""
              << runtime.CurrentSceneName() << "\"\n";
    RunSummary summary = recorder.Finish(runtime, ran);
    std::cout << summary.Text();
    if (summaryFile.is_open()) {
        summaryFile << summary.Json().dump(2) << '\n';
        summaryFile.close();
        if (!summaryFile) {
            std::cerr << "tarnvale: --summary-json: cannot write " << options.summaryJson << '\n';
            return kExitUsage;
        }
    }
    if (summaryOut) *summaryOut = summary;
    if (script.FailedChecks() > 0) {
        std::cerr << "tarnvale: " << script.FailedChecks() << " scripted checks failed\n";
        return kExitChecksFailed;
    }
    return kExitOk;
}

int Main(int argc, const char* const* argv) {
    ParseResult parsed = ParseCommandLine(argc, argv);
    if (parsed.exit) return parsed.exitCode;
    if (parsed.options.checkContent) return CheckContent(parsed.options);
    return RunGame(parsed.options);
}

}  // namespace tarnvale
