// Registration of the game's own component types and enumerations.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void RegisterGameTypes(engine::Registry& registry);

// Per area (game/core, game/ui, game/combat, game/behaviours); RegisterGameTypes calls each.
void RegisterCoreTypes(engine::Registry& registry);
void RegisterUiTypes(engine::Registry& registry);
void RegisterCombatTypes(engine::Registry& registry);
void RegisterBehaviourTypes(engine::Registry& registry);

}  // namespace game
