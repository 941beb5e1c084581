/*
 * Gunshots are spawned as objects and need no field of this component, while the hurt cry depends
 * on the template's source and clips and stays silent when either is absent.
 */
#include "combat/DuzoriraSounds.h"

#include "GameTypes.h"

#include "combat/ObjectSpawner.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Random.h"

namespace game {

void DuzoriraSounds::PlaySound(WeaponType weapon) {
    const char* path = nullptr;
    if (weapon == WeaponType::Pistol1 || weapon == WeaponType::Pistol2)
        path = "Sounds/Pistol";
    else if (weapon == WeaponType::Shotgun)
        path = "Sounds/Shotgun";
    if (path) ObjectSpawner::Spawn(path, GetTransform().Position());
}

void DuzoriraSounds::PlayGetDamage() {
    engine::AudioSource* source = _getDamageAudioSource.Get();
    if (!source || source->IsPlaying() || _getDamageClips.empty()) return;
    // The emptiness test above has to come first, since no index would be valid without clips.
    // With three clips the draw gives 0, 1 or 2.
    int i = engine::Random::Range(0, static_cast<int>(_getDamageClips.size()));
    source->PlayOneShot(_getDamageClips[static_cast<size_t>(i)]);
}

namespace {
const GameType<DuzoriraSounds> kDuzoriraSoundsType("DuzoriraSounds", [](auto& type) {
    type.Field("_getDamageAudioSource", &DuzoriraSounds::_getDamageAudioSource)
        .Field("_getDamageClips", &DuzoriraSounds::_getDamageClips)
        .Method("PlayGetDamage", &DuzoriraSounds::PlayGetDamage);
});
}  // namespace

}  // namespace game
