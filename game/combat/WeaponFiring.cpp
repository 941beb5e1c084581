#include "combat/WeaponFiring.h"

#include "GameTypes.h"

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Particles.h"
#include "engine/Runtime.h"

namespace game {

engine::AudioSource* WeaponFiring::Audio() const {
    return _audio.Get();
}

void WeaponFiring::OnCreate() {
    // Both are part of every weapon model; a model without them still shows, only without that part.
    if (!_shells) engine::Log::Error("WeaponFiring on " + Name() + ": no _shells");
    if (!_firingEffect) engine::Log::Error("WeaponFiring on " + Name() + ": no _firingEffect");
    fireState = &WeaponFiring::FiringIdleStep;
    _audio = GetGameObject().GetComponent<engine::AudioSource>();
    SetFiringEnabled(false);
}

void WeaponFiring::OnFrame() {
    (this->*fireState)();
}

void WeaponFiring::SetFiringEnabled(bool on) {
    if (auto* shells = _shells.Get()) shells->SetEmission(on);
    if (auto* flash = _firingEffect.Get()) flash->SetActive(on);
    engine::AudioSource* audio = _audio.Get();
    if (!audio) return;
    if (on) {
        fireState = &WeaponFiring::FiringIdleStep;
        if (!audio->IsPlaying()) audio->Play();
        audio->SetVolume(firingVolume);
    } else {
        fireState = &WeaponFiring::FiringFadeStep;
    }
}

void WeaponFiring::FiringFadeStep() {
    engine::AudioSource* audio = _audio.Get();
    if (!audio) {
        fireState = &WeaponFiring::FiringIdleStep;
        return;
    }
    // The volume stops at 0 and the sound keeps running, silent, until the next burst restores it; once
    // silent there is nothing left to fade.
    float volume = audio->Volume() - fadeRate * GetRuntime().DeltaTime();
    audio->SetVolume(volume);
    if (volume <= 0) fireState = &WeaponFiring::FiringIdleStep;
}

namespace {
const GameType<WeaponFiring> kWeaponFiringType("WeaponFiring", [](auto& type) {
    type.Field("_shells", &WeaponFiring::_shells)
        .Field("_firingEffect", &WeaponFiring::_firingEffect)
        .Field("WeaponType", &WeaponFiring::WeaponType);
});
}  // namespace

}  // namespace game
