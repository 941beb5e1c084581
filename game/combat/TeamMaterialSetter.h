// A side's colour on a stickman body: the soldier player, its ragdoll and the gun stickmen.
#pragma once

#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Renderer;
}

namespace game {

class TeamMaterialSetter : public engine::Behaviour {
  public:
    // By team number: 0 zombie side, 1 blue army, 2 red army.
    std::vector<engine::MaterialRef> _materials;
    std::vector<engine::Ref<engine::Renderer>> _renderers;

    // Every renderer, in order, takes the team's material. A team without a material is a content fault:
    // one error line, and the body keeps its colours.
    void SetTeam(int team);
};

}  // namespace game
