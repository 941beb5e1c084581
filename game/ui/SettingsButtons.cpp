#include "ui/SettingsButtons.h"

#include "GameTypes.h"

#include "core/GameModel.h"
#include "core/NumberText.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"

namespace game {

void ApplyStoredAntiAliasing() {
    engine::QualitySettings::SetAntiAliasing(
        GameModel::IsAntiAliasing() ? QualitySettingButton::kAntiAliasingSamples : 0);
}

// ---- the shared button ----

void SpriteSettingButton::OnCreate() {
    UpdateVisuals();
}

void SpriteSettingButton::OnEnable() {
    GameModel::SubscribeSettingsChanged(PlainEvent::Bind<&SpriteSettingButton::UpdateVisuals>(this));
}

void SpriteSettingButton::OnDisable() {
    GameModel::UnsubscribeSettingsChanged(PlainEvent::Bind<&SpriteSettingButton::UpdateVisuals>(this));
}

void SpriteSettingButton::UpdateVisuals() {
    if (auto* r = _spriteRenderer.Get()) r->SetSprite(IsOn() ? _spriteOn : _spriteOff);
}

// ---- ComfortSettingButton ----

bool ComfortSettingButton::IsOn() const {
    return GameModel::GetComfortSetting() == _index;
}

// Every press is accepted: the aim's stream of presses stores the same option again, which is harmless.
void ComfortSettingButton::OnPress() {
    GameModel::SetComfortSetting(_index);
    UpdateVisuals();
    GameModel::RaiseSettingsChanged();
}

// ---- QualitySettingButton ----

bool QualitySettingButton::IsOn() const {
    return isAntialiasing ? GameModel::IsAntiAliasing() : GameModel::IsLowerResolution();
}

void QualitySettingButton::OnPress() {
    // The time must exceed the last press by the lockout; with lastPressTime 0 at creation this also
    // ignores the first second of the scene.
    const float now = GetRuntime().TimeSinceSceneLoad();
    if (!(now > lastPressTime + kPressLockout)) return;
    lastPressTime = now;
    if (isAntialiasing)
        GameModel::SetAntiAliasing(!GameModel::IsAntiAliasing());
    else
        GameModel::SetLowerResolution(!GameModel::IsLowerResolution());
    // Either kind re-applies the stored anti-aliasing, so the renderer never drifts from the store.
    ApplyStoredAntiAliasing();
    GameModel::RaiseSettingsChanged();
    UpdateVisuals();
}

// ---- HUDFPS ----

std::string HUDFPS::RateText(float fps) {
    return NumberText::Fixed(fps, 2) + " FPS";
}

engine::Color HUDFPS::RateColor(float fps) {
    if (fps < 10) return kColorLow;
    if (fps < 30) return kColorMedium;
    return kColorHigh;
}

void HUDFPS::OnCreate() {
    Instance = this;
    if (!_text.Get())
        if (auto* label = GetGameObject().GetComponent<engine::Text>()) _text = label;
    // Counted down with or without a label: the rate is measured for AdaptiveResolution either way.
    timeleft = updateInterval;
}

void HUDFPS::OnFrame() {
    const float frameTime = GetRuntime().DeltaTime();
    // A paused frame (time scale 0) has no frame time and no rate of its own: counting it would put
    // 0 / 0 into the sum and show "NaN FPS" until the next measurement.
    if (frameTime <= 0) return;
    timeleft -= frameTime;
    accum += GetRuntime().TimeScale() / frameTime;
    ++frames;
    if (timeleft > 0) return;
    fps = accum / static_cast<float>(frames);
    if (auto* label = _text.Get()) {
        label->SetText(RateText(fps));
        label->SetColor(RateColor(fps));
    }
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
}

// ---- AdaptiveResolution ----

void AdaptiveResolution::OnCreate() {
    ApplyStoredAntiAliasing();
    if (samplingStarted) return;
    // The samples belong to this component: if its scene is replaced within two seconds they are dropped
    // with it and no later scene samples again.
    Invoke(&AdaptiveResolution::SampleFps1, 1.0f);
    Invoke(&AdaptiveResolution::SampleFps2, 1.5f);
    Invoke(&AdaptiveResolution::DecideResolution, 2.0f);
    samplingStarted = true;
}

void AdaptiveResolution::SampleFps1() {
    if (auto* hud = _fps.Get()) fpsSample1 = hud->fps;
}

void AdaptiveResolution::SampleFps2() {
    if (auto* hud = _fps.Get()) fpsSample2 = hud->fps;
}

void AdaptiveResolution::DecideResolution() {
    auto* hud = _fps.Get();
    // Without a rate display the samples are empty zeros, which would read as a very slow device.
    if (!hud) {
        engine::Log::Line("AdaptiveResolution on " + Name() + ": no _fps, resolution left as it is");
        return;
    }
    fpsSample3 = hud->fps;
    const float average = (fpsSample1 + fpsSample2 + fpsSample3) / 3;
    if (!(average < static_cast<float>(fpsThreshold)) || !GameModel::IsLowerResolution()) return;
    const int width = static_cast<int>(static_cast<float>(engine::Screen::Width()) * kLoweredScale);
    const int height = static_cast<int>(static_cast<float>(engine::Screen::Height()) * kLoweredScale);
    engine::Screen::SetResolution(width, height, true);
}

void DescribeType(engine::TypeBuilder<AdaptiveResolution>& type) {
    type.Field("_fps", &AdaptiveResolution::_fps)
        .Method("SampleFps1", &AdaptiveResolution::SampleFps1)
        .Method("SampleFps2", &AdaptiveResolution::SampleFps2)
        .Method("DecideResolution", &AdaptiveResolution::DecideResolution);
}

namespace {
const GameType<SpriteSettingButton> kSpriteSettingButtonType("SpriteSettingButton", [](auto& type) {
    type.Field("_spriteRenderer", &SpriteSettingButton::_spriteRenderer)
        .Field("_spriteOff", &SpriteSettingButton::_spriteOff)
        .Field("_spriteOn", &SpriteSettingButton::_spriteOn)
        .Method("UpdateVisuals", &SpriteSettingButton::UpdateVisuals);
});

const GameType<ComfortSettingButton, SpriteSettingButton> kComfortSettingButtonType(
    "ComfortSettingButton", [](auto& type) {
        type.Field("_index", &ComfortSettingButton::_index).Method("OnPress", &ComfortSettingButton::OnPress);
    });

const GameType<QualitySettingButton, SpriteSettingButton> kQualitySettingButtonType(
    "QualitySettingButton", [](auto& type) {
        type.Field("isAntialiasing", &QualitySettingButton::isAntialiasing)
            .Method("OnPress", &QualitySettingButton::OnPress);
    });

const GameType<HUDFPS> kHUDFPSType("HUDFPS", [](auto& type) {
    type.Field("updateInterval", &HUDFPS::updateInterval).Field("_text", &HUDFPS::_text);
});

const GameType<AdaptiveResolution> kAdaptiveResolutionType("AdaptiveResolution", DescribeType);
}  // namespace

}  // namespace game
