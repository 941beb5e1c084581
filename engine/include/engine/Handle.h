// Weak, generation-checked handles to scene objects and components.
//
// Every reference that can outlive a frame is one of these, never a raw pointer. A handle names a slot
// and the generation the slot had when the handle was made; once the object or component is destroyed
// the slot's generation moves on and the handle tests empty for good, even after the slot is reused.
// Index 0 is never used, so a default handle is empty.
//
// Ownership: the runtime owns every object and component. `Get()` hands out a pointer that is valid until
// the end of the current frame's destroy step; do not keep it.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Component;

struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const HandleId&) const = default;
    constexpr bool IsNull() const { return index == 0; }
};

// The process-wide slot table shared by objects and components. Generations only grow, so a handle from
// an earlier runtime (an earlier test) never resolves to a later object. Resolving is inline: every
// handle read in a frame goes through it.
namespace detail {
struct HandleSlot {
    uint32_t generation = 1;
    void* target = nullptr;
};
}  // namespace detail

class HandleTable {
  public:
    static HandleId Allocate(void* target);
    static void Release(HandleId id);
    static void* Resolve(HandleId id) {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

  private:
    using Slot = detail::HandleSlot;
    // Slot 0 stays unused: a zero index is the empty handle.
    static inline std::vector<Slot> slots_ = std::vector<Slot>(1);
    static inline std::vector<uint32_t> free_;
};

// A weak reference to a scene object.
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(const GameObject* object);  // NOLINT: implicit, so `ObjectRef r = obj;` reads naturally
    GameObject* Get() const { return static_cast<GameObject*>(HandleTable::Resolve(id_)); }
    explicit operator bool() const { return Get() != nullptr; }
    GameObject* operator->() const { return Get(); }
    HandleId Id() const { return id_; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
    void Reset() { id_ = {}; }

  private:
    HandleId id_;
};

// A weak reference to a component of type T (or a subclass).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(const T* component);  // NOLINT: implicit
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.Id()) {}  // NOLINT: implicit upcast

    T* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    HandleId Id() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    void Reset() { id_ = {}; }

    // Built from a raw id; used by the content loader, which checks the type itself.
    static Ref FromId(HandleId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

  private:
    HandleId id_;
};

}  // namespace engine
