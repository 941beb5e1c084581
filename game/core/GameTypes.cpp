#include "GameTypes.h"

namespace game {

engine::TypeList& GameTypeList() {
    // Built on first use: the static registration objects of other sources may run before this file's.
    static engine::TypeList list;
    return list;
}

void RegisterGameTypes(engine::Registry& registry) {
    GameTypeList().RegisterAll(registry);
}

}  // namespace game
