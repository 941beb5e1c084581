// A button in the world that the player presses by walking into it, and the base of what it sets off.
//
// The button fires once: on the first body that enters its trigger it plays its press, tells its
// activator (when it has one), sounds, turns from its red look to its green one and removes itself, so
// later contacts find nothing to run. Every scene field may be missing; each step that needs a missing
// one is skipped.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Animator;
class AudioSource;
class Renderer;
}  // namespace engine

namespace game {

// What a scene button sets off. The base does nothing; derived classes override what they need.
class SceneButtonActivator : public engine::Behaviour {
  public:
    virtual void OnPress() {}
    virtual void OnUpdate() {}
    virtual void OnStart() {}

  protected:
    void OnCreate() override { OnStart(); }
    void OnFrame() override { OnUpdate(); }
};

class SceneButton : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> _button;  // with a state "Press"
    engine::Ref<SceneButtonActivator> _activator;
    engine::Ref<engine::AudioSource> _audio;
    engine::Ref<engine::Renderer> _rendererRed;
    engine::Ref<engine::Renderer> _rendererGreen;

    static constexpr const char* kPressState = "Press";

    // The press, as a contact runs it; a button already pressed does nothing.
    void Press();
    bool Pressed() const { return pressed; }

  protected:
    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    bool pressed = false;
};

}  // namespace game
