/*
 * Simulates the particles of all emitting systems in one shared, capped list. Update ages, moves
 * and removes the old particles first, then spawns new ones from a fractional debt kept per system
 * between calls. Random01 supplies the directions and advances the field's own state on each draw.
 */
#include "frontend/ParticleField.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Particles.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace engine::frontend {

namespace {

// The generation is part of the key, so a reused index does not inherit the debt of its former
// owner.
uint64_t Key(HandleId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

Color EmitterColor(const GameObject& object) {
    if (auto* renderer = object.GetComponent<Renderer>())
        if (const Material* m = renderer->SharedMaterial()) return m->GetColor();
    return {1.0f, 0.9f, 0.55f, 1};
}

}  // namespace

float ParticleField::Random01() {
    // xorshift64*: the front end's own stream, so drawing never moves the game's random numbers.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The shift leaves 24 bits, which a float holds exactly, so the result is at least 0 and below
    // 1.
    return static_cast<float>((state_ * 2685821657736338717ULL) >> 40) / static_cast<float>(1 << 24);
}

void ParticleField::Clear() {
    particles_.clear();
    owed_.clear();
}

void ParticleField::Update(Runtime& runtime, float dt) {
    if (dt < 0) dt = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= kFall * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= kLifetime; });

    // Rebuilt on each call: a system that stops emitting loses its entry and counts as new when it
    // resumes.
    std::map<uint64_t, float> owed;
    for (ParticleSystem* system : runtime.FindComponents<ParticleSystem>()) {
        if (!system->IsEmitting()) continue;
        const uint64_t key = Key(system->Id());
        auto it = owed_.find(key);
        // A system seen emitting for the first time gives off its first particle at once.
        float due = (it == owed_.end() ? 1.0f : it->second) + kRate * dt;
        const GameObject& object = system->GetGameObject();
        const Vector3 origin = object.GetTransform().Position();
        const Color color = EmitterColor(object);
        while (due >= 1 && particles_.size() < kMaxParticles) {
            Vector3 v;
            // Draws again until the point lies inside the unit sphere, which keeps directions even
            // where a cube would favour its corners.
            do {
                v = {Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
            } while (v.SqrLength() > 1);
            particles_.push_back({origin, v * kSpeed, 0, color});
            due -= 1;
        }
        // A debt of 2.5 spawns two and carries 0.5. When the cap stops spawning, the debt is cut
        // to 1 so that no burst follows.
        owed[key] = std::min(due, 1.0f);
    }
    owed_ = std::move(owed);
}

}  // namespace engine::frontend
