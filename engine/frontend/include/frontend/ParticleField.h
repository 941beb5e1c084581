// The particles the emitters give off. An emitter is only its switches (Particles.h); the look is ours:
// while an emitter emits it gives off 40 small quads a second (the first at once), each living 0.5 s,
// thrown out at up to 2 m/s and falling at 4 m/s2, in its object's renderer colour when it has one, else a
// pale spark yellow. Particles live on after their emitter stops or goes. Time is the game's scaled time,
// so a paused game's particles stand still. The front end's own random stream places them; the game's is
// never touched.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Runtime;
}

namespace engine::frontend {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    Color color;
};

class ParticleField {
  public:
    static constexpr float kRate = 40;
    static constexpr float kLifetime = 0.5f;
    static constexpr float kSpeed = 2;
    static constexpr float kFall = 4;
    static constexpr float kSize = 0.06f;
    static constexpr size_t kMaxParticles = 4096;

    // Advances by the frame time (scaled) and emits from every emitting system.
    void Update(Runtime& runtime, float dt);
    const std::vector<Particle>& Particles() const { return particles_; }
    void Clear();

  private:
    float Random01();
    std::vector<Particle> particles_;
    std::map<uint64_t, float> owed_;  // per emitter: particles due but not yet out
    uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace engine::frontend
