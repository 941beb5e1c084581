/*
 * Runs small per-object helpers: two destroy their object, one by time and one by the end of a
 * sound, one keeps a sprite's draw order in step with its position, one marks its object to
 * outlive scene loads, and one saves screenshots. The work is done in the OnWake, OnCreate and
 * OnFrame steps, with the current runtime supplying time, input and destruction. The screenshot
 * counter and time are static, so every ScreenShotMaker shares them. The objects at the end
 * describe each component's name, fields and methods.
 */
#include "core/CommonScripts.h"

#include "GameTypes.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace game {

void DestroyAfterTime::OnFrame() {
    timer += GetRuntime().DeltaTime();
    // Strictly greater: with TimerMax 5 and frames of 0.5 s the timer is exactly 5 on the tenth
    // frame, and the object goes on the eleventh.
    if (timer > TimerMax) GetRuntime().Destroy(&GetGameObject());
}

void DestroySoundOnFinish::OnCreate() {
    // Only reports; the first OnFrame then destroys the object, since an empty source counts as
    // finished.
    if (!_audio) engine::Log::Error("DestroySoundOnFinish on \"" + Name() + "\" has no _audio source");
}

void DestroySoundOnFinish::OnFrame() {
    engine::AudioSource* audio = _audio.Get();
    if (!audio || !audio->IsPlaying()) GetRuntime().Destroy(&GetGameObject());
}

void SortingOrderScript::OnCreate() {
    // Looked up once, so a renderer added to the object later is not found and OnFrame does
    // nothing.
    spriteRenderer = GetGameObject().GetComponent<engine::SpriteRenderer>();
}

void SortingOrderScript::OnFrame() {
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (!renderer) return;
    // Worked in double and kept within int: an object thrown far off (or to NaN) must not overflow.
    double x = GetTransform().Position().x;
    // With a base of 10, x = 2.9 gives 12 and x = -3.7 gives 7.
    double order = static_cast<double>(sortingOrder) + (std::isfinite(x) ? std::trunc(x) : 0.0);
    // A double holds both int limits exactly, so a clamped value converts back without leaving the
    // range.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    renderer->SetSortingOrder(static_cast<int>(order < lo ? lo : order > hi ? hi : order));
}

void DontDestroyOnLoad::OnWake() {
    GetRuntime().MarkPersistent(&GetGameObject());
}

int ScreenShotMaker::shotCounter = 0;
float ScreenShotMaker::lastShotTime = 0;

void ScreenShotMaker::Reset() {
    shotCounter = 0;
    lastShotTime = 0;
}

void ScreenShotMaker::CaptureScreenshot() {
    // This is a static call that may come with no runtime running, so the pointer can be null.
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    if (!runtime || !runtime->App().IsDevelopmentRun()) return;
    const float now = runtime->TimeSinceSceneLoad();
    // lastShotTime starts at 0, so even the first shot waits until 0.1 s after the scene load.
    if (!(now > lastShotTime + 0.1f)) return;
    // A run without a data folder of its own uses the default one rather than the file system's root.
    std::string folder = runtime->App().DataFolder().string();
    if (folder.empty()) folder = engine::Application::DefaultDataFolder().string();
    const std::string file = folder + "/Screens" + std::to_string(shotCounter) + ".png";
    engine::Log::Line(file);
    runtime->App().CaptureScreenshot(file, 1);
    // Raised after the file name is built, so the first shot of a process is Screens0.png.
    ++shotCounter;
    lastShotTime = now;
}

void ScreenShotMaker::OnFrame() {
    if (GetRuntime().GetInput().GetKeyDown(engine::Key::Z)) CaptureScreenshot();
}

namespace {
const GameType<DestroyAfterTime> kDestroyAfterTimeType("DestroyAfterTime", [](auto& type) {
    type.Field("TimerMax", &DestroyAfterTime::TimerMax);
});

const GameType<DestroySoundOnFinish> kDestroySoundOnFinishType("DestroySoundOnFinish", [](auto& type) {
    type.Field("_audio", &DestroySoundOnFinish::_audio);
});

const GameType<SortingOrderScript> kSortingOrderScriptType("SortingOrderScript", [](auto& type) {
    type.Field("sortingOrder", &SortingOrderScript::sortingOrder);
});

const GameType<DontDestroyOnLoad> kDontDestroyOnLoadType("DontDestroyOnLoad");

const GameType<PreloadStuff> kPreloadStuffType("PreloadStuff", [](auto& type) {
    type.Field("_textures", &PreloadStuff::_textures);
});

const GameType<ScreenShotMaker> kScreenShotMakerType("ScreenShotMaker", [](auto& type) {
    type.Method("CaptureScreenshot", &ScreenShotMaker::CaptureScreenshotFromControl);
});
}  // namespace

}  // namespace game
