// Components that animate scene art: an animator woken by the first body to walk in, a named animator
// trigger fired on demand, a scrolling texture, eyes that blink with a flip-book of textures at random
// pauses, and a renderer's drawing order. Scenes, buttons and animation events drive them; nothing in the
// game's code calls them. Their timers count scaled frame time and stand still while the game is paused.
#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace game {

// Holds `_animator` still from creation until any body enters this object's trigger volume; then the
// animator runs and this component removes itself, so later entries do nothing.
class AnimationTrigger : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> _animator;

  protected:
    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Fires the trigger "ClickTrigger" of the animator on its own object (found at wake-up) when a button or
// event calls PlayToggleAnimation.
class AnimationActivator : public engine::Behaviour {
  public:
    static constexpr const char* kTrigger = "ClickTrigger";

    void PlayToggleAnimation();

  protected:
    void OnWake() override;

  private:
    engine::Ref<engine::Animator> animator;
};

// Scrolls the texture `textureName` of the shared material `_material` by `uvAnimationRate` texture widths
// per second, after each frame's updates; every renderer sharing the material scrolls with it. The
// offset grows without wrapping.
class AnimatedUVs : public engine::Behaviour {
  public:
    engine::Vector2 uvAnimationRate{1, 0};
    std::string textureName = "_MainTex";
    engine::MaterialRef _material;

    engine::Vector2 Offset() const { return uvOffset; }

  protected:
    void OnCreate() override;
    void OnAfterFrame() override;

  private:
    engine::Vector2 uvOffset{0, 0};
};

// One eye: the renderer on its object shows the textures of `_eyeAnimationSequence` in turn, each for a
// little more than `_timePerFrame`, and is hidden between blinks. The frame timer is set back only when
// the eye moves on to its next texture: a blink ends with the timer past `_timePerFrame`, so every later
// blink moves from its first texture to the second on the first frame after Play.
class BlinkImageSequenceEye : public engine::Behaviour {
  public:
    std::vector<engine::TextureRef> _eyeAnimationSequence;
    float _timePerFrame = 0.3f;

    // Starts a blink from the first texture. With no textures the eye stays hidden (one error line for
    // the eye, the first time).
    void Play();
    // Ends the blink: the eye is hidden and stops counting.
    void Stop();

    int FrameIndex() const { return frameIndex; }
    float FrameTimer() const { return frameTimer; }

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    // The renderer's own material shows texture i of the sequence.
    void ShowFrame(int i);
    void ShowRenderer(bool shown);

    int frameIndex = 0;
    float frameTimer = 0;
    bool reportedEmpty = false;
};

// Blinks its eyes together after pauses drawn from h to `_maxInterval` seconds, h being half of
// `_maxInterval` cut to a whole number (2 to 5 s for the default 5).
class BlinksImageSequenceController : public engine::Behaviour {
  public:
    std::vector<engine::Ref<BlinkImageSequenceEye>> _blinks;
    float _maxInterval = 5;

    // Draws a new pause and counts it from now.
    void Reset();
    float NextBlinkTime() const { return nextBlinkTime; }

  protected:
    void OnCreate() override { Reset(); }
    void OnFrame() override;

  private:
    void BlinkAll();

    float nextBlinkTime = 5;
    float blinkTimer = 0;
};

// At creation the renderer on its object draws at `_setSortingOrderLayer`.
class SetSortingOrder : public engine::Behaviour {
  public:
    int _setSortingOrderLayer = 0;

  protected:
    void OnCreate() override;
};

}  // namespace game
