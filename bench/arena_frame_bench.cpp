// The arena frame as a player meets it: the real "Survival" content, the automatic player on, the run
// summary recorded, with a fixed number of live enemies (10, 32, 100, 200) kept up by adding gun stickmen
// and zombies from the real templates. Prints the median and 99th percentile of the whole frame (auto
// player + engine step + summary) and of the engine step alone, and the cost per added enemy.
//
//   arena_frame_bench [CONTENT_DIR] [SECONDS_MEASURED] [ENEMIES...]
//
// Instruction counts of the measured frames alone (the set-up and the first seconds left out):
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*' arena_frame_bench content 2 32
//
// A development run, so the player does not die: a death would reload the arena and measure the load.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ArenaBench.h"
#include "AutoPlayer.h"
#include "GameTypes.h"
#include "RunSummary.h"
#include "combat/EnemyBase.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/FrameStats.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"

#ifndef TARNVALE_BENCH_CONTENT
#define TARNVALE_BENCH_CONTENT "content"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    int enemies = 0;
    double frameMedian = 0, frameP99 = 0, stepMedian = 0, stepP99 = 0;
    double liveAverage = 0;
};

using tarnvale_bench::LiveEnemies;

struct Clocks {
    Clock::time_point a, b, c, d;
};

// One measured frame: the automatic player, the engine step, the summary; out of line for callgrind.
[[gnu::noinline]] void MeasuredFrame(tarnvale::AutoPlayer& player, engine::Runtime& rt,
                                     tarnvale::SummaryRecorder& recorder, Clocks& t) {
    t.a = Clock::now();
    player.Drive(rt);
    t.b = Clock::now();
    rt.Step();
    t.c = Clock::now();
    recorder.AfterFrame(rt);
    t.d = Clock::now();
}

Figures Measure(const std::string& content, int target, double seconds) {
    tarnvale_bench::ArenaContent arena(content);
    engine::Registry& registry = arena.registry;
    engine::ContentDatabase& db = arena.db;
    engine::RuntimeOptions options;
    options.seed = 7;
    engine::Runtime rt(registry, &db, options);
    engine::InstallEngineServices(rt);
    rt.App().SetDevelopmentRun(true);
    tarnvale::SummaryRecorder recorder;
    recorder.Begin(rt);
    tarnvale::AutoPlayer player(7);
    if (!rt.LoadSceneNow("Survival")) std::exit(1);

    tarnvale_bench::EnemyTopUp addEnemies(rt);
    auto topUp = [&] { addEnemies(rt, target); };
    auto frame = [&] {
        topUp();
        player.Drive(rt);
        rt.Step();
        recorder.AfterFrame(rt);
    };
    for (int i = 0; i < 72 * 5; ++i) frame();  // settle: spawns, first targets, the mesh

    std::vector<double> whole, step;
    long long liveSum = 0;
    const int frames = static_cast<int>(seconds * 72);
    for (int i = 0; i < frames; ++i) {
        topUp();
        Clocks t;
        MeasuredFrame(player, rt, recorder, t);
        whole.push_back(std::chrono::duration<double>(t.d - t.a).count());
        step.push_back(std::chrono::duration<double>(t.c - t.b).count());
        liveSum += LiveEnemies();
    }
    Figures f;
    f.enemies = target;
    f.frameMedian = engine::FrameStats::Percentile(whole, 0.5);
    f.frameP99 = engine::FrameStats::Percentile(whole, 0.99);
    f.stepMedian = engine::FrameStats::Percentile(step, 0.5);
    f.stepP99 = engine::FrameStats::Percentile(step, 0.99);
    f.liveAverage = static_cast<double>(liveSum) / frames;
    recorder.Finish(rt, frames);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = argc > 1 ? argv[1] : TARNVALE_BENCH_CONTENT;
    double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    if (!(seconds > 0 && seconds < 3600)) seconds = 10.0;
    std::printf("arena frame, \"Survival\", automatic player on, %.0f s measured at 72 frames per second\n",
                seconds);
    std::printf("%8s %10s %14s %12s %12s %12s\n", "enemies", "live avg", "frame median", "frame p99",
                "step median", "step p99");
    std::vector<int> counts;
    for (int i = 3; i < argc; ++i)
        if (int n = std::atoi(argv[i]); n > 0 && n <= 1000) counts.push_back(n);
    if (counts.empty()) counts = {10, 32, 100, 200};
    std::vector<Figures> all;
    for (int n : counts) {
        Figures f = Measure(content, n, seconds);
        all.push_back(f);
        std::printf("%8d %10.1f %11.3f ms %9.3f ms %9.3f ms %9.3f ms\n", f.enemies, f.liveAverage,
                    1000 * f.frameMedian, 1000 * f.frameP99, 1000 * f.stepMedian, 1000 * f.stepP99);
    }
    for (size_t i = 1; i < all.size(); ++i) {
        double perEnemy = (all[i].frameMedian - all[i - 1].frameMedian) /
                          std::max(1.0, all[i].liveAverage - all[i - 1].liveAverage);
        std::printf("cost per added enemy, %d -> %d: %.2f us\n", all[i - 1].enemies, all[i].enemies,
                    1e6 * perEnemy);
    }
    return 0;
}
