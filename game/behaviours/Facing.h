// Components that turn their own object toward something: the headset's eye camera (the scene's main
// camera) or the soldier player. They change only their object's rotation.
//
// The three that follow a target fix it once, at creation: a camera or player that appears later is not
// picked up, and once the target is gone (a player that died, a camera rig that was replaced) the object
// keeps the orientation it had last. The billboard instead looks for the camera every frame.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

// What the three target-facing components share: the target and the per-frame turn toward it.
class FacingTarget : public engine::Behaviour {
  public:
    engine::ObjectRef _target;

  protected:
    // `upright`: only the turn about the vertical axis is kept, so the object stands straight however
    // high or low the target is.
    explicit FacingTarget(bool upright) : upright(upright) {}
    void OnFrame() override;
    // At creation the target becomes the main camera's object; without a main camera the one set in the
    // scene stays.
    void TakeMainCamera();

  private:
    bool upright;
};

// Points its forward axis at the main camera every frame.
class LookAtCamera : public FacingTarget {
  public:
    LookAtCamera() : FacingTarget(false) {}

  protected:
    void OnCreate() override { TakeMainCamera(); }
};

// Turns about the vertical axis only, toward the main camera.
class LookAtCamera2D : public FacingTarget {
  public:
    LookAtCamera2D() : FacingTarget(true) {}

  protected:
    void OnCreate() override { TakeMainCamera(); }
};

// Turns about the vertical axis only, toward the soldier player. Without a player at its creation the
// component removes itself and never turns.
class LookAtDuzorira : public FacingTarget {
  public:
    LookAtDuzorira() : FacingTarget(true) {}

  protected:
    void OnCreate() override;
};

// After each frame's updates, once the head has moved, points its forward axis at the main camera with
// world down as its up direction (the art it carries is made that way up). Without a main camera it
// waits, and takes up a camera that comes later.
class Billboard : public engine::Behaviour {
  protected:
    void OnAfterFrame() override;
};

}  // namespace game
