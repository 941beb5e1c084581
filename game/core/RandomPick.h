// Picking entries of the lists that scenes and templates fill (materials, meshes, sprites, sounds,
// weapon templates). Content may leave a list empty or bind an index beyond it; the pick then says so in
// one error line naming the component, its object and the list, and the caller skips the step.
#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Component;
}

namespace game {

// A random index into a list of `count` entries, 0 to count - 1, one draw from the engine's stream. For
// an empty list: -1, one error line, and no draw.
int RandomEntry(const engine::Component& owner, const std::string& list, size_t count);

// Whether `index` lies inside a list of `count` entries; otherwise one error line.
bool IndexInList(const engine::Component& owner, const std::string& list, int index, size_t count);

}  // namespace game
