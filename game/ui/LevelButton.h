// One entry of the flat menu's level list. At creation it shows how far the player has come: a level past
// the highest unlocked one is greyed out and stops reacting (its click control is removed), the highest
// unlocked one is green, earlier ones keep their scene look. Its click is bound in the scene to the
// menu's OnButtonLoadLevel with the same number.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

class LevelButton : public engine::Behaviour {
  public:
    int _levelIndex = 1;

    static constexpr engine::Color kLockedColor{0.5f, 0.5f, 0.5f, 0.5f};
    static constexpr engine::Color kCurrentColor{0, 1, 0, 1};

  protected:
    void OnCreate() override;
};

}  // namespace game
