// The look and the fixed furniture of a scene: the arena's background variant with its obstacle set, the
// headset-specific object sets, the gate that a scene button opens and the one music object.
#pragma once

#include <vector>

#include "behaviours/SceneButton.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Animator;
class Light;
class Renderer;
class Runtime;
}  // namespace engine

namespace game {

// The arena's background chooser. At its creation it picks variant A or, once a team match has ended in
// this process, B with even chance; recolours ground, sky, ambient light and sun (B also the walls),
// switches fog (on for A, off for B), and makes sure the obstacle set of that variant stands in the scene,
// keeping one of the same variant that outlived the last load. The lists are indexed by variant (entry 0
// for A, 1 for B) and need an entry for each; a missing entry costs its step and one line.
class TerrainVisuals : public engine::Behaviour {
  public:
    engine::Ref<engine::Light> _light;
    std::vector<engine::Ref<engine::Renderer>> _terrainRenderers;
    std::vector<engine::MaterialRef> _groundMaterials;
    std::vector<engine::Ref<engine::Renderer>> _wallsRenderers;
    std::vector<engine::MaterialRef> _wallsMaterials;
    std::vector<engine::Color> _backgroundColors;
    std::vector<engine::Color> _ambientLightColors;
    std::vector<engine::Color> _directionaLightColors;

    // The chooser created last; empty once it is destroyed.
    static inline engine::Ref<TerrainVisuals> Instance;

    static constexpr const char* kObstacleSetName = "ObstaclesGenerator";
    // Followed by the variant's member name.
    static constexpr const char* kObstacleSetPath = "Game/ObstaclesGenerator";
    static constexpr engine::Vector3 kObstacleSetPlace{0, -0.5f, 0};

    // Applies the current variant's ground, sky, ambient and sun colours again; walls and fog stay.
    void RefreshCurrentVisuals();

  protected:
    void OnCreate() override;

  private:
    void UseBackgroundA();
    void UseBackgroundB();
    void ApplyVisuals(int variant);
    void ApplyWallMaterials(int variant);
    void EnsureObstacleSet();

    int currentVisualIndex = 0;
};

// Shows the Oculus Go set or the Gear VR set, by the headset that this scene's DeviceCheck found, 0.3 s
// after its creation; both stay hidden until then.
class PlatformSpecificVisuals : public engine::Behaviour {
  public:
    engine::ObjectRef _visualsGearVR;
    engine::ObjectRef _visualsOculusGO;

    static constexpr float kDecideDelay = 0.3f;

    // Delayed call by name.
    void UpdateVisuals();

  protected:
    void OnCreate() override;

  private:
    void HideBoth();
};

// What a scene button sets off to open a gate: the gate's animator plays its state "Open".
class GateActivator : public SceneButtonActivator {
  public:
    engine::Ref<engine::Animator> _animator;

    static constexpr const char* kOpenState = "Open";

    void OnPress() override;
};

// Makes sure one music object exists: a copy of `_musicPrefab`, named after the template, when no object
// named "Music" is there yet. The template keeps itself across scene loads, so the music plays on.
class CreateMusic : public engine::Behaviour {
  public:
    engine::TemplateRef _musicPrefab;

    static constexpr const char* kMusicName = "Music";

    // The one rule, for every scene start that wants music: nothing when the music exists or there is no
    // template.
    static void EnsureMusic(engine::Runtime& runtime, const engine::TemplateRef& musicPrefab);

  protected:
    void OnCreate() override;
};

}  // namespace game
