// Random numbers.
//
// Random is the engine's one seedable stream: every game draw that should repeat under --seed goes
// through it. PerUseRandom is a separate generator that code creates where it needs one, seeded from the
// millisecond tick count (Application::TickCount), which headless runs derive from simulated time, so
// those runs repeat exactly too. Both use our own generator and our own mapping to ranges, so results are
// the same with every compiler and library.
#pragma once

#include <cstdint>

namespace engine {

class RandomBits {
  public:
    explicit RandomBits(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();
    // Uniform integer in [0, bound); 0 when bound is 0.
    uint32_t Below(uint32_t bound);

  private:
    uint64_t state_ = 0;
};

class Random {
  public:
    static void Seed(uint64_t seed);
    // Uniform in [0, 1], both ends possible.
    static float Value();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Uniform float in [min, max], both ends possible.
    static float Range(float min, float max);

    // Tests script the stream: while a script is set, Value() returns its entries in turn (then resumes
    // the generator), and the range forms derive from those values.
    static void Script(const float* values, int count);
    static void ClearScript();
};

class PerUseRandom {
  public:
    explicit PerUseRandom(int seed);
    // Seeded from the current millisecond tick count.
    static PerUseRandom FromTick();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int Next(int min, int maxExclusive);
    // Uniform in [0, 1).
    double NextDouble();

  private:
    RandomBits bits_;
};

}  // namespace engine
