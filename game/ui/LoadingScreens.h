// The covers that go with scene changes: a black cover switched on just before a load, and a fading image.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Image;
}

namespace game {

class BlackLoading : public engine::Behaviour {
  public:
    engine::ObjectRef _black;

    // The most recently created cover; empty once its scene is gone.
    static inline engine::Ref<BlackLoading> Instance;

    // Shows the cover. Nothing hides it again: the scene load that follows removes it with its scene.
    void SetBlack();
    // Shows the cover of the current instance, when there is one (a scene without a cover just loads).
    static void SetBlackIfAny();

  protected:
    void OnCreate() override;
};

class UILoading : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> _image;

  protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace game
