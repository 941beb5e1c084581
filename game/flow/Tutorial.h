// The tutorial scene: the player walks through it as the soldier, and the trigger volumes along the way
// speak the lessons, hand over the M16 at the shooting lesson and, at the end, store that the tutorial is
// done and move on to the hub. The lessons come in the order the scene places the volumes; the code has no
// sequence of its own, and no volume looks at the tag of the body that enters it.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace game {

class DuzoriraController;

// One per tutorial scene: the back key returns to the consent scene, which then asks whether to quit.
class TutorialMainController : public engine::Behaviour {
  protected:
    void OnFrame() override;
};

// A spoken lesson, played on the first contact and never again in the scene's life.
class TutorialExcellent : public engine::Behaviour {
  public:
    engine::Ref<engine::AudioSource> _audio;

    // The first call plays the line; later ones do nothing. Public so that a scene may bind it too.
    void PlayTutorial();

  protected:
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    bool played = false;
};

// The shooting lesson: speaks its line and, a tenth of a second later, puts the M16 in the player's hands.
class TutorialShootTrigger : public engine::Behaviour {
  public:
    engine::Ref<DuzoriraController> _duzorira;
    engine::Ref<engine::AudioSource> _audio;

    // The first call plays the line and schedules GiveMenuWeapon; later ones do nothing.
    void PlayTutorial();
    void GiveMenuWeapon();

  protected:
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    bool played = false;
};

// The way out: stores "TUTORIAL_FINISHED" for good, so that consent leads straight to the hub from then on,
// and loads the hub. It stays ready; its first contact leaves the scene.
class TutorialFinishDoor : public engine::Behaviour {
  public:
    void OnEnterDoor();

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
