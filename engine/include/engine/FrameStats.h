// Where a frame's time goes: the wall time of each phase of the frame order (Runtime.h) and of each
// scene load, recorded only while switched on (Runtime::SetStatsEnabled), for `--stats` and the benchmarks.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace engine {

enum class FramePhase {
    Input,
    Physics,
    Creation,
    PerFrame,
    DelayedCalls,
    AnimationNavigation,
    AfterFrame,
    EndOfFrame,
    Count
};

class FrameStats {
  public:
    static constexpr size_t kPhases = static_cast<size_t>(FramePhase::Count);
    static const char* PhaseName(FramePhase phase);

    // Frames are kept one in `Stride()`: once kMaxKept are kept, every other one is dropped and the stride
    // doubles, so a run of any length keeps a bounded, evenly spread sample for the percentiles.
    static constexpr size_t kMaxKept = 1 << 20;
    void AddFrame(const std::array<double, kPhases>& seconds);
    size_t Stride() const { return stride_; }
    void AddSceneLoad(double seconds) { sceneLoads_.push_back(seconds); }

    size_t Frames() const { return frames_[0].size(); }  // frames kept
    const std::vector<double>& Phase(FramePhase phase) const { return frames_[static_cast<size_t>(phase)]; }
    const std::vector<double>& SceneLoads() const { return sceneLoads_; }

    // The value at fraction q (0.5 median, 0.99 the 99th percentile) of the samples, nearest rank; 0 for
    // none.
    static double Percentile(std::vector<double> samples, double q);
    // One line per phase and one for scene loads: median and 99th percentile in milliseconds.
    std::string Report() const;

  private:
    std::array<std::vector<double>, kPhases> frames_;
    size_t stride_ = 1;
    size_t seen_ = 0;
    std::vector<double> sceneLoads_;
};

}  // namespace engine
