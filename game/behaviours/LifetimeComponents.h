// Components that end the life of short-lived objects: effects, debris, flashes and animated props that
// scenes and templates create and then forget.
//
// The timers count scaled frame time, so they stand still while the game is paused, and they compare with
// "greater than": a count that lands exactly on its limit waits one more frame.
#pragma once

#include "engine/Component.h"

namespace game {

// Destroys its object once `_timer` has passed `_timerMax`. A template may start `_timer` above the limit
// to have the object go on its first frame.
class AutoDestruct : public engine::Behaviour {
  public:
    float _timerMax = 1;
    float _timer = 0;

  protected:
    void OnFrame() override;
};

// Hides its object a little more than `_deactivateTime` after each time it is shown; each showing counts
// from zero again.
class DeactivateAfterTime : public engine::Behaviour {
  public:
    float _deactivateTime = 0.1f;
    float _timer = 0;

  protected:
    void OnEnable() override;
    void OnFrame() override;
};

// Removes the parent object, and with it this one, when an animation event at the end of a clip calls
// OnFinished. The animated part sits under the object that should go.
class DestroyOnAnimationFinished : public engine::Behaviour {
  public:
    // Without a parent this is a content fault: one error line, and nothing is destroyed.
    void OnFinished();
};

}  // namespace game
