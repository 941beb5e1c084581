// How the game feels and renders, set from the VR hub and watched while playing:
//
//  * ComfortSettingButton and QualitySettingButton are in-world buttons: the soldier presses one by firing
//    at it (OnPress, called by name on objects tagged "VRComfortButton"). A comfort button selects its
//    turning option; a quality button toggles anti-aliasing or the permission to lower the resolution.
//    Each shows its "on" or "off" sprite from the stored setting and redraws on every settingsChanged, so
//    all buttons of a group follow one press.
//  * HUDFPS measures the frame rate over a short interval and shows it in a coloured label.
//  * AdaptiveResolution applies the stored anti-aliasing at every scene start and, once per process,
//    samples the frame rate during the first two seconds; a slow device that allows it gets 40 % of the
//    screen resolution for the rest of the process.
//
// Scene fields that are missing are skipped: a button without its sprite holder still stores its
// setting, a rate display without a label still measures.
#pragma once

#include <string>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {

// What both in-world settings buttons share: the sprite holder with its two looks, drawn from the stored
// setting at creation and on every settingsChanged while enabled.
class SpriteSettingButton : public engine::Behaviour {
  public:
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::SpriteRef _spriteOff;
    engine::SpriteRef _spriteOn;

    // Shows "on" when the button's setting is on.
    void UpdateVisuals();

  protected:
    virtual bool IsOn() const = 0;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

class ComfortSettingButton : public SpriteSettingButton {
  public:
    int _index = 0;  // the stored comfort option this button selects

    // Stores this button's option and tells every settings button to redraw.
    void OnPress();

  protected:
    // The stored option is this button's.
    bool IsOn() const override;
};

class QualitySettingButton : public SpriteSettingButton {
  public:
    // The soldier's aim presses on every hit tick while the trigger is held; one toggle per this long.
    static constexpr float kPressLockout = 1.0f;
    static constexpr int kAntiAliasingSamples = 2;

    // True: toggles "ANTI_ALIASING"; false: toggles "LOWER_RESOLUTION".
    bool isAntialiasing = true;

    // Toggles the button's setting (at most once per kPressLockout) and applies the anti-aliasing.
    void OnPress();

  protected:
    bool IsOn() const override;

  private:
    float lastPressTime = 0;  // time since the scene loaded at the last accepted press
};

// The anti-aliasing sample count the stored setting asks for: 2 when on, 0 when off.
void ApplyStoredAntiAliasing();

class HUDFPS : public engine::Behaviour {
  public:
    static inline engine::Ref<HUDFPS> Instance;
    static constexpr engine::Color kColorLow{1, 0, 0};     // below 10
    static constexpr engine::Color kColorMedium{1, 1, 0};  // below 30
    static constexpr engine::Color kColorHigh{0, 1, 0};

    float updateInterval = 0.5f;  // seconds per measurement
    engine::Ref<engine::Text> _text;
    // The last measured rate in frames per second; 0 until the first measurement.
    float fps = 0;

    // "59.94 FPS": exactly two decimals.
    static std::string RateText(float fps);
    static engine::Color RateColor(float fps);

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    float accum = 0;  // sum of the per-frame rates since the last measurement
    int frames = 0;
    float timeleft = 0;
};

class AdaptiveResolution : public engine::Behaviour {
  public:
    static constexpr int kFpsThreshold = 25;
    static constexpr float kLoweredScale = 0.4f;

    engine::Ref<HUDFPS> _fps;

    // Set by the first AdaptiveResolution created in the process; no later one samples again.
    static inline bool samplingStarted = false;

  protected:
    void OnCreate() override;

  private:
    friend void DescribeType(engine::TypeBuilder<AdaptiveResolution>&);
    void SampleFps1();
    void SampleFps2();
    void DecideResolution();

    float fpsSample1 = 0;
    float fpsSample2 = 0;
    float fpsSample3 = 0;
    int fpsThreshold = kFpsThreshold;
};

}  // namespace game
