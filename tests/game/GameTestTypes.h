// The registry every game test builds on: the engine's types, the game's, and the tests' own enemy kit.
#pragma once

#include "GameTypes.h"
#include "TestTargetEnemy.h"
#include "engine/EngineTypes.h"
#include "engine/Registry.h"

namespace game_test {

inline const engine::Registry& GameTypes() {
    static const engine::Registry reg = [] {
        engine::Registry r;
        engine::RegisterEngineTypes(r);
        game::RegisterGameTypes(r);
        RegisterCombatTestTypes(r);
        return r;
    }();
    return reg;
}

}  // namespace game_test
