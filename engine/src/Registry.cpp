/*
 * Holds the descriptions of component classes and enums, and finds and calls their methods by
 * name. TypeList::RegisterAll runs the collected entries so that a listed base is registered
 * before its subclasses, and each TypeInfo links to its base. Member lookups walk that chain from
 * the class upward, so a subclass member hides a base member of the same name. Invoke builds on
 * these lookups to call a method on a component or on the target of a binding.
 */
#include "engine/Registry.h"

#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

// Where two members share a value, the first one listed gives the name. The returned pointer
// refers into members.
const std::string* EnumInfo::NameOf(int value) const {
    for (auto& [n, v] : members)
        if (v == value) return &n;
    return nullptr;
}

bool EnumInfo::ValueOf(const std::string& member, int& out) const {
    for (auto& [n, v] : members)
        if (n == member) {
            out = v;
            return true;
        }
    return false;
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

// Methods of one name may differ in argument kind, so both must match. A subclass method taking
// another kind does not hide the base method that fits.
const MethodInfo* TypeInfo::FindMethod(const std::string& method, ArgKind arg) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == method && m.arg == arg) return &m;
    return nullptr;
}

// Prefers the version without arguments anywhere in the chain, even over a nearer one that takes
// an argument.
const MethodInfo* TypeInfo::FindAnyMethod(const std::string& method) const {
    if (const MethodInfo* m = FindMethod(method, ArgKind::None)) return m;
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const MemberKey& method) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.key == method) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeInfo& Registry::Add(const std::string& name, std::type_index type, const TypeInfo* base) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        // Registering a class twice is a programming error; keep the first so content stays stable.
        Log::Error("type \"" + name + "\" registered twice");
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->base = base;
    // The maps and base links keep plain pointers to this TypeInfo. They stay valid when types_
    // grows, because the vector moves only the owning pointers.
    TypeInfo& ref = *info;
    byName_[name] = &ref;
    byType_[type] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

void TypeList::RegisterAll(Registry& registry) const {
    // By name, so that the order is the same however the linker laid out the static objects.
    using Ready = std::set<std::pair<std::string, size_t>>;
    // ready holds classes that can run now, and derived holds those waiting for a listed base.
    // With Camera, MeshRenderer (base Renderer) and Renderer, the order is Camera, Renderer,
    // MeshRenderer.
    Ready enums, ready;
    std::multimap<std::type_index, size_t> derived;  // base -> classes naming it
    std::set<std::type_index> listed;
    for (const Entry& e : entries_)
        if (!e.isEnum) listed.insert(e.type);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.isEnum)
            enums.insert({e.name, i});
        else if (e.base != std::type_index(typeid(void)) && listed.count(e.base))
            derived.insert({e.base, i});
        else
            ready.insert({e.name, i});
    }
    for (auto& [name, i] : enums)
        if (!registry.enums_.count(entries_[i].type)) entries_[i].run(registry);
    while (!ready.empty()) {
        size_t i = ready.begin()->second;
        ready.erase(ready.begin());
        const Entry& e = entries_[i];
        // A class the registry already has is not run again, but the classes waiting for it are
        // still released below.
        if (!registry.Find(e.type)) {
            if (e.base != std::type_index(typeid(void)) && !registry.Find(e.base))
                Log::Error("type \"" + e.name + "\" names a base class that is not registered");
            e.run(registry);
        }
        auto [from, to] = derived.equal_range(e.type);
        for (auto it = from; it != to; ++it) ready.insert({entries_[it->second].name, it->second});
    }
}

const TypeInfo* Registry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

bool Registry::Invoke(Component& target, const std::string& method, const MethodArg& arg) const {
    const TypeInfo* type = target.Type();
    const MethodInfo* m = type ? type->FindMethod(method, KindOf(arg)) : nullptr;
    if (!m) {
        Log::Error("no method \"" + method + "\" on " +
                   (type ? type->name : std::string("an unregistered component")) + " of \"" + target.Name() +
                   "\"");
        return false;
    }
    m->invoke(target, arg);
    return true;
}

// Calls the method on the first component that fits the binding's type and has the method for the
// argument's kind. An empty component name accepts any registered type. A target that no longer
// exists returns false without a log entry.
bool Registry::Invoke(const MethodBinding& binding) const {
    GameObject* target = binding.target.Get();
    if (!target) return false;
    const TypeInfo* wanted = binding.component.empty() ? nullptr : Find(binding.component);
    if (!binding.component.empty() && !wanted) {
        Log::Error("no component type \"" + binding.component + "\" for a binding of \"" + binding.method +
                   "\"");
        return false;
    }
    ArgKind kind = KindOf(binding.arg);
    for (auto& c : target->Components()) {
        const TypeInfo* type = c->Type();
        if (!type || (wanted && !type->IsA(*wanted))) continue;
        if (const MethodInfo* m = type->FindMethod(binding.method, kind)) {
            m->invoke(*c, binding.arg);
            return true;
        }
    }
    Log::Error("\"" + target->Name() + "\" has no " + (wanted ? wanted->name : std::string("component")) +
               " with a method \"" + binding.method + "\"");
    return false;
}

}  // namespace engine
