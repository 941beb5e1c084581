/*
 * Drives small pieces of scene art, each component working on its own object or on what its fields
 * refer to. AnimationTrigger and SetSortingOrder act once, while AnimatedUVs advances every frame.
 * The blinking eyes work as a pair of timers: the controller counts out a random pause and calls
 * Play on its eyes, and each eye then steps through its own textures and ends with Stop, which
 * disables it until the next Play. The static objects at the end enter the types in the game's
 * list before any registry is filled.
 */
#include "behaviours/ArtEffects.h"

#include "GameTypes.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace game {

// ---- AnimationTrigger, AnimationActivator ----

void AnimationTrigger::OnCreate() {
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
}

void AnimationTrigger::OnTriggerEnter(engine::Collider& /*other*/) {
    // The removal takes effect at the end of the frame; a second body in the same physics step must not
    // wake the animator again.
    if (IsDestroyPending()) return;
    // With no animator to wake, the component still removes itself below, so the first entry uses
    // it up either way.
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
    GetRuntime().Destroy(this);
}

void AnimationActivator::OnWake() {
    animator = GetGameObject().GetComponent<engine::Animator>();
}

// Uses the animator found in OnWake; one added to the object afterwards is not picked up.
void AnimationActivator::PlayToggleAnimation() {
    engine::Animator* a = animator.Get();
    if (!a) {
        engine::Log::Error("AnimationActivator on \"" + Name() + "\": no animator on its object");
        return;
    }
    a->SetTrigger(kTrigger);
}

// ---- AnimatedUVs ----

void AnimatedUVs::OnCreate() {
    if (!_material) engine::Log::Error("AnimatedUVs on \"" + Name() + "\": no _material to scroll");
}

// The offset is kept here and written whole each time, not read back from the material. At the
// default rate {1, 0}, a frame of 0.02 s moves it by 0.02 along x.
void AnimatedUVs::OnAfterFrame() {
    uvOffset = uvOffset + uvAnimationRate * GetRuntime().DeltaTime();
    if (engine::Material* material = engine::Material::Shared(_material))
        material->SetTextureOffset(textureName, uvOffset);
}

// ---- BlinkImageSequenceEye ----

void BlinkImageSequenceEye::OnCreate() {
    Stop();
}

void BlinkImageSequenceEye::Stop() {
    SetEnabled(false);
    ShowRenderer(false);
    frameIndex = 0;
}

// Also restarts a blink that is already running, from the first texture. With an empty sequence it
// returns before enabling anything, so OnFrame never indexes an empty list.
void BlinkImageSequenceEye::Play() {
    if (_eyeAnimationSequence.empty()) {
        if (!reportedEmpty)
            engine::Log::Error("BlinkImageSequenceEye on \"" + Name() +
                               "\": _eyeAnimationSequence is empty, no blink");
        reportedEmpty = true;
        return;
    }
    frameIndex = 0;
    SetEnabled(true);
    ShowRenderer(true);
    ShowFrame(0);
}

void BlinkImageSequenceEye::OnFrame() {
    frameTimer += GetRuntime().DeltaTime();
    // A texture stays until the timer is strictly past the limit: at 0.3 s with frames of 0.25 s,
    // a timer starting from 0 moves on at the second frame (0.5).
    if (frameTimer <= _timePerFrame) return;
    ++frameIndex;
    // Checked before ShowFrame, which does no range check of its own. With three textures, indices
    // 1 and 2 are shown and 3 ends the blink.
    if (static_cast<size_t>(frameIndex) >= _eyeAnimationSequence.size()) {
        Stop();
        return;
    }
    frameTimer = 0;
    ShowFrame(frameIndex);
}

void BlinkImageSequenceEye::ShowFrame(int i) {
    if (engine::Renderer* renderer = GetGameObject().GetComponent<engine::Renderer>())
        renderer->GetMaterial()->SetMainTexture(_eyeAnimationSequence[static_cast<size_t>(i)]);
}

void BlinkImageSequenceEye::ShowRenderer(bool shown) {
    if (engine::Renderer* renderer = GetGameObject().GetComponent<engine::Renderer>())
        renderer->SetEnabled(shown);
}

// ---- BlinksImageSequenceController ----

void BlinksImageSequenceController::Reset() {
    blinkTimer = 0;
    // For a _maxInterval of 7, half is 3.5 and the cut gives 3, so the pause falls between 3 and 7
    // seconds. Below 2 the lower end becomes 0.
    const float shortest = std::trunc(_maxInterval * 0.5f);
    nextBlinkTime = engine::Random::Range(shortest, _maxInterval);
}

void BlinksImageSequenceController::OnFrame() {
    blinkTimer += GetRuntime().DeltaTime();
    if (blinkTimer <= nextBlinkTime) return;
    BlinkAll();
    // The timer restarts from zero, so time past the planned moment is dropped and not taken off
    // the next pause.
    Reset();
}

void BlinksImageSequenceController::BlinkAll() {
    for (const engine::Ref<BlinkImageSequenceEye>& ref : _blinks)
        if (BlinkImageSequenceEye* eye = ref.Get()) eye->Play();
}

// ---- SetSortingOrder ----

void SetSortingOrder::OnCreate() {
    engine::Renderer* renderer = GetGameObject().GetComponent<engine::Renderer>();
    if (!renderer) {
        engine::Log::Error("SetSortingOrder on \"" + Name() + "\": no renderer on its object");
        return;
    }
    renderer->SetSortingOrder(_setSortingOrderLayer);
}

namespace {
const GameType<AnimationTrigger> kAnimationTriggerType("AnimationTrigger", [](auto& type) {
    type.Field("_animator", &AnimationTrigger::_animator);
});
const GameType<AnimationActivator> kAnimationActivatorType("AnimationActivator", [](auto& type) {
    // The animator is not registered as a field, because OnWake looks it up.
    type.Method("PlayToggleAnimation", &AnimationActivator::PlayToggleAnimation);
});
const GameType<AnimatedUVs> kAnimatedUVsType("AnimatedUVs", [](auto& type) {
    type.Field("uvAnimationRate", &AnimatedUVs::uvAnimationRate)
        .Field("textureName", &AnimatedUVs::textureName)
        .Field("_material", &AnimatedUVs::_material);
});
const GameType<BlinkImageSequenceEye> kBlinkImageSequenceEyeType("BlinkImageSequenceEye", [](auto& type) {
    type.Field("_eyeAnimationSequence", &BlinkImageSequenceEye::_eyeAnimationSequence)
        .Field("_timePerFrame", &BlinkImageSequenceEye::_timePerFrame)
        .Method("Play", &BlinkImageSequenceEye::Play)
        .Method("Stop", &BlinkImageSequenceEye::Stop);
});
const GameType<BlinksImageSequenceController> kBlinksImageSequenceControllerType(
    "BlinksImageSequenceController", [](auto& type) {
        type.Field("_blinks", &BlinksImageSequenceController::_blinks)
            .Field("_maxInterval", &BlinksImageSequenceController::_maxInterval)
            .Method("Reset", &BlinksImageSequenceController::Reset);
    });
const GameType<SetSortingOrder> kSetSortingOrderType("SetSortingOrder", [](auto& type) {
    type.Field("_setSortingOrderLayer", &SetSortingOrder::_setSortingOrderLayer);
});
}  // namespace

}  // namespace game
