// Scene objects and their transforms.
//
// An object has a name, a tag, a layer (0..31), an own active flag, a transform and components. It is
// active in the hierarchy when it and all its ancestors are active. The runtime owns objects; code holds
// them through ObjectRef and uses the pointer only within the current call.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

enum class Space { Self, World };

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& GetGameObject() const { return owner_; }

    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    // Turns by Euler angles about the object's own axes (Self) or the world axes (World).
    void Rotate(Vector3 degrees, Space space = Space::Self);
    // Moves along the object's own axes (Self) or the world axes (World).
    void Translate(Vector3 delta, Space space = Space::Self);
    // Turns the forward axis toward a world point; the up axis stays as close to `up` as possible.
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());

    // Grows with every change of any transform (position, rotation, scale, parent) or object layer in the
    // process, so a service that mirrors transforms can tell that nothing moved since it last looked.
    static uint64_t ChangeCount();
    // The count at this transform's (or its object's layer's) own latest change, 0 for never, and the
    // latest of those along it and its ancestors: while WorldVersion() <= N, its world pose, lossy scale
    // and layer are as they were at count N. A mirror keeps the count it last looked at and re-reads only
    // what is newer.
    uint64_t Version() const { return version_; }
    uint64_t WorldVersion() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

    GameObject* Parent() const { return parent_; }
    // Re-parents (null: to the scene root). With keepWorldPose the world position, rotation and, as far as
    // it can, scale are kept; otherwise the local values are kept.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<GameObject*>& Children() const { return children_; }
    // A descendant by a path of names separated by '/', e.g. "Arms/Left".
    GameObject* Find(const std::string& path) const;
    GameObject* Root() const;
    bool IsChildOf(const GameObject& ancestor) const;

  private:
    friend class Runtime;
    friend class GameObject;
    void Changed();

    GameObject& owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    uint64_t version_ = 0;
};

class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    HandleId Id() const { return id_; }
    Runtime& GetRuntime() const { return runtime_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    // Activating runs wake-up (first time), enable and, later, creation on the components that become
    // active; deactivating runs disable on the enabled ones.
    void SetActive(bool active);
    bool IsDestroyPending() const { return destroyPending_; }
    bool IsPersistent() const { return persistent_; }
    int SceneId() const { return sceneId_; }

    // The first component of type T (or a subclass) on this object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Self first, then the children depth first. Inactive descendants are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self, then the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;

    // Adds a component of a registered type. Its fields may be set right after the call; wake-up and
    // enable run inside the call when the object is active, creation before its first per-frame call.
    template <class T>
    T* AddComponent();

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class Runtime;
    friend class Transform;
    GameObject(Runtime& runtime, std::string name);

    Component* AddComponentOfType(const std::type_info& type);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Runtime& runtime_;
    HandleId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    int sceneId_ = 0;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (GameObject* child : transform_.Children()) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_.Parent())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponentOfType(typeid(T)));
}

}  // namespace engine
