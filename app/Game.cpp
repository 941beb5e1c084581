#include "Game.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include "AutoPlayer.h"
#include "ContentRules.h"
#include "FrontEnd.h"
#include "GameTypes.h"
#include "RunSummary.h"
#include "Script.h"
#include "core/GameModel.h"
#include "core/SceneNames.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"

namespace tarnvale {

namespace fs = std::filesystem;

const char* const kFirstScene = game::scenes::kPrivacyPolicy;

namespace {

// How long a headless run lasts when neither --frames nor --seconds is given (a window runs until closed).
constexpr double kDefaultSeconds = 60.0;

std::string Quoted(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

void BuildRegistry(engine::Registry& registry) {
    engine::RegisterEngineTypes(registry);
    game::RegisterGameTypes(registry);
}

// Routes the log to standard error and, once Open names a file, to that file too. The file is opened only
// after the run's inputs are read; the lines logged before that are kept and written first, so the file
// still holds the whole log. Restores the default sink when the run ends.
class LogRouting {
  public:
    explicit LogRouting(bool fileToCome) : state_(std::make_shared<State>()) {
        state_->buffering = fileToCome;
        auto state = state_;
        engine::Log::SetSink([state](const std::string& line) {
            std::cerr << line << '\n';
            if (state->buffering) state->early.push_back(line);
            if (state->out && *state->out) *state->out << line << '\n' << std::flush;
        });
    }
    ~LogRouting() { engine::Log::ResetSink(); }

    bool Open(const std::string& file) {
        auto out = std::make_shared<std::ofstream>(file, std::ios::trunc);
        if (!*out) return false;
        for (const std::string& line : state_->early) *out << line << '\n';
        out->flush();
        state_->early.clear();
        state_->buffering = false;
        state_->out = out;
        return static_cast<bool>(*out);
    }

  private:
    struct State {
        bool buffering = false;
        std::vector<std::string> early;
        std::shared_ptr<std::ofstream> out;
    };
    std::shared_ptr<State> state_;
};

// A file replaced whole: the text goes to a temporary file in the target's folder, which is renamed over the
// target only once it is completely written. The target holds the earlier file or the new one, never a part;
// if anything fails, the temporary file is removed and the target is left as it was.
class ReplacedFile {
  public:
    ReplacedFile() = default;
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    ~ReplacedFile() { Discard(); }

    bool Create(const fs::path& given, std::string& error) {
        std::error_code ec;
        // Through a symbolic link to the file it names, so the link stays a link.
        target_ = fs::weakly_canonical(fs::absolute(given, ec), ec);
        if (ec) target_ = fs::absolute(given);
        if (fs::is_directory(target_, ec)) {
            error = Quoted(given) + " is a folder";
            return false;
        }
        std::string name = (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) {
            error = "cannot write " + Quoted(given) + " (" + std::strerror(errno) + ")";
            return false;
        }
        temp_ = name;
        // mkstemp makes the file private; give it the mode a plain new file would have.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
        return true;
    }

    bool Commit(const std::string& text, std::string& error) {
        const char* p = text.data();
        size_t left = text.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Fail(error);
            p += n;
            left -= static_cast<size_t>(n);
        }
        if (::fsync(fd_) != 0) return Fail(error);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(error);
        temp_.clear();
        return true;
    }

  private:
    bool Fail(std::string& error) {
        error = "cannot write " + Quoted(target_) + " (" + std::strerror(errno) + ")";
        Discard();
        return false;
    }
    void Discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
    }

    fs::path target_;
    std::string temp_;
    int fd_ = -1;
};

// The path a name resolves to: absolute, with symbolic links, "." and ".." resolved as far as it exists.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    fs::path absolute = fs::absolute(p, ec);
    if (ec) return p.lexically_normal();
    fs::path r = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : r;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    if (Resolved(a) == Resolved(b)) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;  // hard links
}

bool Inside(const fs::path& p, const fs::path& folder) {
    fs::path f = Resolved(folder);
    if (f.filename().empty()) f = f.parent_path();  // "dir/"
    const fs::path q = Resolved(p);
    return std::mismatch(f.begin(), f.end(), q.begin(), q.end()).first == f.end();
}

// Refuses an output file that names one of the run's inputs, or the other output: opening it for writing
// would destroy the input before it is read. Returns the message, empty when the outputs are safe.
std::string CheckOutputs(const Options& o, const fs::path& content, const fs::path& data) {
    struct Input {
        fs::path path;
        std::string what;
    };
    std::vector<Input> inputs;
    if (!o.script.empty()) inputs.push_back({o.script, "the --script file"});
    const fs::path settings = data / "settings.db";
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"})
        inputs.push_back(
            {settings.string() + suffix, "the settings file " + Quoted(settings.string() + suffix)});
    struct Output {
        const char* option;
        const std::string& file;
    };
    const Output outputs[] = {
        {"--log", o.logFile}, {"--summary-json", o.summaryJson}, {"--screenshot", o.screenshot}};
    for (const Output& out : outputs) {
        if (out.file.empty()) continue;
        auto refuse = [&](const std::string& what) {
            return std::string(out.option) + ": " + Quoted(out.file) + " is " + what +
                   "; it is not overwritten";
        };
        for (const Input& in : inputs)
            if (SameFile(out.file, in.path)) return refuse(in.what);
        if (Inside(out.file, content)) return refuse("inside the content folder " + Quoted(content));
    }
    if (!o.logFile.empty() && !o.summaryJson.empty() && SameFile(o.logFile, o.summaryJson))
        return "--summary-json: " + Quoted(o.summaryJson) + " is also the --log file";
    for (const std::string* other : {&o.logFile, &o.summaryJson})
        if (!o.screenshot.empty() && !other->empty() && SameFile(o.screenshot, *other))
            return "--screenshot: " + Quoted(o.screenshot) + " is also the " +
                   (other == &o.logFile ? "--log" : "--summary-json") + " file";
    return {};
}

// A --data-dir named on the command line must be a folder we can use; returns why not, empty when usable.
std::string CheckDataDir(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return Quoted(dir) + " is not a folder";
    fs::create_directories(dir, ec);
    if (ec) return Quoted(dir) + " cannot be created (" + ec.message() + ")";
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0)
        return Quoted(dir) + " cannot be used (" + std::strerror(errno) + ")";
    return {};
}

// The frames a run lasts. The command line keeps --seconds and --dt in range; this still checks before the
// cast, so that no value makes the conversion undefined.
long long FrameCount(const Options& o) {
    if (o.frames) return std::max(0LL, *o.frames);
    const double frames = std::ceil((o.seconds ? *o.seconds : kDefaultSeconds) / o.dt - 1e-9);
    if (!(frames > 0)) return 0;
    return frames < static_cast<double>(kMaxFrames) ? static_cast<long long>(frames) : kMaxFrames;
}

// The content folder of a run, or empty after printing where it was looked for.
fs::path RunContentDir(const Options& o) {
    std::string error;
    fs::path dir = ResolveContentDir(o.contentDir, ExecutablePath(), error);
    if (dir.empty()) std::cerr << "tarnvale: " << error << '\n';
    return dir;
}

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

std::string Shortest(float v) {
    char text[32];
    std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// What the store has left in the settings, read the way the game reads it (defaults included): the item
// equipped in each slot, the items owned, and the condition of each owned main weapon (with its
// ammunition fill) and armour.
std::string EquipmentText() {
    using game::GameModel;
    using game::MemberName;
    std::string owned;
    std::string conditions;
    auto list = [](std::string& to, const std::string& entry) { to += (to.empty() ? "" : ", ") + entry; };
    for (const auto& [name, value] : game::EnumMembers<game::WeaponType>::List()) {
        const auto weapon = static_cast<game::WeaponType>(value);
        if (!GameModel::IsWeaponPurchased(weapon)) continue;
        list(owned, name);
        if (weapon != game::WeaponType::Pistol1 && weapon != game::WeaponType::Pistol2)
            list(conditions, name + " " + Shortest(GameModel::GetGunCondition(weapon)) + " (ammunition " +
                                 Shortest(GameModel::GetWeaponAmmo(weapon)) + ")");
    }
    for (const auto& [name, value] : game::EnumMembers<game::ArmorType>::List()) {
        const auto armor = static_cast<game::ArmorType>(value);
        if (!GameModel::IsArmorPurchased(armor)) continue;
        list(owned, name);
        list(conditions, name + " " + Shortest(GameModel::GetArmorCondition(armor)));
    }
    for (const auto& [name, value] : game::EnumMembers<game::HelmetType>::List())
        if (GameModel::IsHelmetPurchased(static_cast<game::HelmetType>(value))) list(owned, name);
    return "equipped: pistol " + MemberName(GameModel::GetActivePistol()) + ", main weapon " +
           MemberName(GameModel::GetActiveMainWeapon()) + ", armour " +
           MemberName(GameModel::GetActiveArmor()) + ", helmet " + MemberName(GameModel::GetActiveHelmet()) +
           "\nowned: " + (owned.empty() ? "none" : owned) +
           "\ncondition: " + (conditions.empty() ? "none" : conditions) + "\n";
}

}  // namespace

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

std::vector<fs::path> ContentSearchPath(const fs::path& executable) {
    if (executable.empty()) return {};
    const fs::path dir = executable.parent_path();
    return {dir / "content", (dir / ".." / "share" / "tarnvale" / "content").lexically_normal()};
}

fs::path ResolveContentDir(const std::string& given, const fs::path& executable, std::string& error) {
    if (!given.empty()) return given;
    const std::vector<fs::path> places = ContentSearchPath(executable);
    std::string looked;
    for (const fs::path& place : places) {
        std::error_code ec;
        if (fs::is_directory(place, ec)) return place;
        looked += (looked.empty() ? "" : ", ") + Quoted(place);
    }
    error = places.empty() ? "no content folder: the executable's own folder is unknown; give --content DIR"
                           : "no content folder: looked in " + looked + "; give --content DIR";
    return {};
}

int CheckContent(const Options& options) {
    const fs::path content = RunContentDir(options);
    if (content.empty()) return kExitRunFailed;
    engine::Registry registry;
    BuildRegistry(registry);
    engine::ContentDatabase db(content, registry);
    std::vector<engine::ContentError> errors;
    db.LoadAssets(errors);
    auto more = db.CheckAll();
    errors.insert(errors.end(), more.begin(), more.end());
    auto rules = CheckSceneRules(db, registry);
    errors.insert(errors.end(), rules.begin(), rules.end());
    for (auto& e : errors) std::cerr << e.ToString() << '\n';
    std::cout << "checked " << db.SceneNames().size() << " scenes and " << db.TemplatePaths().size()
              << " templates in " << content.string() << ": " << errors.size() << " errors\n";
    return errors.empty() ? kExitOk : kExitContentErrors;
}

int RunGame(const Options& options, RunSummary* summaryOut) {
    LogRouting logRouting(!options.logFile.empty());
    const fs::path content = RunContentDir(options);
    if (content.empty()) return kExitRunFailed;
    // A folder named on the command line must work; the default one only gets the settings store's message.
    if (!options.dataDir.empty()) {
        if (std::string why = CheckDataDir(options.dataDir); !why.empty()) {
            std::cerr << "tarnvale: --data-dir: " << why << '\n';
            return kExitUsage;
        }
    }
    const fs::path data =
        options.dataDir.empty() ? engine::Application::DefaultDataFolder() : fs::path(options.dataDir);
    if (std::string clash = CheckOutputs(options, content, data); !clash.empty()) {
        std::cerr << "tarnvale: " << clash << '\n';
        return kExitUsage;
    }

    // The inputs are read before any output is opened.
    Script script;
    if (!options.script.empty()) {
        std::string error;
        if (!Script::Load(options.script, script, error)) {
            std::cerr << "tarnvale: --script: " << error << '\n';
            return kExitUsage;
        }
    }

    engine::Registry registry;
    BuildRegistry(registry);
    engine::ContentDatabase db(content, registry);
    std::vector<engine::ContentError> errors;
    if (!db.LoadAssets(errors)) {
        for (auto& e : errors) engine::Log::Error(e.ToString());
        std::cerr << "tarnvale: no usable content in " << content.string() << '\n';
        return kExitRunFailed;
    }
    for (auto& e : errors) engine::Log::Error(e.ToString());

    if (!options.logFile.empty() && !logRouting.Open(options.logFile)) {
        std::cerr << "tarnvale: --log: cannot write " << Quoted(options.logFile) << '\n';
        return kExitUsage;
    }
    // Made before the run, so that a file that cannot be written is refused at once, not after it.
    ReplacedFile summaryFile;
    if (!options.summaryJson.empty()) {
        std::string error;
        if (!summaryFile.Create(options.summaryJson, error)) {
            std::cerr << "tarnvale: --summary-json: " << error << '\n';
            return kExitUsage;
        }
    }

    engine::RuntimeOptions ro;
    ro.seed = options.seed;
    ro.frameTime = static_cast<float>(options.dt);
    // A frame time above the stall limit would be cut to it, and the run would simulate less time than
    // asked; the limit rises to the frame time instead.
    ro.maxFrameTime = std::max(ro.maxFrameTime, ro.frameTime);
    engine::Runtime runtime(registry, &db, ro);
    engine::InstallEngineServices(runtime);

    std::string message;
    runtime.SetSettingsStore(engine::SettingsStore::OpenFile(data / "settings.db", &message));
    if (!message.empty()) engine::Log::Line(message);
    engine::Application& app = runtime.App();
    app.SetDataFolder(data);
    // Built navigation meshes outlive the run there: later starts load them instead of building.
    if (auto* nav = runtime.GetService<engine::NavigationWorld>())
        nav->SetCacheFolder(engine::NavigationWorld::DefaultCacheFolder());
    app.SetDevelopmentRun(options.dev);
    if (!options.headset.empty()) app.SetHeadset(options.headset, options.headset);

    std::string scene = options.scene.empty() ? kFirstScene : options.scene;
    if (!runtime.SceneExists(scene)) {
        std::cerr << "tarnvale: --scene: no scene \"" << scene << "\" in " << content.string() << '\n';
        return kExitUsage;
    }
    // The side is chosen before the start scene loads: the arena sets itself up for it.
    if (options.team) game::GameModel::team = *options.team;
    SummaryRecorder recorder;
    recorder.Begin(runtime);
    std::optional<AutoPlayer> autoPlayer;
    if (options.autoplay) autoPlayer.emplace(options.seed, options.team.value_or(game::kTeamBlue));
    runtime.SetStatsEnabled(options.stats);  // before the first load, so that it counts too
    std::unique_ptr<engine::frontend::Window> window = options.headless ? nullptr : OpenWindow(runtime);
    if (!runtime.LoadSceneNow(scene)) return kExitRunFailed;

    // A window runs until it is closed unless a length is given, stepping by real time unless --dt is.
    const bool realTime = window && !options.fixedDt;
    long long frames = FrameCount(options);
    if (window && !options.frames && (realTime || !options.seconds)) frames = kMaxFrames;
    if (window) window->FrameSeconds();
    long long ran = 0;
    while (ran < frames && !app.QuitRequested()) {
        if (window && !window->HandleEvents()) break;
        // The script first: with both, the auto player has the last word on the controls it uses.
        script.ApplyDue(runtime);
        if (autoPlayer) autoPlayer->Drive(runtime);
        if (realTime)
            runtime.StepReal(window->FrameSeconds());
        else
            runtime.Step();
        recorder.AfterFrame(runtime);
        if (window) window->Present();
        ++ran;
        if (realTime && options.seconds && runtime.UnscaledTime() >= *options.seconds) break;
    }
    if (autoPlayer) autoPlayer->Release(runtime);
    if (!options.screenshot.empty()) {
        std::string error;
        if (!window) {
            std::cerr << "tarnvale: --screenshot: this run has no window, so there is no picture to save\n";
        } else if (!window->SaveScreenshot(options.screenshot, 1, error)) {
            std::cerr << "tarnvale: --screenshot: " << error << '\n';
            return kExitUsage;
        }
    }

    if (options.dumpSettings) {
        for (const auto& e : runtime.Settings().All())
            std::cout << e.key << '\t' << TypeName(e.type) << '\t' << e.value << '\n';
        std::cout << EquipmentText();
    }
    std::cout << "ran " << ran << " frames (" << runtime.UnscaledTime() << " s) ending in scene \""
              << runtime.CurrentSceneName() << "\"\n";
    RunSummary summary = recorder.Finish(runtime, ran);
    std::cout << summary.Text();
    if (const engine::FrameStats* stats = runtime.Stats()) std::cout << stats->Report();
    if (!options.summaryJson.empty()) {
        std::string error;
        if (!summaryFile.Commit(summary.JsonText(), error)) {
            std::cerr << "tarnvale: --summary-json: " << error << '\n';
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
