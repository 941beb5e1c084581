/*
 * Hands out handles that pair a slot index with a generation; releasing a slot raises its
 * generation, so older handles no longer match when the slot is reused.
 */
#include "engine/Handle.h"

#include "engine/Object.h"

namespace engine {

HandleId HandleTable::Allocate(void* target) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    return {index, slots_[index].generation};
}

void HandleTable::Release(HandleId id) {
    // The generation check also stops a second release from putting the slot on the free list
    // twice.
    if (id.index == 0 || id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
    slots_[id.index].target = nullptr;
    ++slots_[id.index].generation;
    free_.push_back(id.index);
}

ObjectRef::ObjectRef(const GameObject* object) : id_(object ? object->Id() : HandleId{}) {}

}  // namespace engine
