/*
 * Stores a local pose per object and works out world poses on demand by walking up the parents, so
 * moving a parent needs no visit to its children. World setters convert through the parent first.
 * Every pose write ends in Changed, which stamps the transform from one shared counter; a reader
 * keeps an old count and compares it with WorldVersion to learn what moved. Activity is likewise a
 * walk over the parents' flags. Changes of parent, active flag or enabled flag are stored first
 * and then reported to the runtime together with the earlier state.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cassert>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace engine {

// ---- Transform ----

Vector3 Transform::Position() const {
    if (!parent_) return localPosition_;
    const Transform& p = parent_->GetTransform();
    return p.TransformPoint(localPosition_);
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->GetTransform().InverseTransformPoint(world) : world;
    Changed();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Changed();
}

Quaternion Transform::Rotation() const {
    if (!parent_) return localRotation_;
    return (parent_->GetTransform().Rotation() * localRotation_).Normalized();
}

void Transform::SetRotation(const Quaternion& q) {
    // The parent's rotation is taken off on the left: under a parent turned 90 degrees about y, a
    // wanted world turn of 120 about y is stored as 30.
    localRotation_ =
        parent_ ? (parent_->GetTransform().Rotation().Inverse() * q).Normalized() : q.Normalized();
    Changed();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.Normalized();
    Changed();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Changed();
}

// Multiplies the scales axis by axis and ignores the rotations between them, so (2,1,1) over
// (3,1,1) gives (6,1,1) even when the child is turned.
Vector3 Transform::LossyScale() const {
    if (!parent_) return localScale_;
    return Scale(parent_->GetTransform().LossyScale(), localScale_);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Position() + Rotation() * Scale(LossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 d = Rotation().Inverse() * (world - Position());
    Vector3 s = LossyScale();
    // An axis scaled to 0 has no inverse; its coordinate becomes 0 instead of infinity or NaN.
    auto safe = [](float v, float k) { return k != 0 ? v / k : 0.0f; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Transform::Rotate(Vector3 degrees, Space space) {
    Quaternion r = Quaternion::Euler(degrees);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 dir = worldPoint - Position();
    // Below a distance of 1e-6 there is no usable direction, so the rotation stays as it is.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Refuse cycles: an object cannot be put under its own descendant.
    for (GameObject* p = parent; p; p = p->GetTransform().parent_)
        if (p == &owner_) {
            Log::Error("cannot parent \"" + owner_.Name() + "\" under its own descendant");
            return;
        }
    // Activity and world pose are all derived through parent_, so they must be read before it
    // changes.
    bool wasActive = owner_.ActiveInHierarchy();
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    Vector3 scale = LossyScale();
    if (parent_) {
        auto& siblings = parent_->GetTransform().children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &owner_), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->GetTransform().children_.push_back(&owner_);
    if (keepWorldPose) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent_ ? parent_->GetTransform().LossyScale() : Vector3::One();
        // A world scale of 6 under a parent of scale 2 becomes a local 3. Where the parent's scale
        // is 0, the old world value is kept as the local one.
        auto safe = [](float v, float k) { return k != 0 ? v / k : v; };
        localScale_ = {safe(scale.x, ps.x), safe(scale.y, ps.y), safe(scale.z, ps.z)};
    }
    Changed();
    // Moving under an inactive parent, or out from under one, changes the effective activity
    // although active_ stays the same, so the runtime gets the state from before the move.
    owner_.GetRuntime().OnSetActive(owner_, wasActive);
}

// Follows "a/b" through direct children only, one level per part; among children of the same name
// the first in child order wins.
GameObject* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string::npos) return next;
        at = &next->GetTransform();
        start = slash + 1;
    }
    return nullptr;
}

GameObject* Transform::Root() const {
    GameObject* o = &owner_;
    while (o->GetTransform().parent_) o = o->GetTransform().parent_;
    return o;
}

bool Transform::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = &owner_; o; o = o->GetTransform().parent_)
        if (o == &ancestor) return true;
    return false;
}

namespace {
uint64_t gTransformChanges = 0;
}

void Transform::Changed() {
    // Services read transforms when they need them; the counts only tell them what moved since they looked.
    version_ = ++gTransformChanges;
}

// A move of any ancestor moves this object too, so the newest stamp on the chain counts: own 5 and
// parent 9 give 9, which tells a reader that last looked at 7 to read again.
uint64_t Transform::WorldVersion() const {
    uint64_t v = version_;
    for (const GameObject* p = parent_; p; p = p->GetTransform().parent_)
        v = std::max(v, p->GetTransform().version_);
    return v;
}

uint64_t Transform::ChangeCount() {
    return gTransformChanges;
}

// ---- GameObject ----

GameObject::GameObject(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {
    id_ = HandleTable::Allocate(this);
}

GameObject::~GameObject() {
    HandleTable::Release(id_);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " for \"" + name_ + "\" is outside 0..31");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // Mirrors of the object (the physics world filters ray casts by layer) look again.
    transform_.Changed();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.Parent())
        if (!o->active_) return false;
    return true;
}

// The runtime is given the earlier activity in the hierarchy, not the earlier flag: under an
// inactive parent the flag can change while the object stays inactive.
void GameObject::SetActive(bool active) {
    if (active == active_) return;
    bool was = ActiveInHierarchy();
    active_ = active;
    runtime_.OnSetActive(*this, was);
}

Component* GameObject::AddComponentOfType(const std::type_info& type) {
    return runtime_.AddComponent(*this, type);
}

// ---- Component ----

Component::~Component() {
    HandleTable::Release(id_);
}

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}
Runtime& Component::GetRuntime() const {
    return object_->GetRuntime();
}
const std::string& Component::Name() const {
    return object_->Name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    bool was = enabled_;
    enabled_ = enabled;
    // Without an object there is no runtime to tell; the flag alone is stored.
    if (object_) object_->GetRuntime().OnSetEnabled(*this, was);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && object_ && object_->ActiveInHierarchy();
}

void Component::Invoke(const std::string& method, float delay) {
    GetRuntime().Invoke(*this, method, delay);
}
void Component::InvokeRepeating(const std::string& method, float delay, float interval) {
    GetRuntime().InvokeRepeating(*this, method, delay, interval);
}
void Component::CancelInvoke(const std::string& method) {
    GetRuntime().CancelInvoke(*this, method);
}
void Component::CancelInvoke() {
    GetRuntime().CancelInvoke(*this);
}
bool Component::IsInvoking(const std::string& method) const {
    return GetRuntime().IsInvoking(*this, method);
}

const std::string& Component::RegisteredName(const MemberKey& method) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    if (const MethodInfo* m = type_ ? type_->FindMethod(method) : nullptr) return m->name;
    // Scheduling a method nobody registered is a mistake in the code, not in content: stop a debug run at
    // the call; otherwise the empty name makes the schedule refuse with its one error line.
    Log::Error("a delayed call names a method not registered on " +
               (type_ ? type_->name : std::string("an unregistered component")) + " of \"" + Name() + "\"");
    assert(!"typed delayed call of a method the component's type does not register");
    return kNone;
}

}  // namespace engine
