/*
 * Checks picks against the entry count the caller passes, never the list itself, and logs a miss
 * under the component's type and object name.
 */
#include "core/RandomPick.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Registry.h"

namespace game {

namespace {
std::string Who(const engine::Component& owner) {
    // A null type still gives a readable line, such as: component on "Gate".
    const engine::TypeInfo* type = owner.Type();
    return (type ? type->name : std::string("component")) + " on \"" + owner.Name() + "\"";
}
}  // namespace

int RandomEntry(const engine::Component& owner, const std::string& list, size_t count) {
    if (count == 0) {
        engine::Log::Error(Who(owner) + ": " + list + " is empty, nothing to pick");
        return -1;
    }
    // The upper bound is exclusive: a count of 3 gives 0, 1 or 2.
    return engine::Random::Range(0, static_cast<int>(count));
}

bool IndexInList(const engine::Component& owner, const std::string& list, int index, size_t count) {
    // The sign is tested before the cast, which would wrap -1 to a huge unsigned value.
    if (index >= 0 && static_cast<size_t>(index) < count) return true;
    engine::Log::Error(Who(owner) + ": index " + std::to_string(index) + " is outside " + list + " (" +
                       std::to_string(count) + " entries), nothing changes");
    return false;
}

}  // namespace game
