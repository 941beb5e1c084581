// One weapon model's firing effect: the ejected shells, the muzzle flash and the looping firing sound.
//
// The sound is never stopped once it has started: switching the effect off fades it to silence, and
// switching it on again restores the volume of the sound that is still running, so a burst that resumes
// does not restart the loop from its beginning.
#pragma once

#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace game {

class WeaponFiring : public engine::Behaviour {
  public:
    engine::Ref<engine::ParticleSystem> _shells;  // emission follows the effect
    engine::ObjectRef _firingEffect;              // the muzzle flash, shown while firing
    // The weapon this effect belongs to.
    game::WeaponType WeaponType = game::WeaponType::None;

    // Shells and muzzle flash follow `on`. With a sound source: on restores the firing volume (starting
    // the sound if it is not playing), off starts the fade.
    void SetFiringEnabled(bool on);

    // The sound source taken at creation from this object; empty before creation or without one.
    engine::AudioSource* Audio() const;
    static constexpr float firingVolume = 0.75f;
    // Volume lost per second of the fade: 0.75 fades out in 0.375 s.
    static constexpr float fadeRate = 2.0f;

  protected:
    // Takes the sound source and switches the effect off.
    void OnCreate() override;
    void OnFrame() override;

  private:
    void FiringIdleStep() {}
    void FiringFadeStep();

    engine::Ref<engine::AudioSource> _audio;
    void (WeaponFiring::*fireState)() = &WeaponFiring::FiringIdleStep;
};

}  // namespace game
