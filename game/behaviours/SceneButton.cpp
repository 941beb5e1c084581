#include "behaviours/SceneButton.h"

#include "GameTypes.h"

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::Renderer>& renderer, bool shown) {
    if (auto* r = renderer.Get()) r->SetEnabled(shown);
}
}  // namespace

void SceneButton::OnCreate() {
    Show(_rendererRed, true);
    Show(_rendererGreen, false);
}

void SceneButton::OnTriggerEnter(engine::Collider& /*other*/) {
    Press();
}

void SceneButton::Press() {
    // The removal below takes effect at the end of the frame; a second body in the same physics step
    // must not press again.
    if (pressed) return;
    pressed = true;
    if (auto* animator = _button.Get()) animator->Play(kPressState);
    if (auto* activator = _activator.Get()) activator->OnPress();
    if (auto* audio = _audio.Get()) audio->Play();
    Show(_rendererRed, false);
    Show(_rendererGreen, true);
    GetRuntime().Destroy(this);
}

namespace {
const GameType<SceneButtonActivator> kSceneButtonActivatorType("SceneButtonActivator");

const GameType<SceneButton> kSceneButtonType("SceneButton", [](auto& type) {
    type.Field("_button", &SceneButton::_button)
        .Field("_activator", &SceneButton::_activator)
        .Field("_audio", &SceneButton::_audio)
        .Field("_rendererRed", &SceneButton::_rendererRed)
        .Field("_rendererGreen", &SceneButton::_rendererGreen);
});
}  // namespace

}  // namespace game
