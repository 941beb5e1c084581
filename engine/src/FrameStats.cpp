/*
 * Keeps a bounded sample of per-phase frame times and prints their medians and 99th percentiles in
 * milliseconds. AddFrame appends one value to each phase, so index f means the same frame in all
 * of them, and Report relies on this to add phases up into whole frames.
 */
#include "engine/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

const char* FrameStats::PhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "input";
        case FramePhase::Physics:
            return "physics";
        case FramePhase::Creation:
            return "creation";
        case FramePhase::PerFrame:
            return "per-frame";
        case FramePhase::DelayedCalls:
            return "delayed calls";
        case FramePhase::AnimationNavigation:
            return "animation and navigation";
        case FramePhase::AfterFrame:
            return "after-frame";
        case FramePhase::EndOfFrame:
            return "end of frame";
        default:
            return "?";
    }
}

void FrameStats::AddFrame(const std::array<double, kPhases>& seconds) {
    if (seen_++ % stride_ != 0) return;
    for (size_t i = 0; i < kPhases; ++i) frames_[i].push_back(seconds[i]);
    if (frames_[0].size() < kMaxKept) return;
    for (auto& phase : frames_) {
        size_t kept = 0;
        for (size_t f = 0; f < phase.size(); f += 2) phase[kept++] = phase[f];
        phase.resize(kept);
    }
    // Thinning keeps every other sample, so the stride must double to keep the spacing even:
    // frames 0, 1, 2, 3 at stride 1 become 0 and 2, and frame 4 is stored next.
    stride_ *= 2;
}

// Nearest rank: with 10 samples, q 0.5 gives rank 5 at index 4, and q 0.99 gives rank 10, the
// largest. Samples come by value because nth_element reorders them.
double FrameStats::Percentile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0;
    q = std::clamp(q, 0.0, 1.0);
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(samples.size())));
    size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
    return samples[index];
}

std::string FrameStats::Report() const {
    std::string out = "stats (ms)                  median      p99\n";
    char line[128];
    auto row = [&](const char* name, const std::vector<double>& samples) {
        std::snprintf(line, sizeof line, "  %-24s %9.4f %9.4f\n", name, 1000 * Percentile(samples, 0.5),
                      1000 * Percentile(samples, 0.99));
        out += line;
    };
    // Phases may be slow in different frames, so their percentiles don't add up: the total is
    // summed frame by frame first.
    std::vector<double> total(Frames(), 0.0);
    for (size_t i = 0; i < kPhases; ++i) {
        row(PhaseName(static_cast<FramePhase>(i)), frames_[i]);
        for (size_t f = 0; f < total.size(); ++f) total[f] += frames_[i][f];
    }
    row("whole frame", total);
    std::snprintf(line, sizeof line, "  %-24s %9.4f %9.4f  (%zu loads)\n", "scene load",
                  1000 * Percentile(sceneLoads_, 0.5), 1000 * Percentile(sceneLoads_, 0.99),
                  sceneLoads_.size());
    out += line;
    return out;
}

}  // namespace engine
