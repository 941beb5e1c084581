// Particle effects: shells, muzzle sparks, blood and dust. Headless, an emitter is its switches; a window
// front end draws particles from them.
#pragma once

#include "engine/Component.h"

namespace engine {

// One emitter.
//
// Rules:
// - It emits while it plays and its emission is switched on; switching emission off lets the particles
//   already out live on (to a front end) and keeps it playing, so switching it on again resumes at once.
// - An emitter that is not enabled on an active object does not play: Play does nothing there, and
//   disabling it or deactivating its object stops it.
// - With `_playOnAwake` it starts once each time it becomes active (at its enable, or at its creation when
//   the flag was set only after the component was added).
class ParticleSystem : public Component {
  public:
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    void SetEmission(bool on) { _emission = on; }
    bool EmissionEnabled() const { return _emission; }
    bool IsEmitting() const { return IsPlaying() && _emission; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool on) { _playOnAwake = on; }

  protected:
    void OnEnable() override;
    void OnCreate() override;
    void OnDisable() override;

  private:
    friend void DescribeType(TypeBuilder<ParticleSystem>&);
    void PlayOnAwakeIfDue();

    bool _playOnAwake = false;
    bool _emission = true;

    bool awakePlayDone_ = false;
    bool playing_ = false;
};

}  // namespace engine
