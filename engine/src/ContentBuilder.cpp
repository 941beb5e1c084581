// Turning parsed descriptions into live objects, and checking field values without building anything.
//
// A build runs in three passes: every object and component of the file first, then every field, so that a
// field can name any object of the file whatever the order, and finally wake-up (scenes only: a template
// copy is woken by whoever asked for it, once it has its pose). Field values are read through ValueSource,
// which checks types itself; only how object and component paths are found differs between building (live
// objects) and checking (descriptions).
#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "ContentData.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace engine {

namespace {

using json = nlohmann::json;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// ---- paths ----

// Where the paths of one file start: a scene's are from one of its root objects, a template's from its
// root ("." is the root itself).
template <class Node>
struct PathScope {
    // The flag decides which of the two starting points below is used: true walks from the roots
    // list, which must then be set because FollowPath dereferences it unchecked, and false walks
    // from the root.
    bool scene = false;
    std::string file;
    Node root{};                               // templates
    const std::vector<Node>* roots = nullptr;  // scenes
};

// Follows a path of names; returns what is wrong, or "".
template <class Node, class NameOf, class ChildrenOf>
std::string FollowPath(const PathScope<Node>& scope, const std::string& path, NameOf nameOf,
                       ChildrenOf childrenOf, Node& out) {
    // Checked before the split because "." would otherwise be looked up as a child's name. A
    // template root that is still null gives an error here, so callers that get "" back can use
    // out without a null check.
    if (path == ".") {
        if (scope.scene) return "\".\" names a template's root; a scene path starts at a root object's name";
        out = scope.root;
        return out ? "" : "the template's root was not built";
    }
    // Splitting with getline yields "A", "B" for "A/B", an empty first name for "/A" and an empty
    // middle name for "A//B". A trailing slash leaves no trace, as "A/" gives just "A", so the
    // last character is tested separately. An empty path gives no names at all and has to be
    // refused before names[0] is read.
    std::vector<std::string> names;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) names.push_back(part);
    if (path.empty() || path.back() == '/' ||
        std::find(names.begin(), names.end(), std::string()) != names.end())
        return "bad object path " + Quoted(path) + " (names separated by '/')";
    // Node has to be a pointer-like type whose value-initialised state tests false, since that
    // state stands for "nothing found" throughout the walk.
    Node node{};
    // Index of the first name to look up among children. In a scene names[0] picks the root
    // object, so the walk starts at 1. In a template the root's own name is not part of the path,
    // so "Arm/Hand" looks for "Arm" directly under the root and the walk starts at 0.
    size_t i = 0;
    if (scope.scene) {
        for (const Node& r : *scope.roots)
            if (nameOf(r) == names[0]) {
                // Names need not be unique: the first match in list order wins, here and for
                // children below. There is no backtracking, so with two objects "A" of which only
                // the second has a child "B", "A/B" is reported as missing.
                node = r;
                break;
            }
        if (!node) return "no root object " + Quoted(names[0]) + " in this scene";
        i = 1;
    } else {
        node = scope.root;
        if (!node) return "the template's root was not built";
    }
    for (; i < names.size(); ++i) {
        Node next{};
        for (const Node& c : childrenOf(node))
            if (nameOf(c) == names[i]) {
                next = c;
                break;
            }
        if (!next) {
            // Rebuilds the part of the path that did resolve. For "A/B/C" with C missing, i is 2
            // and the message says that "A/B" has no child "C". In a template i can be 0, which
            // leaves the text empty and is worded as "the root".
            std::string at;
            for (size_t k = 0; k < i; ++k) at += (k ? "/" : "") + names[k];
            return "no object " + Quoted(path) + ": " + (at.empty() ? std::string("the root") : Quoted(at)) +
                   " has no child " + Quoted(names[i]);
        }
        node = next;
    }
    out = node;
    return "";
}

// The one thing that differs between building and checking, so that ValueSource can read a value
// the same way for both. One finder serves one PathScope; a field from another file needs a finder
// over that file's scope.
class RefFinder {
  public:
    virtual ~RefFinder() = default;
    // Each returns what is wrong, or "". Off-line, a found reference stays empty: there is nothing to point
    // at.
    virtual std::string FindObject(const std::string& path, ObjectRef& out) = 0;
    virtual std::string FindComponent(const std::string& path, const TypeInfo& type, HandleId& out) = 0;
    // Whether the object at `path` (found already) has a component of `wanted` (any, when null) with an
    // overload of `method` taking `arg`.
    virtual bool HasMethod(const std::string& path, const TypeInfo* wanted, const std::string& method,
                           ArgKind arg) = 0;
};

const char* ArgKindText(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::String:
            return "a string";
        case ArgKind::Object:
            return "an object";
    }
    return "?";
}

// ---- reading values ----

struct FieldEnv {
    // May be null, in which case a binding that names a component type fails as unknown. A null db
    // likewise makes template and asset reads fail with a message. The refs and report members are
    // used without a check and must be set before a value is read.
    const Registry* types = nullptr;
    ContentDatabase* db = nullptr;
    RefFinder* refs = nullptr;
    std::function<void(ContentError)> report;
    std::string file;
    std::string objectPath;
    // Counts the problems raised through Report. ApplyFields compares it before and after a read
    // to tell a refusal that was already explained from a silent one.
    size_t reported = 0;

    // Adds the file and object path current at the time of the call, so objectPath has to be set
    // before the fields of an object are read.
    void Report(const std::string& field, std::string message) {
        ++reported;
        report({file, objectPath, field, std::move(message)});
    }
};

// Wraps one JSON value for the typed setter of a field, which calls the reader matching its C++
// type. A reader that refuses reports the reason under its label and returns false. The
// environment and the value are held by reference and must outlive the source.
class ValueSource final : public FieldSource {
  public:
    ValueSource(FieldEnv& env, const json& value, std::string label)
        : env_(env), v_(value), label_(std::move(label)) {}

    bool ReadInt(int& out) override {
        if (!v_.is_number_integer()) return Fail("expected an integer, got " + DescribeValue(v_));
        // The range is tested on the JSON value, before get<int>() narrows it: 3000000000 is a
        // valid JSON integer but would not survive the conversion to a 32-bit int.
        if (!IntegerIn(v_, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            return Fail("integer out of range: " + v_.dump());
        out = v_.get<int>();
        return true;
    }
    bool ReadFloat(float& out) override {
        if (!v_.is_number()) return Fail("expected a number, got " + DescribeValue(v_));
        float f;
        // Wraps the single number in a one-element array so that it goes through the same reader,
        // and the same checks, as vector components.
        std::string problem = ReadNumbers(json::array({v_}), 1, &f);
        if (!problem.empty()) return Fail(problem);
        out = f;
        return true;
    }
    bool ReadBool(bool& out) override {
        if (!v_.is_boolean()) return Fail("expected true or false, got " + DescribeValue(v_));
        out = v_.get<bool>();
        return true;
    }
    bool ReadString(std::string& out) override {
        if (!v_.is_string()) return Fail("expected a string, got " + DescribeValue(v_));
        out = v_.get<std::string>();
        return true;
    }
    bool ReadVector2(Vector2& out) override {
        // Read into a local array first, so that out keeps its old value when the list is refused.
        // The vector and rotation readers below do the same.
        float xy[2];
        if (!Numbers(2, xy)) return false;
        out = {xy[0], xy[1]};
        return true;
    }
    bool ReadVector3(Vector3& out) override {
        float xyz[3];
        if (!Numbers(3, xyz)) return false;
        out = {xyz[0], xyz[1], xyz[2]};
        return true;
    }
    bool ReadQuaternion(Quaternion& out) override {
        float xyz[3];
        if (!Numbers(3, xyz)) return false;
        // Rotations are written in files as three Euler angles, not as four quaternion components,
        // so a four-number list does not fit here.
        out = Quaternion::Euler(xyz[0], xyz[1], xyz[2]);
        return true;
    }
    bool ReadColor(Color& out) override {
        std::string problem = ReadColorValue(v_, out);
        return problem.empty() || Fail(problem);
    }
    bool ReadEnum(const EnumInfo& info, int& out) override {
        // A string that ValueOf doesn't know and a value that isn't a string both fall through to
        // the code below, which lists the valid member names in either message.
        if (v_.is_string() && info.ValueOf(v_.get<std::string>(), out)) return true;
        std::string names;
        for (const auto& [name, value] : info.members) names += (names.empty() ? "" : ", ") + name;
        if (v_.is_string())
            return Fail("unknown " + info.name + " member " + v_.dump() + " (one of: " + names + ")");
        return Fail("expected a " + info.name + " member name, got " + DescribeValue(v_) +
                    " (one of: " + names + ")");
    }
    bool ReadObject(ObjectRef& out) override {
        // Null is a valid value that clears the reference, so it succeeds without a lookup. The
        // component, template and asset readers treat it the same way, and ReadBinding turns it
        // into an empty binding.
        if (v_.is_null()) {
            out = {};
            return true;
        }
        if (!v_.is_string()) return Fail("expected an object path, got " + DescribeValue(v_));
        std::string problem = env_.refs->FindObject(v_.get<std::string>(), out);
        return problem.empty() || Fail(problem);
    }
    bool ReadComponent(const TypeInfo& type, HandleId& out) override {
        if (v_.is_null()) {
            out = {};
            return true;
        }
        if (!v_.is_string())
            return Fail("expected the path of an object with a " + type.name + ", got " + DescribeValue(v_));
        std::string problem = env_.refs->FindComponent(v_.get<std::string>(), type, out);
        return problem.empty() || Fail(problem);
    }
    bool ReadTemplate(TemplateRef& out) override {
        if (v_.is_null()) {
            out = {};
            return true;
        }
        if (!v_.is_string()) return Fail("expected a template path, got " + DescribeValue(v_));
        const std::string path = v_.get<std::string>();
        if (!env_.db) return Fail("no content database to load template " + Quoted(path) + " from");
        // Tested ahead of the load so that a wrong path and a file that exists but can't be read
        // get different messages.
        if (!env_.db->TemplateExists(path)) return Fail("no template " + Quoted(path));
        std::vector<ContentError> errors;
        out = env_.db->LoadTemplate(path, &errors);
        // Sent through env_.report directly, not Report, because these errors already carry their
        // own file and path, and Report would stamp them with the referring object's. They are
        // therefore not counted in reported; if the load yields nothing, the Fail below adds a
        // counted error for the referring field.
        for (ContentError& e : errors) env_.report(std::move(e));  // the template file's own errors
        return out || Fail("template " + Quoted(path) + " could not be read");
    }
    bool ReadAsset(AssetKind kind, AssetRef& out) override {
        if (v_.is_null()) {
            out = {};
            return true;
        }
        if (!v_.is_string())
            return Fail(std::string("expected the name of a ") + AssetKindName(kind) + ", got " +
                        DescribeValue(v_));
        const std::string name = v_.get<std::string>();
        if (!env_.db) return Fail("no content database to find " + Quoted(name) + " in");
        out = env_.db->FindAsset(kind, name);
        if (out) return true;
        // A name of the wrong kind is the usual slip; say so.
        for (AssetKind other : {AssetKind::Clip, AssetKind::Sound, AssetKind::Material, AssetKind::Mesh,
                                AssetKind::Sprite, AssetKind::Texture})
            if (other != kind && env_.db->FindAsset(other, name))
                return Fail(Quoted(name) + " is a " + AssetKindName(other) + ", not a " +
                            AssetKindName(kind));
        return Fail(std::string("no ") + AssetKindName(kind) + " " + Quoted(name) + " in assets.json");
    }
    // { "target": PATH, "component": TYPE (optional), "method": NAME, "arg": VALUE (optional) }. The argument
    // takes the kind the method accepts: an integer also suits a float overload, a string may be an object
    // path for an overload taking an object.
    bool ReadBinding(MethodBinding& out) override {
        // Cleared first, so a null value leaves an empty binding. On a later failure out may be
        // partly filled, so only a true return means that the binding is complete.
        out = {};
        if (v_.is_null()) return true;
        if (!v_.is_object())
            return Fail("expected { \"target\", \"method\", ... }, got " + DescribeValue(v_));
        // An unknown key makes the result false but doesn't stop the reading, so a misspelt key
        // and, say, a missing method are both reported in one go.
        bool ok = true;
        for (auto it = v_.begin(); it != v_.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
                ok = Fail("unknown key " + Quoted(it.key()) +
                          " (a binding has target, component, method, arg)");
        auto target = v_.find("target");
        auto component = v_.find("component");
        auto method = v_.find("method");
        auto arg = v_.find("arg");
        if (target == v_.end() || !target->is_string())
            return Fail("a binding needs a \"target\" object path");
        if (method == v_.end() || !method->is_string() || method->get<std::string>().empty())
            return Fail("a binding needs a \"method\" name");
        const std::string path = target->get<std::string>();
        out.method = method->get<std::string>();
        const TypeInfo* wanted = nullptr;
        if (component != v_.end() && !component->is_null()) {
            if (!component->is_string())
                return Fail("expected a component type name, got " + DescribeValue(*component));
            out.component = component->get<std::string>();
            wanted = env_.types ? env_.types->Find(out.component) : nullptr;
            if (!wanted) return Fail("unknown component type " + Quoted(out.component));
        }
        // Resolved before the overload search because HasMethod returns only a bool: a bad path
        // would otherwise surface as a missing method.
        std::string problem = env_.refs->FindObject(path, out.target);
        if (!problem.empty()) return Fail(problem);

        // Kinds to try, in order of preference. For "arg": 3 the list is Int then Float, so an int
        // overload wins and a method that only takes a float receives 3.0. For 3.5 only Float is
        // tried, so an int overload never gets a truncated value. A missing argument and a null
        // one both mean a call without argument.
        std::vector<ArgKind> kinds;
        const json* a = arg == v_.end() ? nullptr : &*arg;
        if (!a || a->is_null())
            kinds = {ArgKind::None};
        else if (a->is_number_integer())
            kinds = {ArgKind::Int, ArgKind::Float};
        else if (a->is_number())
            kinds = {ArgKind::Float};
        else if (a->is_string())
            kinds = {ArgKind::String, ArgKind::Object};
        else
            return Fail("a binding's argument is an int, a float, a string or an object path, got " +
                        DescribeValue(*a));
        for (ArgKind kind : kinds) {
            // The first kind for which an overload exists settles the choice. If the value then
            // fails to read as that kind, the binding fails with that reason and no later kind is
            // tried.
            if (!env_.refs->HasMethod(path, wanted, out.method, kind)) continue;
            switch (kind) {
                case ArgKind::None:
                    break;
                case ArgKind::Int: {
                    // A nested source applies the usual range checks to the argument and puts
                    // ".arg" after the field's label in any message.
                    ValueSource v(env_, *a, label_ + ".arg");
                    int i = 0;
                    if (!v.ReadInt(i)) return false;
                    out.arg = i;
                    break;
                }
                case ArgKind::Float: {
                    ValueSource v(env_, *a, label_ + ".arg");
                    float f = 0;
                    if (!v.ReadFloat(f)) return false;
                    out.arg = f;
                    break;
                }
                case ArgKind::String:
                    out.arg = a->get<std::string>();
                    break;
                case ArgKind::Object: {
                    ObjectRef o;
                    // The string is a path in the same scope as the target's, so in a scene it too
                    // starts at a root object's name.
                    std::string missing = env_.refs->FindObject(a->get<std::string>(), o);
                    if (!missing.empty()) return Fail(missing);
                    out.arg = o;
                    break;
                }
            }
            // Still false if an unknown key was seen above, even though the binding itself could
            // be resolved.
            return ok;
        }
        return Fail(Quoted(path) + " has no " + (wanted ? wanted->name : std::string("component")) +
                    " with a method " + Quoted(out.method) + " taking " + ArgKindText(kinds.front()));
    }
    bool ListSize(size_t& out) override {
        if (!v_.is_array()) return Fail("expected a list, got " + DescribeValue(v_));
        out = v_.size();
        return true;
    }
    FieldSource& Element(size_t index) override {
        // Stands in for an element out of range, or for a value that isn't a list. It is a JSON
        // null, so reference readers accept it as empty while number and string readers report it.
        // Static because the element source keeps a reference to it.
        static const json kMissing;
        const json& element = v_.is_array() && index < v_.size() ? v_[index] : kMissing;
        // Each element source is allocated on its own and kept until this source goes, so a
        // reference returned earlier stays valid when the vector grows. The label gains the index,
        // so nested lists read like "Type.field[2][0]".
        elements_.push_back(
            std::make_unique<ValueSource>(env_, element, label_ + "[" + std::to_string(index) + "]"));
        return *elements_.back();
    }

  private:
    bool Fail(std::string message) {
        env_.Report(label_, std::move(message));
        return false;
    }
    bool Numbers(size_t count, float* out) {
        std::string problem = ReadNumbers(v_, count, out);
        return problem.empty() || Fail(problem);
    }

    FieldEnv& env_;
    const json& v_;
    std::string label_;
    std::vector<std::unique_ptr<ValueSource>> elements_;
};

// Applies every described field of one component; problems go to env.report.
void ApplyFields(FieldEnv& env, Component& component, const ComponentDesc& desc) {
    for (const auto& [name, value] : desc.fields) {
        const FieldInfo* field = desc.type->FindField(name);
        if (!field) continue;  // reported when the file was parsed
        std::string label = desc.type->name + "." + name;
        ValueSource source(env, value, label);
        size_t before = env.reported;
        // The readers check kinds and ranges first; the guard keeps one that slips from ending the load
        // (at run time, the game) and names the field.
        bool accepted = false;
        try {
            accepted = field->set(component, source);
        } catch (const json::exception& e) {
            env.Report(label, "cannot be read: " + JsonMessage(e));
        }
        // A setter can return false without having called a reader that reports, which would lose
        // the problem. An unchanged count reveals that case; after an exception the count has
        // already grown, so no second message is added.
        if (!accepted && env.reported == before)
            env.Report(label, "value not accepted (is the field's enum or component type registered?)");
    }
}

// ---- live objects ----

using LiveScope = PathScope<GameObject*>;

std::string LiveName(GameObject* o) {
    return o->Name();
}
const std::vector<GameObject*>& LiveChildren(GameObject* o) {
    return o->GetTransform().Children();
}

// Resolves paths against objects that exist, so it gives useful answers only once the whole tree
// is built and the scope's root or roots are filled in. It keeps a reference to the scope.
class LiveFinder final : public RefFinder {
  public:
    explicit LiveFinder(const LiveScope& scope) : scope_(scope) {}
    std::string FindObject(const std::string& path, ObjectRef& out) override {
        GameObject* found = nullptr;
        std::string problem = FollowPath(scope_, path, LiveName, LiveChildren, found);
        if (problem.empty()) out = ObjectRef(found);
        return problem;
    }
    std::string FindComponent(const std::string& path, const TypeInfo& type, HandleId& out) override {
        GameObject* found = nullptr;
        std::string problem = FollowPath(scope_, path, LiveName, LiveChildren, found);
        if (!problem.empty()) return problem;
        // With several components that fit, the first in the object's component order is taken. A
        // derived component satisfies a field of its base type, since isInstance tests the live
        // object.
        for (const auto& c : found->Components())
            if (type.isInstance && type.isInstance(*c)) {
                out = c->Id();
                return "";
            }
        return "no " + type.name + " on " + Quoted(path);
    }
    bool HasMethod(const std::string& path, const TypeInfo* wanted, const std::string& method,
                   ArgKind arg) override {
        GameObject* found = nullptr;
        if (!FollowPath(scope_, path, LiveName, LiveChildren, found).empty()) return false;
        for (const auto& c : found->Components()) {
            const TypeInfo* type = c->Type();
            if (type && (!wanted || type->IsA(*wanted)) && type->FindMethod(method, arg)) return true;
        }
        return false;
    }

  private:
    const LiveScope& scope_;
};

// Name, tag, layer, active flag and pose that a template entry sets on its copy's root. An entry further out
// (a scene's copy of a template that itself copies another) wins over one further in.
struct Overrides {
    std::optional<std::string> name, tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position, scale;
    std::optional<Quaternion> rotation;

    // Combines these overrides with those of an entry one level further in. Values already set
    // stay and the entry only fills gaps. If a scene entry named "Boss" copies a template whose
    // root is a copy named "Enemy" of a third one, "Boss" is set first and is kept when "Enemy" is
    // met. The has flags are needed because an entry's unset keys still hold defaults such as
    // "Object".
    Overrides Under(const ObjectDesc& entry) const {
        Overrides o = *this;
        if (!o.name && entry.hasName) o.name = entry.name;
        if (!o.tag && entry.hasTag) o.tag = entry.tag;
        if (!o.layer && entry.hasLayer) o.layer = entry.layer;
        if (!o.active && entry.hasActive) o.active = entry.active;
        if (!o.position && entry.hasPosition) o.position = entry.position;
        if (!o.rotation && entry.hasRotation) o.rotation = entry.rotation;
        if (!o.scale && entry.hasScale) o.scale = entry.scale;
        return o;
    }
};

// Carries out the first two passes: Build creates objects and components and queues each
// component, then ApplyAllFields works through the queue. The queue points into the descriptions
// and the scopes, so the descriptions must stay in place until the fields are applied.
class TreeBuilder {
  public:
    explicit TreeBuilder(Runtime& runtime) : runtime_(runtime) {}

    LiveScope& NewScope(bool scene, const std::string& file) {
        LiveScope& s = scopes_.emplace_back();
        s.scene = scene;
        s.file = file;
        return s;
    }

    // Creates one entry with all below it and returns its top object, or null. A template entry
    // creates no object itself: it recurses into the template's root, in a new scope, until it
    // reaches a plain entry, then adds its own components and children to the result. Template
    // components therefore come before the entry's, the order DescComponents follows too.
    GameObject* Build(const ObjectDesc& d, GameObject* parent, LiveScope& scope, const Overrides& outer) {
        GameObject* object = nullptr;
        if (d.templateRef) {
            const TemplateData& t = *d.templateRef.Data();
            LiveScope& inner = NewScope(false, t.file);
            object = Build(t.root, parent, inner, outer.Under(d));
            // The root is known only after the recursion, when the template's components are
            // already queued with this scope. That works because paths are not followed before
            // ApplyAllFields.
            inner.root = object;
        } else {
            // Overrides are used where a plain entry is finally created, with the entry's own
            // values as fallback, so each setting is applied once with its winning value.
            object = runtime_.NewObject(outer.name.value_or(d.name), parent, outer.active.value_or(d.active));
            if (!object) {
                Log::Error(
                    ContentError{scope.file, d.path, "", "the runtime did not create the object"}.ToString());
                // Gives up the whole branch: no components are queued and no children are built
                // below an object that doesn't exist.
                return nullptr;
            }
            object->SetTag(outer.tag.value_or(d.tag));
            object->SetLayer(outer.layer.value_or(d.layer));
            Transform& t = object->GetTransform();
            t.SetLocalPosition(outer.position.value_or(d.position));
            t.SetLocalRotation(outer.rotation.value_or(d.rotation));
            t.SetLocalScale(outer.scale.value_or(d.scale));
        }
        if (!object) return nullptr;
        // A template entry's own components and children belong to the file that has the entry, so their
        // paths start where that file's do.
        for (size_t i = 0; i < d.components.size(); ++i) {
            const ComponentDesc& cd = d.components[i];
            Component* c = runtime_.AddComponent(*object, *cd.type, /*runCallbacks*/ false);
            if (!c) {
                Log::Error(ContentError{scope.file, d.path, "components[" + std::to_string(i) + "]",
                                        "could not add a " + cd.type->name}
                               .ToString());
                // Only this component is lost. The object's other components and its children are
                // still built.
                continue;
            }
            // Before wake-up, so a disabled component is never enabled on the way.
            if (!cd.enabled) c->SetEnabled(false);
            pending_.push_back({c, &cd, &scope, &d.path});
        }
        // Children start with empty overrides, because an entry's name, tag, layer, active flag
        // and pose reach just the root of its copy.
        for (const ObjectDesc& child : d.children) Build(child, object, scope, {});
        return object;
    }

    void ApplyAllFields() {
        for (const Pending& p : pending_) {
            // Each queued component gets a finder over its own scope, so "." in a template's field
            // means the root of that very copy, even when one scene holds several copies of the
            // template.
            LiveFinder finder(*p.scope);
            FieldEnv env;
            env.types = &runtime_.Types();
            env.db = runtime_.Content();
            env.refs = &finder;
            env.report = [](ContentError e) { Log::Error(e.ToString()); };
            env.file = p.scope->file;
            env.objectPath = *p.objectPath;
            ApplyFields(env, *p.component, *p.desc);
        }
        pending_.clear();
    }

  private:
    struct Pending {
        Component* component;
        const ComponentDesc* desc;
        const LiveScope* scope;
        const std::string* objectPath;
    };

    Runtime& runtime_;
    // Appending to a deque leaves references to its elements valid, which Build also relies on: it
    // holds a reference to an inner scope while nested templates add more.
    std::deque<LiveScope> scopes_;  // stable addresses: pending components point at their scope
    std::vector<Pending> pending_;
};

// ---- descriptions ----

using DescScope = PathScope<const ObjectDesc*>;

std::string DescName(const ObjectDesc* d) {
    return d->name;
}

// What a built object would have: a template copy has its template's children (and components), then the
// entry's own.
std::vector<const ObjectDesc*> DescChildren(const ObjectDesc* d) {
    std::vector<const ObjectDesc*> out;
    if (d->templateRef) out = DescChildren(&d->templateRef.Data()->root);
    for (const ObjectDesc& c : d->children) out.push_back(&c);
    return out;
}

void DescComponents(const ObjectDesc* d, std::vector<const ComponentDesc*>& out) {
    if (d->templateRef) DescComponents(&d->templateRef.Data()->root, out);
    for (const ComponentDesc& c : d->components) out.push_back(&c);
}

// Answers the same questions as LiveFinder from descriptions alone. The references it hands back
// are empty even on success, so only the returned text tells whether a path was found.
class DescFinder final : public RefFinder {
  public:
    explicit DescFinder(const DescScope& scope) : scope_(scope) {}
    std::string FindObject(const std::string& path, ObjectRef& out) override {
        const ObjectDesc* found = nullptr;
        out = {};
        return FollowPath(scope_, path, DescName, DescChildren, found);
    }
    std::string FindComponent(const std::string& path, const TypeInfo& type, HandleId& out) override {
        const ObjectDesc* found = nullptr;
        out = {};
        std::string problem = FollowPath(scope_, path, DescName, DescChildren, found);
        if (!problem.empty()) return problem;
        std::vector<const ComponentDesc*> components;
        DescComponents(found, components);
        // Uses IsA on the described type, as there is no live component to test. Entries without a
        // type are skipped.
        for (const ComponentDesc* c : components)
            if (c->type && c->type->IsA(type)) return "";
        return "no " + type.name + " on " + Quoted(path);
    }
    bool HasMethod(const std::string& path, const TypeInfo* wanted, const std::string& method,
                   ArgKind arg) override {
        const ObjectDesc* found = nullptr;
        if (!FollowPath(scope_, path, DescName, DescChildren, found).empty()) return false;
        std::vector<const ComponentDesc*> components;
        DescComponents(found, components);
        for (const ComponentDesc* c : components)
            if (c->type && (!wanted || c->type->IsA(*wanted)) && c->type->FindMethod(method, arg))
                return true;
        return false;
    }

  private:
    const DescScope& scope_;
};

void CheckObject(FieldEnv& env, const ObjectDesc& d) {
    // The environment is shared by the whole walk, so this object's components have to be checked
    // before the recursion below overwrites the path.
    env.objectPath = d.path;
    for (const ComponentDesc& cd : d.components) {
        if (!cd.type || !cd.type->factory) continue;  // reported when the file was parsed
        // Made off-line: never attached, never called back, dropped at once.
        std::unique_ptr<Component> c = cd.type->factory();
        if (c) ApplyFields(env, *c, cd);
    }
    for (const ObjectDesc& child : d.children) CheckObject(env, child);
}

FieldEnv CheckEnv(ContentDatabase& db, RefFinder& finder, const std::string& file,
                  std::vector<ContentError>& errors) {
    FieldEnv env;
    env.types = &db.Types();
    env.db = &db;
    env.refs = &finder;
    // Collects errors in the caller's list by reference. That list, the finder and the database
    // must outlive the returned environment.
    env.report = [&errors](ContentError e) { errors.push_back(std::move(e)); };
    env.file = file;
    return env;
}

}  // namespace

std::vector<GameObject*> ContentBuilder::BuildScene(Runtime& runtime, const SceneData& scene) {
    TreeBuilder builder(runtime);
    std::vector<GameObject*> roots;
    LiveScope& scope = builder.NewScope(true, scene.file);
    // The scope points at the list while it is still empty. The loop below fills it before
    // ApplyAllFields follows any path, so a field in the first root can name the last one.
    scope.roots = &roots;
    // A root that could not be created is left out, so the list handed to wake-up and to the
    // caller contains no null.
    for (const ObjectDesc& d : scene.objects)
        if (GameObject* root = builder.Build(d, nullptr, scope, {})) roots.push_back(root);
    builder.ApplyAllFields();
    runtime.WakeTrees(roots);
    return roots;
}

GameObject* ContentBuilder::BuildTemplate(Runtime& runtime, const TemplateData& data, GameObject* parent) {
    TreeBuilder builder(runtime);
    LiveScope& scope = builder.NewScope(false, data.file);
    GameObject* root = builder.Build(data.root, parent, scope, {});
    // Must be set before the fields are applied, or every path in the template's own fields would
    // fail with "the template's root was not built".
    scope.root = root;
    builder.ApplyAllFields();
    return root;
}

void ContentBuilder::CheckScene(ContentDatabase& db, const SceneData& scene,
                                std::vector<ContentError>& errors) {
    std::vector<const ObjectDesc*> roots;
    // The pointers refer to elements of scene.objects, which must not be changed while the check
    // runs.
    for (const ObjectDesc& d : scene.objects) roots.push_back(&d);
    DescScope scope;
    scope.scene = true;
    scope.file = scene.file;
    scope.roots = &roots;
    DescFinder finder(scope);
    FieldEnv env = CheckEnv(db, finder, scene.file, errors);
    for (const ObjectDesc& d : scene.objects) CheckObject(env, d);
}

void ContentBuilder::CheckTemplate(ContentDatabase& db, const TemplateData& data,
                                   std::vector<ContentError>& errors) {
    DescScope scope;
    scope.file = data.file;
    // The scene flag keeps its default of false, so paths start at this root and "." is allowed.
    scope.root = &data.root;
    DescFinder finder(scope);
    FieldEnv env = CheckEnv(db, finder, data.file, errors);
    CheckObject(env, data.root);
}

}  // namespace engine
