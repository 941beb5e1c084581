#include "engine/Particles.h"

#include "EngineTypeList.h"

#include "engine/Registry.h"

namespace engine {

void ParticleSystem::Play() {
    if (IsActiveAndEnabled()) playing_ = true;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::PlayOnAwakeIfDue() {
    if (!_playOnAwake || awakePlayDone_) return;
    awakePlayDone_ = true;
    Play();
}

void ParticleSystem::OnEnable() {
    PlayOnAwakeIfDue();
}

// A flag set in code right after AddComponent arrives after the enable; creation still comes before the
// first frame.
void ParticleSystem::OnCreate() {
    PlayOnAwakeIfDue();
}

void ParticleSystem::OnDisable() {
    playing_ = false;
    awakePlayDone_ = false;
}

void DescribeType(TypeBuilder<ParticleSystem>& type) {
    type.Field("_playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("_emission", &ParticleSystem::_emission)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop);
}

namespace {
const RegisterType<ParticleSystem> kParticleSystem(EngineTypes(), "ParticleSystem", DescribeType);
}  // namespace

}  // namespace engine
