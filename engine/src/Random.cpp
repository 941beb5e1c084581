/*
 * Draws random numbers from one process-wide stream behind the static Random functions and from
 * PerUseRandom generators that each own their bits. Scripted values, while some are left, are
 * handed out before generated ones and leave the generator's state untouched. Seeding the shared
 * stream also drops the script.
 */
#include "engine/Random.h"

#include <cstddef>
#include <vector>

namespace engine {

// PCG32 (XSH RR): small, fast, and the same everywhere.
void RandomBits::Seed(uint64_t seed) {
    // Starting from zero makes the sequence depend on the seed alone, not on numbers drawn
    // earlier.
    state_ = 0;
    Next();
    state_ += seed + 0x853c49e6748fea9bULL;
    Next();
}

uint32_t RandomBits::Next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

uint32_t RandomBits::Below(uint32_t bound) {
    if (bound == 0) return 0;
    // Rejection keeps the result unbiased.
    uint32_t threshold = (0u - bound) % bound;
    // threshold is 2^32 mod bound. For bound 10 it is 6, so draws 0 to 5 are repeated and the
    // 4294967290 values left divide evenly by 10.
    for (;;) {
        uint32_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

namespace {
struct StreamState {
    RandomBits bits{1};
    std::vector<float> script;
    size_t scriptPos = 0;
};
StreamState& Stream() {
    static StreamState s;
    return s;
}
bool NextScripted(float& out) {
    auto& s = Stream();
    if (s.scriptPos >= s.script.size()) return false;
    out = s.script[s.scriptPos++];
    return true;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Stream().bits.Seed(seed);
    ClearScript();
}

float Random::Value() {
    float v;
    if (NextScripted(v)) return v;
    // 24 bits over 2^24 - 1 steps: 0 and 1 both reachable, every step exactly representable.
    return static_cast<float>(Stream().bits.Next() >> 8) / 16777215.0f;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    float v;
    if (NextScripted(v)) {
        auto span = static_cast<int64_t>(maxExclusive) - min;
        // A scripted 0.5 in Range(0, 10) gives 5. A scripted 1 gives 10, which the clamp below
        // turns into 9.
        auto k = static_cast<int64_t>(v * static_cast<double>(span));
        if (k >= span) k = span - 1;
        if (k < 0) k = 0;
        return static_cast<int>(min + k);
    }
    // The subtraction is done in 64 bits because the distance between two ints can exceed the int
    // range.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(Stream().bits.Below(span)));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

void Random::Script(const float* values, int count) {
    auto& s = Stream();
    s.script.assign(values, values + (count > 0 ? count : 0));
    s.scriptPos = 0;
}

void Random::ClearScript() {
    Stream().script.clear();
    Stream().scriptPos = 0;
}

PerUseRandom::PerUseRandom(int seed) : bits_(static_cast<uint64_t>(static_cast<uint32_t>(seed))) {}

int PerUseRandom::Next(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(bits_.Below(span)));
}

double PerUseRandom::NextDouble() {
    // Dividing by 2^32 keeps the result below 1, while 0 is possible.
    return static_cast<double>(bits_.Next()) / 4294967296.0;
}

}  // namespace engine
