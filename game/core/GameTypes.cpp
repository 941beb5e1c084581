#include "GameTypes.h"

#include "engine/Registry.h"

namespace game {

void RegisterGameTypes(engine::Registry& /*registry*/) {
    // The game's components register here as they are built.
}

}  // namespace game
