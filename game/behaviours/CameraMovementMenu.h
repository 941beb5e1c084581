// A slow random drift for a menu's showcase camera. Each time the camera is shown again it starts over
// from where it stood when the scene began, with a new drift: sideways and along its view either way, and
// only ever upward, at most one unit per second on each axis. The drift itself is its MoveTransform's.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace game {

class MoveTransform;

class CameraMovementMenu : public engine::Behaviour {
  public:
    engine::Ref<MoveTransform> _moveTransform;  // the mover on the same object

    bool Started() const { return started; }
    engine::Vector3 StartPosition() const { return startPosition; }

  protected:
    void OnEnable() override;
    void OnCreate() override;

  private:
    engine::Vector3 startPosition;
    // The enable that comes before creation belongs to the scene's own start: it must not move the
    // camera to a start it has not recorded yet.
    bool started = false;
};

}  // namespace game
