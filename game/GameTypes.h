// Registration of the game's own component types and enumerations.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterGameTypes(engine::Registry& registry);

}  // namespace game
