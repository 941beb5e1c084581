// The arena in the window: frames per second of "Survival" with 32 live enemies (kept up from the real
// templates), the automatic player on, drawn at 1280 x 720 by whatever OpenGL the display offers (on a
// machine without a GPU, Mesa's software renderer: run it under `xvfb-run -s "-screen 0 1280x800x24"`),
// sync to the display off and no sound. Prints the median and 99th percentile of the whole frame (input,
// step, drawing and showing) and of the drawing alone, the frames per second from the median, and the
// draw calls, instances and UI quads of a frame.
//
//   window_arena_bench [CONTENT_DIR] [SECONDS_MEASURED] [ENEMIES]
//
// A development run, so the player does not die (a death would reload the arena and measure the load).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ArenaBench.h"
#include "AutoPlayer.h"
#include "GameTypes.h"
#include "core/GameModel.h"
#include "engine/Content.h"
#include "engine/EngineTypes.h"
#include "engine/FrameStats.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "frontend/Window.h"

#ifndef TARNVALE_BENCH_CONTENT
#define TARNVALE_BENCH_CONTENT "content"
#endif

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const std::string content = argc > 1 ? argv[1] : TARNVALE_BENCH_CONTENT;
    double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    if (!(seconds > 0 && seconds < 3600)) seconds = 10.0;
    int target = argc > 3 ? std::atoi(argv[3]) : 32;
    if (target < 0 || target > 1000) target = 32;

    tarnvale_bench::ArenaContent arena(content);
    engine::Registry& registry = arena.registry;
    engine::ContentDatabase& db = arena.db;
    engine::RuntimeOptions options;
    options.seed = 7;
    engine::Runtime rt(registry, &db, options);
    engine::InstallEngineServices(rt);
    rt.SetSettingsStore(engine::SettingsStore::InMemory());
    rt.App().SetDevelopmentRun(true);
    engine::frontend::WindowSettings settings;
    settings.vsync = false;
    settings.sound = false;
    std::string error;
    auto window = engine::frontend::Window::Open(rt, settings, error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    tarnvale::AutoPlayer player(7);
    if (!rt.LoadSceneNow("Survival")) return 1;
    tarnvale_bench::EnemyTopUp topUp(rt);

    std::vector<double> whole, drawing, calls, instances, quads;
    auto frame = [&](bool measure) {
        topUp(rt, target);
        const auto a = Clock::now();
        window->HandleEvents();
        player.Drive(rt);
        rt.Step();
        const auto b = Clock::now();
        window->Present();
        const auto c = Clock::now();
        if (!measure) return;
        whole.push_back(std::chrono::duration<double>(c - a).count());
        drawing.push_back(std::chrono::duration<double>(c - b).count());
        const engine::frontend::FrameReport& r = window->LastFrame();
        calls.push_back(r.drawCalls);
        instances.push_back(static_cast<double>(r.instances));
        quads.push_back(static_cast<double>(r.uiQuads));
    };
    for (int i = 0; i < 72 * 3; ++i) frame(false);  // settle: spawns, first targets, the mesh
    const auto start = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) frame(true);

    using engine::FrameStats;
    const double median = FrameStats::Percentile(whole, 0.5);
    std::printf(
        "window arena, \"Survival\", %d enemies (%d live at the end), 1280 x 720, %zu frames in %.0f s\n",
        target, tarnvale_bench::LiveEnemies(), whole.size(), seconds);
    std::printf("whole frame: median %.2f ms, p99 %.2f ms: %.1f frames per second\n", 1000 * median,
                1000 * FrameStats::Percentile(whole, 0.99), median > 0 ? 1 / median : 0);
    std::printf("drawing and showing: median %.2f ms, p99 %.2f ms\n",
                1000 * FrameStats::Percentile(drawing, 0.5), 1000 * FrameStats::Percentile(drawing, 0.99));
    std::printf("per frame: %.0f draw calls (max %.0f), %.0f instances, %.0f UI quads (medians)\n",
                FrameStats::Percentile(calls, 0.5), *std::max_element(calls.begin(), calls.end()),
                FrameStats::Percentile(instances, 0.5), FrameStats::Percentile(quads, 0.5));
    return 0;
}
