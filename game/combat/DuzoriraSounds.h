// The shot and hurt sounds of a stickman body: the soldier player, the zombie-side player and the gun
// stickmen each carry one.
#pragma once

#include <vector>

#include "core/GameEnums.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class AudioSource;
}

namespace game {

class DuzoriraSounds : public engine::Behaviour {
  public:
    engine::Ref<engine::AudioSource> _getDamageAudioSource;
    std::vector<engine::SoundRef> _getDamageClips;  // at least one

    // The single-shot weapons' sounds are objects of their own at this body's position ("Sounds/Pistol"
    // for both pistols, "Sounds/Shotgun"), so overlapping shots all sound. The other weapons sound through
    // their looping firing sound in the weapon view, so nothing plays here for them.
    void PlaySound(WeaponType weapon);
    // One hurt clip, chosen uniformly, unless the hurt source still plays one: a burst of hits makes one
    // cry, not a chorus.
    void PlayGetDamage();
};

}  // namespace game
