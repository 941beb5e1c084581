/*
 * Hands the component itself, not the object that carries it, to the runtime for destruction, and
 * registers that call by name.
 */
#include "core/SelfRemoving.h"

#include "GameTypes.h"

#include "engine/Runtime.h"

namespace game {

void SelfRemoving::RemoveSelf() {
    GetRuntime().Destroy(this);
}

namespace {
const GameType<SelfRemoving> kSelfRemovingType("SelfRemoving", [](auto& type) {
    type.Method("RemoveSelf", &SelfRemoving::RemoveSelf);
});
}  // namespace

}  // namespace game
