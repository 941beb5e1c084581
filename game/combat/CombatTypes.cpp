#include "GameTypes.h"

#include "engine/Registry.h"

namespace game {

void RegisterCombatTypes(engine::Registry& /*registry*/) {
    // The components of game/combat register here.
}

}  // namespace game
