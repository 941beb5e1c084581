// What a level scene carries besides its geometry and enemies: its fog style, and trigger volumes of three
// kinds (finish, harm, restart). The level controller's scene ("GameLevels") holds ApplyLevelSettings,
// which the controller asks a moment after it has added the level scene, so that the level's style is
// there to be found.
//
// The triggers answer only to the player: a collider whose own object is tagged "Player" (the soldier's
// body carries its character controller on that object). Anything else passing through is ignored.
#pragma once

#include "core/GameEnums.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

namespace game {

// The level's fog style; at most one per level scene.
class LevelSettings : public engine::Behaviour {
  public:
    game::LightingStyle LightingStyle = game::LightingStyle::Default;
};

// Sets the fog and the camera's view distance by the loaded level's style. The fog colour and every other
// rendering setting stay the scene's own.
class ApplyLevelSettings : public engine::Behaviour {
  public:
    engine::Ref<engine::Camera> _camera;  // whose far clipping distance is set

    // The far clipping distance and fog of each style.
    struct Look {
        float farClip;
        bool fog;
        float fogStart;  // linear fog, when on
        float fogEnd;
    };
    static constexpr Look kDefaultLook{1000, false, 0, 0};
    static constexpr Look kFogFarLook{200, true, 75, 170};
    static constexpr Look kFogMediumLook{200, true, 45, 100};

    // Finds the first LevelSettings of the loaded scenes, writes "settings = " and its text form (nothing
    // when there is none), then SetLighting with its style (Default without one).
    void Init();
    // Writes "SetLighting = " and the style's name, then sets the camera and the fog; a value that names no
    // style changes nothing after the line.
    void SetLighting(game::LightingStyle style);
};

// Reaching it wins the level: raises the game model's levelFinished.
class GameFinishTrigger : public engine::Behaviour {
  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

// Wears the player down while inside: one DamagePlayer with the physics step length on entry and at every
// physics step after, so the loss follows the step length, not the frame rate.
class GameHealthDecreaseTrigger : public engine::Behaviour {
  protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

  private:
    void Harm(const engine::Collider& other);
};

// Starts the current scene again; the reloaded level controller resets the match.
class GameRestartTrigger : public engine::Behaviour {
  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
