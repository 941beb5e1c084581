// Keeps a zombie groaning: whenever its sound source falls silent, a random idle clip starts on it.
#pragma once

#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class AudioSource;
}

namespace game {

class ZombieIdleSounds : public engine::Behaviour {
  public:
    engine::Ref<engine::AudioSource> _audioSource;
    std::vector<engine::SoundRef> _clips;

  protected:
    void OnFrame() override;

  private:
    bool problemReported = false;
};

}  // namespace game
