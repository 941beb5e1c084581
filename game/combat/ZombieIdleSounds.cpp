/*
 * Polls the sound source each frame and, when it is not playing, picks a clip at random and starts
 * it.
 */
#include "combat/ZombieIdleSounds.h"

#include "GameTypes.h"

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace game {

void ZombieIdleSounds::OnFrame() {
    engine::AudioSource* source = _audioSource.Get();
    if (source && source->IsPlaying()) return;
    if (!source || _clips.empty()) {
        // Logged once per component, but the fields are read again each frame, so a source or
        // clips supplied later still start the sound.
        if (!problemReported) {
            problemReported = true;
            engine::Log::Error("ZombieIdleSounds on \"" + Name() + "\" has " +
                               (source ? "no _clips" : "no _audioSource") + ": it stays silent");
        }
        return;
    }
    // The draw takes no account of the last clip, so one can repeat.
    source->SetClip(_clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_clips.size())))]);
    source->Play();
}

namespace {
const GameType<ZombieIdleSounds> kZombieIdleSoundsType("ZombieIdleSounds", [](auto& type) {
    type.Field("_audioSource", &ZombieIdleSounds::_audioSource).Field("_clips", &ZombieIdleSounds::_clips);
});
}  // namespace

}  // namespace game
