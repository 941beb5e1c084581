// Components: the pieces of behaviour attached to scene objects.
//
// The runtime creates components (from content or through AddComponent) and owns them; game code never
// constructs one on its own. Callbacks, in the order the runtime promises:
//   OnWake      once, when the object is first active (all wake-ups of a new object or a loaded scene run
//               before any enable)
//   OnEnable    each time the component becomes enabled on an active object
//   OnCreate    once, after the first enable and before the first per-frame call
//   OnTrigger*  during physics steps, with the other collider
//   OnFrame     once per frame (also at time scale 0, with a frame time of 0)
//   OnAfterFrame once per frame, after animation and navigation have advanced
//   OnDisable   when disabled, deactivated, or before destruction
//   OnDestroy   once, at the end of the frame in which destruction was asked for
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/Handle.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct TypeInfo;
// A class whose content fields are private befriends `void DescribeType(TypeBuilder<Class>&)`, the function
// its source registers those fields with (see Registry.h).
template <class T>
class TypeBuilder;

// A member function pointer in comparable form: its type and its value. The registry keeps one beside each
// method it registers, so that a typed delayed call can find the registered name of the method it names.
class MemberKey {
  public:
    MemberKey() = default;
    template <class P>
    static MemberKey Of(P pointer) {
        static_assert(std::is_member_function_pointer_v<P>);
        MemberKey key;
        key.type_ = std::type_index(typeid(P));
        key.value_ = std::make_shared<const P>(pointer);
        key.equal_ = [](const void* a, const void* b) {
            return *static_cast<const P*>(a) == *static_cast<const P*>(b);
        };
        return key;
    }
    bool operator==(const MemberKey& other) const {
        return value_ && other.value_ && type_ == other.type_ && equal_(value_.get(), other.value_.get());
    }

  private:
    std::type_index type_{typeid(void)};
    std::shared_ptr<const void> value_;
    bool (*equal_)(const void*, const void*) = nullptr;
};

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& GetGameObject() const { return *object_; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;
    HandleId Id() const { return id_; }
    const TypeInfo* Type() const { return type_; }

    // Components without a meaningful switch keep it on; behaviours, colliders, renderers and the like
    // are switched with it. A disabled component gets no per-frame, after-frame or trigger callbacks.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyPending() const { return destroyPending_; }

    const std::string& Name() const;  // the object's name

    // Delayed calls of this component's own methods by name, on scaled time (see Runtime).
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float interval);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();  // every pending call of this component
    bool IsInvoking(const std::string& method) const;

    // The same calls naming the method itself: Invoke(&EnemyDuzorira::Init, 0.01f). The compiler checks
    // that it is a parameterless method of a component; the call is scheduled under the name the method
    // was registered with, so it shares the queue, the order and cancelling by name with the calls above.
    // A method not registered on this component's type is a programming error (an assertion).
    template <class C, class R>
    void Invoke(R (C::*method)(), float delay) {
        Invoke(RegisteredName(Key(method)), delay);
    }
    template <class C, class R>
    void InvokeRepeating(R (C::*method)(), float delay, float interval) {
        InvokeRepeating(RegisteredName(Key(method)), delay, interval);
    }
    template <class C, class R>
    void CancelInvoke(R (C::*method)()) {
        CancelInvoke(RegisteredName(Key(method)));
    }
    template <class C, class R>
    bool IsInvoking(R (C::*method)()) const {
        return IsInvoking(RegisteredName(Key(method)));
    }

  protected:
    virtual void OnWake() {}
    virtual void OnEnable() {}
    virtual void OnCreate() {}
    // The engine's own versions only note that the class has no such work, so the runtime stops calling
    // them: an override must not call these.
    virtual void OnFrame() { noFrameWork_ = true; }
    virtual void OnAfterFrame() { noAfterFrameWork_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

  private:
    friend class Runtime;
    friend class GameObject;
    friend struct ComponentAccess;

    template <class C, class R>
    static MemberKey Key(R (C::*method)()) {
        static_assert(std::is_base_of_v<Component, C>, "delayed calls name a method of a component");
        return MemberKey::Of(method);
    }
    // The name this component's type (or a base) registered the method under.
    const std::string& RegisteredName(const MemberKey& method) const;

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    HandleId id_;
    bool enabled_ = true;
    bool woken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not since
    bool created_ = false;
    bool queuedForCreate_ = false;
    bool destroyPending_ = false;
    bool noFrameWork_ = false;       // the class does not override OnFrame
    bool noAfterFrameWork_ = false;  // nor OnAfterFrame
    uint64_t order_ = 0;  // creation sequence, for stable callback order
};

// Game behaviours derive from this; it is a Component with nothing added, kept as its own name so
// that game code reads as behaviour code.
class Behaviour : public Component {};

// Callbacks are protected so that only the runtime calls them; the runtime and the physics service use
// this door.
struct ComponentAccess {
    static void Wake(Component& c) { c.OnWake(); }
    static void Enable(Component& c) { c.OnEnable(); }
    static void Create(Component& c) { c.OnCreate(); }
    static void Frame(Component& c) { c.OnFrame(); }
    static void AfterFrame(Component& c) { c.OnAfterFrame(); }
    static void Disable(Component& c) { c.OnDisable(); }
    static void Destroy(Component& c) { c.OnDestroy(); }
    static void TriggerEnter(Component& c, Collider& o) { c.OnTriggerEnter(o); }
    static void TriggerStay(Component& c, Collider& o) { c.OnTriggerStay(o); }
    static void TriggerExit(Component& c, Collider& o) { c.OnTriggerExit(o); }
};

template <class T>
Ref<T>::Ref(const T* component) : id_(component ? component->Id() : HandleId{}) {}

template <class T>
T* Ref<T>::Get() const {
    // The slot holds a Component*; T derives from Component.
    return static_cast<T*>(static_cast<Component*>(HandleTable::Resolve(id_)));
}

}  // namespace engine
