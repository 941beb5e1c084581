// The type registry: every component class, its content fields and its methods callable by name.
//
// One registry serves content loading, delayed calls, UI bindings, pointer entries and animation events.
// Each class registers itself in its own source file, beside its definition, with one static object that
// adds it to its module's list (the engine's, the game's); RegisterEngineTypes and RegisterGameTypes run
// those lists on a registry:
//
//   const engine::RegisterType<AutoDestruct> kAutoDestruct(GameTypes(), "AutoDestruct", [](auto& type) {
//       type.Field("_timerMax", &AutoDestruct::_timerMax).Method("Explode", &AutoDestruct::Explode);
//   });
//
// A class whose content fields are private befriends a function `void DescribeType(TypeBuilder<X>&)` and
// passes that instead of a lambda. Classes derived from a registered class name their base
// (RegisterType<T, Base>); lookups of fields and methods then fall back to the base, and the base's
// priority is inherited unless the class sets its own. Creation order within a scene load is by priority
// (lower first), then file order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

// An enumeration known by member names, for content fields and stored settings.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> members;
    const std::string* NameOf(int value) const;
    bool ValueOf(const std::string& member, int& out) const;
};

enum class ArgKind { None, Int, Float, String, Object };
using MethodArg = std::variant<std::monostate, int, float, std::string, ObjectRef>;
// The kind of argument a MethodArg holds; the variant's order matches ArgKind's.
inline ArgKind KindOf(const MethodArg& arg) {
    return static_cast<ArgKind>(arg.index());
}

// A method bound by name in content (a button's click, a toggle's change, a pointer entry): the object,
// the component type on it (empty: the first component that has the method) and the method, with an
// optional argument. In content:
//   { "target": "Canvas/Panel", "component": "GameUIView", "method": "OnPause", "arg": 3 }
struct MethodBinding {
    ObjectRef target;
    std::string component;
    std::string method;
    MethodArg arg;
};

// One content value being read into a field. Implemented by the content loader; it records errors with
// file, object path and field itself, and returns false when the value does not fit.
class FieldSource {
  public:
    virtual ~FieldSource() = default;
    virtual bool ReadInt(int& out) = 0;
    virtual bool ReadFloat(float& out) = 0;
    virtual bool ReadBool(bool& out) = 0;
    virtual bool ReadString(std::string& out) = 0;
    virtual bool ReadVector2(Vector2& out) = 0;
    virtual bool ReadVector3(Vector3& out) = 0;
    virtual bool ReadQuaternion(Quaternion& out) = 0;  // Euler angles in degrees
    virtual bool ReadColor(Color& out) = 0;
    virtual bool ReadEnum(const EnumInfo& info, int& out) = 0;
    // An object by path within the same file; resolved once the whole file is built.
    virtual bool ReadObject(ObjectRef& out) = 0;
    // The first component of `type` on the object at a path within the same file.
    virtual bool ReadComponent(const TypeInfo& type, HandleId& out) = 0;
    virtual bool ReadTemplate(TemplateRef& out) = 0;
    virtual bool ReadAsset(AssetKind kind, AssetRef& out) = 0;
    virtual bool ReadBinding(MethodBinding& out) = 0;
    // Lists: the size first, then each element by index.
    virtual bool ListSize(size_t& out) = 0;
    virtual FieldSource& Element(size_t index) = 0;
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, FieldSource&)> set;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> invoke;
    MemberKey key;  // the member function registered, for typed delayed calls
};

struct TypeInfo {
    std::string name;
    int priority = 0;
    const TypeInfo* base = nullptr;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> factory;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // The class (or a base) overrides OnTriggerEnter, OnTriggerStay or OnTriggerExit. The physics world
    // tests trigger overlaps only where someone would hear of them (see Physics.h). Worked out at
    // registration from the class itself; true whenever that cannot be told.
    bool listensToTriggers = true;

    const FieldInfo* FindField(const std::string& field) const;
    // The overload taking `arg`; for ArgKind::None the parameterless one.
    const MethodInfo* FindMethod(const std::string& method, ArgKind arg) const;
    // Any overload by that name (the parameterless one first).
    const MethodInfo* FindAnyMethod(const std::string& method) const;
    // The method registered as exactly this member function, here or on a base.
    const MethodInfo* FindMethod(const MemberKey& method) const;
    bool IsA(const TypeInfo& other) const;
};

class Registry;

template <class T>
class TypeBuilder {
  public:
    TypeBuilder(Registry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    // `written`, when given, runs after content has set the field (a class that must know a value came
    // from content rather than its default).
    template <class M>
    TypeBuilder& Field(const char* name, M T::*member, void (*written)(T&) = nullptr);
    // Methods of T or of a base of T (the member function keeps its own class, so that a typed delayed
    // call naming it finds it).
    template <class R, class C>
    TypeBuilder& Method(const char* name, R (C::*method)());
    template <class R, class C, class A>
    TypeBuilder& Method(const char* name, R (C::*method)(A));
    TypeBuilder& Priority(int p) {
        info_.priority = p;
        return *this;
    }

  private:
    Registry& registry_;
    TypeInfo& info_;
};

class Registry {
  public:
    template <class T, class Base = void>
    TypeBuilder<T> Register(const std::string& name);

    template <class E>
    void RegisterEnum(const std::string& name, std::vector<std::pair<std::string, int>> members) {
        enums_[std::type_index(typeid(E))] = EnumInfo{name, std::move(members)};
    }
    template <class E>
    const EnumInfo* Enum() const {
        auto it = enums_.find(std::type_index(typeid(E)));
        return it == enums_.end() ? nullptr : &it->second;
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return types_; }

    // Calls a method by name with an argument on a component. Returns false (and writes one log line) when
    // the component's type has no such method.
    bool Invoke(Component& target, const std::string& method, const MethodArg& arg = {}) const;
    // Calls a bound method. An empty target (its object is gone) does nothing and returns false, quietly:
    // a control that outlives what it was bound to is not an error.
    bool Invoke(const MethodBinding& binding) const;

  private:
    friend class TypeList;
    TypeInfo& Add(const std::string& name, std::type_index type, const TypeInfo* base);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::type_index, EnumInfo> enums_;
};

// A module's registrations, filled at static initialisation by one RegisterType or RegisterEnumType object
// per class or enumeration, in the source that defines it.
class TypeList {
  public:
    struct Entry {
        std::string name;
        std::type_index type{typeid(void)};
        std::type_index base{typeid(void)};  // void: none
        bool isEnum = false;
        std::function<void(Registry&)> run;
    };
    void Add(Entry entry) { entries_.push_back(std::move(entry)); }
    // Registers every entry on `registry`, in an order that does not depend on how the program was linked:
    // enumerations by name, then classes by name, each base before the classes derived from it. A type the
    // registry knows already is skipped, so running a list twice on one registry changes nothing. A base
    // that is neither in the list nor in the registry is a programming error (one error line; the class
    // registers without it).
    void RegisterAll(Registry& registry) const;
    size_t Size() const { return entries_.size(); }

  private:
    std::vector<Entry> entries_;
};

template <class T, class Base = void>
struct RegisterType {
    using Describe = void (*)(TypeBuilder<T>&);
    RegisterType(TypeList& list, const char* name, Describe describe = nullptr) {
        list.Add({name, std::type_index(typeid(T)), std::type_index(typeid(Base)), false,
                  [name = std::string(name), describe](Registry& registry) {
                      TypeBuilder<T> type = registry.template Register<T, Base>(name);
                      if (describe) describe(type);
                  }});
    }
};

template <class E>
struct RegisterEnumType {
    RegisterEnumType(TypeList& list, const char* name, std::vector<std::pair<std::string, int>> members) {
        list.Add({name, std::type_index(typeid(E)), std::type_index(typeid(void)), true,
                  [name = std::string(name), members = std::move(members)](Registry& registry) {
                      registry.template RegisterEnum<E>(name, members);
                  }});
    }
};

// ---- field readers by member type ----

namespace detail {

template <class X>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {
    using Target = X;
};
template <class X>
struct IsVector : std::false_type {};
template <class X>
struct IsVector<std::vector<X>> : std::true_type {
    using Element = X;
};

template <class M>
bool ReadField(const Registry& reg, FieldSource& src, M& out) {
    if constexpr (std::is_same_v<M, int>) {
        return src.ReadInt(out);
    } else if constexpr (std::is_same_v<M, float>) {
        return src.ReadFloat(out);
    } else if constexpr (std::is_same_v<M, bool>) {
        return src.ReadBool(out);
    } else if constexpr (std::is_same_v<M, std::string>) {
        return src.ReadString(out);
    } else if constexpr (std::is_same_v<M, Vector2>) {
        return src.ReadVector2(out);
    } else if constexpr (std::is_same_v<M, Vector3>) {
        return src.ReadVector3(out);
    } else if constexpr (std::is_same_v<M, Quaternion>) {
        return src.ReadQuaternion(out);
    } else if constexpr (std::is_same_v<M, Color>) {
        return src.ReadColor(out);
    } else if constexpr (std::is_same_v<M, ObjectRef>) {
        return src.ReadObject(out);
    } else if constexpr (std::is_same_v<M, MethodBinding>) {
        return src.ReadBinding(out);
    } else if constexpr (std::is_same_v<M, TemplateRef>) {
        return src.ReadTemplate(out);
    } else if constexpr (std::is_base_of_v<AssetRef, M>) {
        return src.ReadAsset(M::kKind, out);
    } else if constexpr (std::is_enum_v<M>) {
        const EnumInfo* info = reg.template Enum<M>();
        int v = 0;
        if (!info || !src.ReadEnum(*info, v)) return false;
        out = static_cast<M>(v);
        return true;
    } else if constexpr (IsRef<M>::value) {
        const TypeInfo* t = reg.template Find<typename IsRef<M>::Target>();
        HandleId id;
        if (!t || !src.ReadComponent(*t, id)) return false;
        out = M::FromId(id);
        return true;
    } else if constexpr (IsVector<M>::value) {
        size_t n = 0;
        if (!src.ListSize(n)) return false;
        out.clear();
        out.resize(n);
        bool ok = true;
        for (size_t i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<typename IsVector<M>::Element, bool>) {
                bool b = false;
                ok = ReadField(reg, src.Element(i), b) && ok;
                out[i] = b;
            } else {
                ok = ReadField(reg, src.Element(i), out[i]) && ok;
            }
        }
        return ok;
    } else {
        static_assert(sizeof(M) == 0, "this field type cannot be set from content");
    }
}

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, ObjectRef>)
        return ArgKind::Object;
    else
        static_assert(sizeof(D) == 0,
                      "methods callable by name take none, or one int, float, string or object");
}

// Whether T overrides a trigger callback. A class derived from T may take the address of T's protected
// members through itself, and the member pointer's type names the class that declares the function
// found: Component when T keeps the engine's empty one.
template <class T>
struct TriggerProbe : T {
    template <class P = TriggerProbe>
    static constexpr bool Overrides() {
        using Base = void (Component::*)(Collider&);
        if constexpr (requires {
                          &P::OnTriggerEnter;
                          &P::OnTriggerStay;
                          &P::OnTriggerExit;
                      }) {
            return !std::is_same_v<decltype(&P::OnTriggerEnter), Base> ||
                   !std::is_same_v<decltype(&P::OnTriggerStay), Base> ||
                   !std::is_same_v<decltype(&P::OnTriggerExit), Base>;
        } else {
            return true;  // hidden or overloaded away: cannot tell, so assume it listens
        }
    }
};

template <class T>
constexpr bool ListensToTriggers() {
    if constexpr (std::is_final_v<T>)
        return true;  // no class can derive from it to look
    else
        return TriggerProbe<T>::Overrides();
}

}  // namespace detail

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Field(const char* name, M T::*member, void (*written)(T&)) {
    const Registry* reg = &registry_;
    info_.fields.push_back({name, [reg, member, written](Component& c, FieldSource& src) {
                                T& target = static_cast<T&>(c);
                                if (!detail::ReadField(*reg, src, target.*member)) return false;
                                if (written) written(target);
                                return true;
                            }});
    return *this;
}

template <class T>
template <class R, class C>
TypeBuilder<T>& TypeBuilder<T>::Method(const char* name, R (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>, "a method of the class or of one of its bases");
    info_.methods.push_back({name, ArgKind::None,
                             [method](Component& c, const MethodArg&) { (static_cast<T&>(c).*method)(); },
                             MemberKey::Of(method)});
    return *this;
}

template <class T>
template <class R, class C, class A>
TypeBuilder<T>& TypeBuilder<T>::Method(const char* name, R (C::*method)(A)) {
    static_assert(std::is_base_of_v<C, T>, "a method of the class or of one of its bases");
    using D = std::decay_t<A>;
    info_.methods.push_back({name, detail::ArgKindOf<A>(),
                             [method](Component& c, const MethodArg& arg) {
                                 if (auto* v = std::get_if<D>(&arg)) (static_cast<T&>(c).*method)(*v);
                             },
                             MemberKey::Of(method)});
    return *this;
}

template <class T, class Base>
TypeBuilder<T> Registry::Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        base = Find<Base>();
    }
    TypeInfo& info = Add(name, std::type_index(typeid(T)), base);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.factory = [] { return std::unique_ptr<Component>(new T()); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    info.listensToTriggers = detail::ListensToTriggers<T>();
    if (base) info.priority = base->priority;
    return TypeBuilder<T>(*this, info);
}

}  // namespace engine
