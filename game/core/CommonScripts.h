// Small components that scenes, templates and other components attach where needed: timed and
// sound-bound self-destruction, sprite sorting by horizontal position, an object that survives scene
// loads, a holder that keeps textures loaded, and the screenshot aid of development runs.
#pragma once

#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Rendering.h"

namespace game {

// Destroys its object once the scaled time counted since it was added passes `TimerMax`. Combat code adds
// it to ragdolls at run time and sets `TimerMax` right after adding it.
class DestroyAfterTime : public engine::Behaviour {
  public:
    float TimerMax = 5;

  protected:
    void OnFrame() override;

  private:
    float timer = 0;
};

// Destroys its object on the first frame at which `_audio` is not playing. The source must be playing
// already at that frame (play on awake), or the object goes at once. An empty `_audio` counts as silent.
class DestroySoundOnFinish : public engine::Behaviour {
  public:
    engine::Ref<engine::AudioSource> _audio;

  protected:
    void OnCreate() override;
    void OnFrame() override;
};

// Each frame: the sprite's sorting order is `sortingOrder` plus the object's world x cut toward zero, so
// of two sprites with the same base the one further right draws on top.
class SortingOrderScript : public engine::Behaviour {
  public:
    int sortingOrder = 0;

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
};

// Keeps its object's whole root hierarchy across replacing scene loads. The mark is set at wake-up, which
// runs for every new object before any component's creation step, so even a load asked for from another
// component's creation finds the object already marked.
class DontDestroyOnLoad : public engine::Behaviour {
  protected:
    void OnWake() override;
};

// Holds texture references so that those textures stay loaded with the scene; it has no behaviour.
class PreloadStuff : public engine::Behaviour {
  public:
    std::vector<engine::TextureRef> _textures;
};

// The development aid: the Z key, or a control bound to CaptureScreenshot, saves the current frame as
// Screens<N>.png in the data folder. On a device it does nothing.
class ScreenShotMaker : public engine::Behaviour {
  public:
    // At most one shot per 0.1 s of time since the scene loaded. The counter and the time of the last shot
    // live for the process; after a scene load the clock restarts, so the next shot waits until it passes
    // the last shot's time again.
    static void CaptureScreenshot();
    // The process-start values of the counter and the last shot's time.
    static void Reset();

    // CaptureScreenshot for controls: methods callable by name belong to an instance.
    void CaptureScreenshotFromControl() { CaptureScreenshot(); }

  protected:
    void OnFrame() override;

  private:
    static int shotCounter;
    static float lastShotTime;
};

}  // namespace game
