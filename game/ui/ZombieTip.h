// The one tip panel shown to a zombie-side player who walks into a pickup meant for soldiers. It hides
// its panel when it is created; once shown, the panel stays up.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace game {

class ZombieTip : public engine::Behaviour {
  public:
    engine::ObjectRef _visuals;  // the panel
    // The last tip created; empty once its object is gone, so callers test it first.
    static inline engine::Ref<ZombieTip> Instance;

    void ShowTip();

  protected:
    void OnCreate() override;
};

}  // namespace game
