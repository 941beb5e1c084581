// Loading the arena scene "Survival" from the real content, as a player meets it: the first start ever
// (no mesh cache anywhere), a later start (the mesh comes from the cache folder) and a reload within the
// run (death, restart, the victory screen: the mesh comes from memory). Each figure is the median of a few
// loads, printed beside the time Recast itself spent building the same geometry. After each load the
// arena runs its first second, in which its obstacle set is laid out and comes into the navigation mesh:
// the slowest frame of that second, and Recast's time in it.
//
//   build/release/bench/scene_load_bench [content folder] [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

#ifndef TARNVALE_BENCH_CONTENT
#define TARNVALE_BENCH_CONTENT "content"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = "Survival";

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A fresh start of the game: its own registry, content and runtime, the mesh cache folder given.
class Start {
  public:
    Start(const std::string& content, const fs::path& cacheFolder) {
        engine::RegisterEngineTypes(registry_);
        game::RegisterGameTypes(registry_);
        db_ = std::make_unique<engine::ContentDatabase>(content, registry_);
        std::vector<engine::ContentError> errors;
        ok_ = db_->LoadAssets(errors);
        runtime_ = std::make_unique<engine::Runtime>(registry_, db_.get());
        engine::InstallEngineServices(*runtime_);
        runtime_->GetService<engine::NavigationWorld>()->SetCacheFolder(cacheFolder);
    }
    // Wall time of one replacing load of the scene, or a negative time when it failed.
    double Load() {
        auto start = std::chrono::steady_clock::now();
        if (!ok_ || !runtime_->LoadSceneNow(kScene)) return -1;
        double s = Seconds(start);
        return runtime_->GetService<engine::NavigationWorld>()->HasMesh() ? s : -1;
    }
    // The slowest frame of the first second of play after a load.
    double SlowestFrameOfFirstSecond() {
        double slowest = 0;
        for (int frame = 0; frame < 72; ++frame) {
            auto start = std::chrono::steady_clock::now();
            runtime_->Step();
            slowest = std::max(slowest, Seconds(start));
        }
        return slowest;
    }

  private:
    engine::Registry registry_;
    std::unique_ptr<engine::ContentDatabase> db_;
    std::unique_ptr<engine::Runtime> runtime_;
    bool ok_ = false;
};

struct Figure {
    std::vector<double> load, build, frame, frameBuild;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string content = argc > 1 ? argv[1] : TARNVALE_BENCH_CONTENT;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const fs::path folder = fs::temp_directory_path() / ("tarnvale-scene-load-" + std::to_string(::getpid()));
    engine::Log::SetSink([](const std::string&) {});

    Figure cold, disk, reload;
    auto measure = [](Figure& f, Start& start) {
        double before = engine::NavigationWorld::CacheStatistics().buildSeconds;
        f.load.push_back(start.Load());
        f.build.push_back(engine::NavigationWorld::CacheStatistics().buildSeconds - before);
        before = engine::NavigationWorld::CacheStatistics().buildSeconds;
        f.frame.push_back(start.SlowestFrameOfFirstSecond());
        f.frameBuild.push_back(engine::NavigationWorld::CacheStatistics().buildSeconds - before);
    };
    for (int i = 0; i < runs; ++i) {
        // The first start ever: nothing in memory, an empty cache folder.
        fs::remove_all(folder);
        engine::NavigationWorld::ClearMemoryCache();
        Start first(content, folder);
        measure(cold, first);
        // A later start: a new process finds the folder the first one filled.
        engine::NavigationWorld::ClearMemoryCache();
        Start later(content, folder);
        measure(disk, later);
        // Reloads within that run.
        measure(reload, later);
    }
    fs::remove_all(folder);

    for (const Figure* f : {&cold, &disk, &reload})
        if (std::any_of(f->load.begin(), f->load.end(), [](double s) { return s < 0; })) {
            std::fprintf(stderr, "scene_load_bench: loading \"%s\" from %s failed\n", kScene,
                         content.c_str());
            return 1;
        }
    std::printf("scene \"%s\", median of %d loads\n", kScene, runs);
    std::printf("%-34s %12s %14s %15s %14s\n", "load", "scene load", "Recast build", "slowest frame",
                "Recast build");
    std::printf("%-34s %12s %14s %15s %14s\n", "", "", "", "(first second)", "");
    auto row = [](const char* name, const Figure& f) {
        std::printf("%-34s %9.1f ms %11.1f ms %12.1f ms %11.1f ms\n", name, Median(f.load) * 1e3,
                    Median(f.build) * 1e3, Median(f.frame) * 1e3, Median(f.frameBuild) * 1e3);
    };
    row("first start (no cache)", cold);
    row("later start (cache folder)", disk);
    row("reload in the run (memory)", reload);
    return 0;
}
